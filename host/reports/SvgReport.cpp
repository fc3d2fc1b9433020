// The plan in SVG: every point of the field books (stations, points the field book gave, points
// computed from observations) to the SVG writer, which draws them, fitted to the page, at the
// end.
#include "reports/Formats.h"
#include "reports/PointFeed.h"
#include "reports/ReportStreams.h"
#include "svg/SvgWriter.h"

#include "kit/Text.h"

namespace mv72::host {

namespace {

class SvgReport final : public ReportWriter {
public:
    explicit SvgReport(const FormatContext& context)
        : m_stream(context.out), m_scratch("the plan's scratch file"),
          m_writer(m_stream, m_scratch.Stream(), {}),
          m_feed(context.points.vertical, context.warnings, PointFeed::Texts::None) {}

    bool ReadsConversionTexts() const override { return false; }

    // The plan is titled by the field books it shows.
    void BeginFile(const std::wstring& path) override {
        m_feed.BeginFile();
        m_title += (m_title.empty() ? "" : ", ") + Utf8(path);
    }

    void WriteEntry(const Entry& entry) override {
        m_feed.Take(entry, [this](const points::Point& point) { m_writer.Add(point); });
    }

    void End() override {
        m_writer.Title(m_title);
        m_writer.Finish();
    }

private:
    DocumentStream m_stream;
    ScratchFile m_scratch;
    svg::SvgWriter m_writer;
    std::string m_title;
    PointFeed m_feed;
};

} // namespace

std::unique_ptr<ReportWriter> NewSvgReport(const FormatContext& context) {
    return std::make_unique<SvgReport>(context);
}

} // namespace mv72::host
