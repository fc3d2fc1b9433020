// A host's import target, converter factory and converters that record what the plug-in does
// with them, so tests compare whole call sequences.
#pragma once

#include "Plugin/Plugin.h"
#include "kit/Text.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mv72::test {

using host::Number;
using host::Utf8;
using host::Wide;

// What the converters see, shared by the factory and every converter it makes.
struct ConverterLog {
    // "GetAngleConverter(3)", "Convert a3 123.4530", "Release a3", ...
    std::vector<std::string> events;
    int live = 0; // factory and converters not yet destroyed
    int created = 0;
    std::set<std::wstring> rejected; // texts every converter refuses besides non-numbers
    bool nullAngleConverters = false;
    bool nullDistanceConverters = false;
};

// Accepts a text when all of it is a decimal number (strtod), and records the call.
template <class Interface> class RecordingConverter final : public Interface {
public:
    RecordingConverter(std::shared_ptr<ConverterLog> log, std::string name)
        : m_log(std::move(log)), m_name(std::move(name)) {
        ++m_log->live;
        ++m_log->created;
    }
    void AddRef() override { ++m_count; }
    bool Release() override {
        m_log->events.push_back("Release " + m_name);
        if (--m_count != 0)
            return false;
        --m_log->live;
        delete this;
        return true;
    }
    bool Convert(const wchar_t* text, double& value) override;

private:
    ~RecordingConverter() = default;
    std::shared_ptr<ConverterLog> m_log;
    std::string m_name;
    int m_count = 1; // handed out with one reference
};

class RecordingFactory final : public Plugin::IConverterFactory {
public:
    explicit RecordingFactory(std::shared_ptr<ConverterLog> log) : m_log(std::move(log)) {
        ++m_log->live;
    }
    void AddRef() override { ++m_count; }
    bool Release() override;
    Plugin::IAngleConverter* GetAngleConverter(int unit) override;
    Plugin::IDistanceConverter* GetDistanceConverter(int unit) override;

private:
    ~RecordingFactory() = default;
    std::shared_ptr<ConverterLog> m_log;
    int m_count = 1;
};

class RecordingTarget : public Plugin::IImportTarget, public Plugin::IImportTargetExtension {
public:
    RecordingTarget();

    std::vector<std::string> calls;
    std::shared_ptr<ConverterLog> converters = std::make_shared<ConverterLog>();
    bool noFactory = false;
    bool noExtension = false;
    std::string throwOn; // the name of an operation that throws std::runtime_error

    // The calls without the per-line reports (SetCurrentLine, SetProgress) and BeginFile.
    std::vector<std::string> Data() const;

    Plugin::IConverterFactory* GetConverterFactory() override;
    void BeginFile(const wchar_t* path) override;
    void SetCurrentLine(int line) override;
    void ReportError(const wchar_t* message) override;
    void SetProgress(float percent) override;
    Plugin::IImportTargetExtension* GetExtension(int kind) override;
    void SelectPoint(const wchar_t* name) override;
    void SetX(double value) override;
    void SetY(double value) override;
    void SetZ(double value) override;
    void AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) override;
    void SetAzimuth(double value) override;
    void SetPointCode(const wchar_t* code) override;
    void BeginStation(const wchar_t* name) override;
    void SetDate(const wchar_t* date) override;
    void SetInstrumentHeight(double value) override;
    void BeginObservation(const wchar_t* name) override;
    void SetVerticalAngle(double value) override;
    void SetHorizontalAngle(double value) override;
    void SetTargetHeight(double value) override;
    void SetSlopeDistance(double value) override;
    void SetHeightDifference(double value) override;
    void SetHorizontalDistance(double value) override;
    void SetNote(const wchar_t* note) override;

private:
    void Record(const std::string& name, const std::string& argument);
};

} // namespace mv72::test
