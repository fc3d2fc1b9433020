#include "stage/SurveyStage.h"

#include "kit/Text.h"
#include "stage/CheckWarnings.h"
#include "stage/PointFeed.h"
#include "wording/Wording.h"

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
          m_feed(options.vertical, options.pointWarnings ? options.warnings : nullptr,
                 FeedTexts(m_format->Texts()), options.tolerances),
          m_tolerances(options.tolerances), m_warnings(options.warnings) {}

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
    // The checks go to the format, and those beyond their tolerances to standard error.
    void EndFile(const FileSummary& file) override {
        const survey::FileChecks checks = m_feed.EndFile();
        for (const survey::Traverse& traverse : checks.traverses) {
            if (traverse.Marked())
                Warn(FieldBookWarningKind::Misclosure, traverse.closure->line,
                     TraverseWarning(traverse, m_tolerances));
            m_format->WriteTraverse(traverse);
        }
        for (const survey::OrientationCheck& check : checks.orientations) {
            if (check.marked)
                Warn(FieldBookWarningKind::Orientation, check.line,
                     OrientationWarning(check, m_tolerances));
            m_format->WriteOrientation(check);
        }
        for (const survey::Pair& pair : checks.pairs) {
            if (pair.marked)
                Warn(FieldBookWarningKind::Check, pair.second.line,
                     PairWarning(pair, m_tolerances));
            m_format->WritePair(pair);
        }
        m_format->EndFile(file);
    }
    void End() override { m_format->End(); }

private:
    void Warn(FieldBookWarningKind kind, int line, const std::string& text) {
        if (!m_warnings)
            return;
        FieldBookWarning warning{kind, std::uint64_t(line), 0, {}};
        // Names from the field book, shown so that none can change a terminal.
        AppendShown(warning.message, Wide(text));
        m_warnings->Warn(warning);
    }

    std::unique_ptr<SurveyWriter> m_format;
    PointFeed m_feed;
    survey::Tolerances m_tolerances;
    WarningLines* m_warnings;
};

} // namespace

std::unique_ptr<ReportWriter> NewSurveyStage(std::unique_ptr<SurveyWriter> format,
                                             const StageOptions& options) {
    return std::make_unique<SurveyStage>(std::move(format), options);
}

} // namespace mv72::host
