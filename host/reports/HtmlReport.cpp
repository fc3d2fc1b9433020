// The survey report: one HTML page with the files' counts, the systems and tolerances, the
// traverses, the checks, the stations, the points and the plan (html/HtmlWriter.h). The
// stage's points and checks go to the writer as they come; the page is written at the end.
#include "reports/FormatContext.h"

#include "crs/CoordinateSystem.h"
#include "document/DocumentStreams.h"
#include "html/HtmlWriter.h"
#include "kit/Text.h"

namespace mv72::host {

namespace {

html::Options PageOptions(const FormatContext& context) {
    html::Options options;
    options.date = context.stamp.date;
    options.time = context.stamp.time;
    // The system the points are written in: its EPSG code, else its name as PROJ gives it.
    if (const crs::CoordinateSystem* written = context.points.Written()) {
        if (const auto epsg = written->Epsg())
            options.system = "EPSG:" + std::to_string(*epsg);
        else
            options.system = written->Name().empty() ? "as --crs names it" : written->Name();
    }
    options.decimals = context.points.decimals;
    options.tolerances = context.points.tolerances;
    options.files = context.files;
    return options;
}

class HtmlReport final : public SurveyWriter {
public:
    explicit HtmlReport(const FormatContext& context)
        : m_stream(context.out), m_planPoints("the scratch file of the plan's points"),
          m_plan("the plan's scratch file"),
          m_writer(m_stream, m_planPoints.Stream(), m_plan.Stream(), PageOptions(context)) {}

    PointTexts Texts() const override { return PointTexts::Code; }
    bool ReadsConversionTexts() const override { return false; }

    void BeginFile(const std::wstring& path) override { m_writer.BeginFile(Utf8(path)); }
    void WritePoint(const Entry&, const points::Point& point) override { m_writer.Add(point); }
    void WriteTraverse(const survey::Traverse& traverse) override { m_writer.Add(traverse); }
    void WriteOrientation(const survey::OrientationCheck& check) override { m_writer.Add(check); }
    void WritePair(const survey::Pair& pair) override { m_writer.Add(pair); }

    void EndFile(const FileSummary& file) override {
        html::FileCounts counts;
        counts.path = Utf8(file.path);
        counts.status = StatusName(file.status);
        counts.lines = file.lines;
        counts.records = file.records;
        counts.stations = file.stations;
        counts.observations = file.Observations();
        counts.ignored = file.Ignored();
        for (const std::wstring& message : file.messages)
            counts.messages.push_back(Utf8(message));
        m_writer.EndFile(counts);
    }

    void End() override { m_writer.Finish(); }

private:
    DocumentStream m_stream;
    ScratchFile m_planPoints, m_plan;
    html::HtmlWriter m_writer; // writes to the streams above
};

} // namespace

std::unique_ptr<ReportWriter> NewHtmlReport(const FormatContext& context) {
    return NewSurveyStage(std::make_unique<HtmlReport>(context), context.Stage());
}

} // namespace mv72::host
