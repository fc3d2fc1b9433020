// Each file's counts, a line each: path, lines, records, stations, observations.
#include "reports/Formats.h"

#include "kit/Text.h"

namespace mv72::host {

namespace {

class CountReport final : public ReportWriter {
public:
    explicit CountReport(Output& out) : m_out(out) {}

    bool ReadsConversionTexts() const override { return false; }

    void EndFile(const FileSummary& file) override {
        std::string& line = m_out.Buffer();
        line += Utf8(file.path);
        for (const int count : {file.lines, file.records, file.stations, file.Observations()})
            (line += '\t') += std::to_string(count);
        line += '\n';
        m_out.Spill();
    }

private:
    Output& m_out;
};

} // namespace

std::unique_ptr<ReportWriter> NewCountReport(const FormatContext& context) {
    return std::make_unique<CountReport>(context.out);
}

} // namespace mv72::host
