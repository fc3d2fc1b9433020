// --trace: every call on the import target and on the host's converters, one a line, as a host
// developer sees them: GetDistanceConverter(0), DistanceConverter(0).Convert("1520") -> 1520,
// BeginFile("book.txt"), SetCurrentLine(0), SetProgress(33.333332), ... The relay replays the
// calls on it as on the builder of entries.
#pragma once

#include "output/Output.h"
#include "model/CallSink.h"
#include "trace/CallLines.h"

#include <functional>
#include <string>

namespace mv72::host {

class TraceReport final : public CallSink {
public:
    explicit TraceReport(Output& out) : m_out(out) {}
    // The name a file the plug-in opens goes by (a copy by the user's book); none: its path.
    std::function<std::wstring(std::wstring_view path)> shownPath;
    // Hands what is still waiting to the output; after the last call.
    void End();

    void BeginFile(std::wstring_view path) override;
    void SetCurrentLine(int line) override;
    void ReportError(std::wstring_view message) override;
    void SetProgress(float percent) override;
    void GetExtension(int kind) override;
    void SelectPoint(std::wstring_view name) override;
    void Begin(EntryKind kind, std::wstring_view name) override;
    void SetValue(Field field, double value) override;
    void SetText(Field field, std::wstring_view text) override;
    void AddAzimuth(std::wstring_view point, std::wstring_view azimuthPoint) override;
    void FactoryRequested() override;
    void ConverterRequested(bool angle, int unit, bool given) override;
    void Converted(bool angle, int unit, std::wstring_view text, double value) override;
    void Refused(bool angle, int unit, std::wstring_view text) override;

private:
    // Starts a call's line: "Name(", or false before the first file, which is not traced.
    bool Start(const CallName& name);
    void Quoted(std::wstring_view text);
    // Ends the call and its line, handing the lines over once many wait.
    void Close();
    void EndLine();
    void HandOver();
    // "AngleConverter(3" or "DistanceConverter(0", its call left open for what follows, or false
    // before the first file.
    bool Converter(bool angle, int unit);

    Output& m_out;
    CallLines m_calls;
    bool m_begun = false;
};

} // namespace mv72::host
