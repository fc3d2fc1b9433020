/*
 * Adapts a points::Drawing to the SurveyWriter calls: the document stream and, when named, a
 * scratch file are made first, the drawing writer is made on them, and each file start, point,
 * marked pair and the end are passed straight to it.
 */
#include "stage/DrawingReport.h"

#include "document/DocumentStreams.h"
#include "kit/Text.h"

#include <optional>

namespace mv72::host {

namespace {

class DrawingReport final : public SurveyWriter {
public:
    DrawingReport(Output& out, const std::string& scratch, PointTexts texts,
                  const DrawingMaker& make)
        : m_stream(out), m_texts(texts) {
        if (!scratch.empty())
            m_scratch.emplace(scratch);
        // m_stream and m_scratch are declared before m_drawing, so they are built before the
        // writer that uses them and destroyed after it.
        m_drawing = make(m_stream, m_scratch ? &m_scratch->Stream() : nullptr);
    }

    PointTexts Texts() const override { return m_texts; }
    bool ReadsConversionTexts() const override { return false; }

    void BeginFile(const std::wstring& path) override { m_drawing->BeginFile(Utf8(path)); }
    void WritePoint(const Entry&, const points::Point& point) override { m_drawing->Add(point); }
    // Unmarked pairs are dropped; only those beyond tolerance reach the drawing.
    void WritePair(const survey::Pair& pair) override {
        if (pair.marked)
            m_drawing->Mark(pair);
    }
    void End() override { m_drawing->Finish(); }

private:
    DocumentStream m_stream;
    std::optional<ScratchFile> m_scratch;
    PointTexts m_texts;
    std::unique_ptr<points::Drawing> m_drawing; // writes to the streams above
};

} // namespace

std::unique_ptr<SurveyWriter> NewDrawingReport(Output& out, const std::string& scratch,
                                               SurveyWriter::PointTexts texts,
                                               const DrawingMaker& make) {
    return std::make_unique<DrawingReport>(out, scratch, texts, make);
}

} // namespace mv72::host
