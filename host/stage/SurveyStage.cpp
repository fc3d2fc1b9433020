#include "stage/SurveyStage.h"

#include "kit/Text.h"
#include "stage/PointFeed.h"

namespace mv72::host {

namespace {

PointFeed::Texts FeedTexts(SurveyWriter::PointTexts texts) {
    switch (texts) {
    case SurveyWriter::PointTexts::None:
        return PointFeed::Texts::None;
    case SurveyWriter::PointTexts::Code:
        return PointFeed::Texts::Code;
    case SurveyWriter::PointTexts::All:
        break;
    }
    return PointFeed::Texts::All;
}

class SurveyStage final : public ReportWriter {
public:
    SurveyStage(std::unique_ptr<SurveyWriter> format, const StageOptions& options)
        : m_format(std::move(format)),
          m_feed(options.vertical, options.warnings, FeedTexts(m_format->Texts())) {}

    bool ReadsConversionTexts() const override { return m_format->ReadsConversionTexts(); }

    void BeginFile(const std::wstring& path) override {
        m_feed.BeginFile();
        m_format->BeginFile(path);
    }

    void WriteEntry(const Entry& entry) override {
        m_feed.Take(entry, [&](const points::Point& point) { m_format->WritePoint(entry, point); });
        m_format->WriteEntry(entry);
    }

    void WriteWarning(const FieldBookWarning& warning) override { m_format->WriteWarning(warning); }
    void EndFile(const FileSummary& file) override { m_format->EndFile(file); }
    void End() override { m_format->End(); }

private:
    std::unique_ptr<SurveyWriter> m_format;
    PointFeed m_feed;
};

} // namespace

std::unique_ptr<ReportWriter> NewSurveyStage(std::unique_ptr<SurveyWriter> format,
                                             const StageOptions& options) {
    return std::make_unique<SurveyStage>(std::move(format), options);
}

} // namespace mv72::host
