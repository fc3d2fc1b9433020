// Every call the plug-in makes on the host's import target and on its converters, in order, as
// the relay replays them: the builder of entries and the trace hear them all. Texts are views
// that last for the call; a null text arrives as an empty one.
#pragma once

#include "model/Entry.h"
#include "model/Operations.h"

#include <string_view>

namespace mv72::host {

class CallSink {
public:
    virtual ~CallSink() = default;

    virtual void BeginFile(std::wstring_view path) = 0;
    virtual void SetCurrentLine(int line) = 0;
    virtual void ReportError(std::wstring_view message) = 0;
    virtual void SetProgress(float percent) = 0;
    virtual void GetExtension(int kind) = 0;
    virtual void SelectPoint(std::wstring_view name) = 0;
    // BeginStation or BeginObservation.
    virtual void Begin(EntryKind kind, std::wstring_view name) = 0;
    // The value and text operations, by their table entry.
    virtual void SetValue(Field field, double value) = 0;
    virtual void SetText(Field field, std::wstring_view text) = 0;
    virtual void AddAzimuth(std::wstring_view point, std::wstring_view azimuthPoint) = 0;

    // The converters' side: the factory asked for, a converter asked for (`given`: the host
    // had one for the unit), and each text converted or refused.
    virtual void FactoryRequested() = 0;
    virtual void ConverterRequested(bool angle, int unit, bool given) = 0;
    virtual void Converted(bool angle, int unit, std::wstring_view text, double value) = 0;
    virtual void Refused(bool angle, int unit, std::wstring_view text) = 0;
};

} // namespace mv72::host
