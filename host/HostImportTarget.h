// The reference host's import target: records what the plug-in delivers into FileReports,
// pairs each value with the text its converter read, and keeps what converters refused.
#pragma once

#include "ImportReport.h"

#include "Plugin/ImportTarget.h"

#include <functional>

namespace mv72::host {

class HostImportTarget final : public Plugin::IImportTarget, public Plugin::IImportTargetExtension {
public:
    explicit HostImportTarget(bool trace) : m_trace(trace) {}

    // Called with the file's path and percent done on every progress report.
    std::function<void(const std::wstring& path, float percent)> onProgress;

    std::vector<FileReport>& Files() { return m_files; }

    Plugin::IConverterFactory* GetConverterFactory() override;
    void BeginFile(const wchar_t* path) override;
    void SetCurrentLine(int line) override;
    void ReportError(const wchar_t* message) override;
    void SetProgress(float percent) override;
    Plugin::IImportTargetExtension* GetExtension(int kind) override;
    void SelectPoint(const wchar_t* name) override;
    void SetX(double value) override { AddValue("SetX", "x", false, value); }
    void SetY(double value) override { AddValue("SetY", "y", false, value); }
    void SetZ(double value) override { AddValue("SetZ", "z", false, value); }
    void AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) override;
    void SetAzimuth(double value) override;
    void SetPointCode(const wchar_t* code) override;
    void BeginStation(const wchar_t* name) override { Begin(name, true); }
    void SetDate(const wchar_t* date) override;
    void SetInstrumentHeight(double value) override {
        AddValue("SetInstrumentHeight", "instrumentHeight", false, value);
    }
    void BeginObservation(const wchar_t* name) override { Begin(name, false); }
    void SetVerticalAngle(double value) override {
        AddValue("SetVerticalAngle", "verticalAngle", true, value);
    }
    void SetHorizontalAngle(double value) override {
        AddValue("SetHorizontalAngle", "horizontalAngle", true, value);
    }
    void SetTargetHeight(double value) override {
        AddValue("SetTargetHeight", "targetHeight", false, value);
    }
    void SetSlopeDistance(double value) override {
        AddValue("SetSlopeDistance", "slopeDistance", false, value);
    }
    void SetHeightDifference(double value) override {
        AddValue("SetHeightDifference", "heightDifference", false, value);
    }
    void SetHorizontalDistance(double value) override {
        AddValue("SetHorizontalDistance", "horizontalDistance", false, value);
    }
    void SetNote(const wchar_t* note) override;

private:
    struct Conversion {
        bool angle = false;
        int unit = 0;
        std::wstring text;
        double value = 0;
    };

    FileReport* File() { return m_files.empty() ? nullptr : &m_files.back(); }
    Record* CurrentRecord();
    void Trace(const std::string& call);
    void Begin(const wchar_t* name, bool station);
    Value MakeValue(const std::string& field, bool angle, double value);
    void AddValue(const char* operation, const char* field, bool angle, double value);

    bool m_trace;
    std::vector<FileReport> m_files;
    int m_line = -1;
    bool m_recordOnThisLine = false;
    bool m_factoryRequested = false;
    std::optional<Conversion> m_lastConversion;
};

} // namespace mv72::host
