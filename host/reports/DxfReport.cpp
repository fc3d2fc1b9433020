// The DXF drawing: every point of the field books (stations, points the field book gave, points
// computed from observations) as it comes, to the DXF writer, which draws them at the end.
#include "dxf/DxfWriter.h"
#include "reports/Formats.h"
#include "reports/PointFeed.h"
#include "reports/ReportStreams.h"

namespace mv72::host {

namespace {

dxf::Options DrawingOptions(const PointOptions& points) {
    dxf::Options options;
    options.sightLines = points.sightLines;
    options.decimals = points.decimals;
    return options;
}

class DxfReport final : public ReportWriter {
public:
    explicit DxfReport(const FormatContext& context)
        : m_stream(context.out), m_scratch("the drawing's scratch file"),
          m_writer(m_stream, m_scratch.Stream(), DrawingOptions(context.points)),
          m_feed(context.points.vertical, context.warnings, PointFeed::Texts::Code) {}

    bool ReadsConversionTexts() const override { return false; }

    void BeginFile(const std::wstring&) override { m_feed.BeginFile(); }

    void WriteEntry(const Entry& entry) override {
        m_feed.Take(entry, [this](const points::Point& point) { m_writer.Add(point); });
    }

    void End() override { m_writer.Finish(); }

private:
    DocumentStream m_stream;
    ScratchFile m_scratch;
    dxf::DxfWriter m_writer;
    PointFeed m_feed;
};

} // namespace

std::unique_ptr<ReportWriter> NewDxfReport(const FormatContext& context) {
    return std::make_unique<DxfReport>(context);
}

} // namespace mv72::host
