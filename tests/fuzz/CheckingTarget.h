// An import target for fuzzing: it checks on every call what the plug-in promises a host and
// aborts at the first breach, and records nothing, so that an input costs little more than its
// import. Its converters accept a text when all of it is a finite decimal number.
#pragma once

#include "Plugin/ImportTarget.h"

#include <string>

namespace mv72::fuzz {

class CheckingTarget final : public Plugin::IImportTarget, public Plugin::IImportTargetExtension {
public:
    // The path that the import is given.
    explicit CheckingTarget(std::wstring path) : m_path(std::move(path)) {}

    // After the import: the file was begun, then ended (progress 100) or failed at once, and
    // the factory and every converter were released.
    void CheckFinished() const;

    Plugin::IConverterFactory* GetConverterFactory() override;
    void BeginFile(const wchar_t* path) override;
    void SetCurrentLine(int line) override;
    void ReportError(const wchar_t* message) override;
    void SetProgress(float percent) override;
    Plugin::IImportTargetExtension* GetExtension(int kind) override;
    void SelectPoint(const wchar_t* name) override { Text(name); }
    void SetX(double value) override { Value(value); }
    void SetY(double value) override { Value(value); }
    void SetZ(double value) override { Value(value); }
    void AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) override;
    void SetAzimuth(double value) override { Value(value); }
    void SetPointCode(const wchar_t* code) override { Text(code); }
    void BeginStation(const wchar_t* name) override { Text(name); }
    void SetDate(const wchar_t* date) override;
    void SetInstrumentHeight(double value) override { Value(value); }
    void BeginObservation(const wchar_t* name) override { Text(name); }
    void SetVerticalAngle(double value) override { Value(value); }
    void SetHorizontalAngle(double value) override { Value(value); }
    void SetTargetHeight(double value) override { Value(value); }
    void SetSlopeDistance(double value) override { Value(value); }
    void SetHeightDifference(double value) override { Value(value); }
    void SetHorizontalDistance(double value) override { Value(value); }
    void SetNote(const wchar_t* note) override { Text(note); }

private:
    enum class State { kNotBegun, kBegun, kFailed, kLines, kWholeFile };

    // A call that delivers data from a line: only while a line is reported.
    void OnLine() const;
    // Returns the length of a delivered text, which comes from one field of a line.
    std::size_t Text(const wchar_t* text) const;
    void Value(double value) const;

    std::wstring m_path;
    State m_state = State::kNotBegun;
    int m_line = -1;
    float m_progress = 0.0f;
    int m_live = 0; // the factory and converters handed out and not yet released
};

} // namespace mv72::fuzz
