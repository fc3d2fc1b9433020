// A C++ host of the MV72 plug-in on the host kit. It loads the library beside the program,
// imports the files named on the command line into an import target of its own, with
// converters of its own, and prints every call it receives, one a line: the same lines as the
// C host (examples/hosts/c). Usage: cpp-host FILE...
#include <Plugin/Bstr.h>
#include <Plugin/Plugin.h>
#include <kit/LoadedPlugin.h>
#include <kit/PathList.h>
#include <kit/Text.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

using mv72::host::Utf8;
namespace {

int g_alive = 0; // the host's counted objects not yet destroyed by their last Release

std::string Quoted(const wchar_t* text) {
    return '"' + Utf8(text) + '"';
}
void Print(const char* operation, const std::string& arguments) {
    std::printf("%s(%s)\n", operation, arguments.c_str());
}
std::string Number(double value, int decimals = 6) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Degrees (angle unit 1) and metres (distance unit 0) as they are, gon (4) to degrees, and
// degrees-minutes-seconds (3): packed (123.4530 is 123°45'30", further digits are decimals of
// the seconds) or dotted (123.45.30, which the plug-in makes of 123°45`30").
bool Read(int unit, const std::wstring& text, double& value) {
    static const std::wregex decimal(L"[+-]?(\\d+\\.?\\d*|\\.\\d+)");
    static const std::wregex dms(
        L"([+-]?)(\\d+)(?:\\.(\\d{0,2})(\\d{0,2})(\\d*)|\\.(\\d*)\\.(\\d*\\.?\\d*))?");
    std::wsmatch m;
    if (unit != 3)
        return std::regex_match(text, decimal) &&
               (value = std::stod(text) * (unit == 4 ? 0.9 : 1), true);
    if (!std::regex_match(text, m, dms))
        return false;
    const bool dotted = m[6].matched;
    const double minutes =
        std::stod(dotted ? L"0" + m[6].str() : (m[3].str() + L"00").substr(0, 2));
    const double seconds = std::stod(
        dotted ? L"0" + m[7].str() : (m[4].str() + L"00").substr(0, 2) + L"." + m[5].str() + L"0");
    value = (m[1] == L"-" ? -1 : 1) * (std::stod(m[2].str()) + minutes / 60 + seconds / 3600);
    return minutes < 60 && seconds < 60;
}

// Counted objects: CRefCountedImpl counts the references and destroys at the last Release.
template <class Interface> class Converter final : public Plugin::CRefCountedImpl<Interface, 0> {
public:
    Converter(const char* kind, int unit) : m_kind(kind), m_unit(unit) { ++g_alive; }
    ~Converter() override { --g_alive; }
    bool Convert(const wchar_t* text, double& value) override {
        const bool ok = Read(m_unit, text, value);
        std::printf("%sConverter(%d).Convert(%s) -> %s\n", m_kind, m_unit, Quoted(text).c_str(),
                    ok ? Number(value).c_str() : "refused");
        return ok;
    }

private:
    const char* m_kind;
    int m_unit;
};

// Hands out a new converter with one reference, which the caller owns, or null for a unit
// it lacks.
class Factory final : public Plugin::CRefCountedImpl<Plugin::IConverterFactory, 0> {
public:
    Factory() { ++g_alive; }
    ~Factory() override { --g_alive; }
    Plugin::IAngleConverter* GetAngleConverter(int unit) override {
        Print("GetAngleConverter", std::to_string(unit));
        return unit == 1 || unit == 3 || unit == 4 ? Handout<Plugin::IAngleConverter>("Angle", unit)
                                                   : nullptr;
    }
    Plugin::IDistanceConverter* GetDistanceConverter(int unit) override {
        Print("GetDistanceConverter", std::to_string(unit));
        return unit == 0 ? Handout<Plugin::IDistanceConverter>("Distance", unit) : nullptr;
    }

private:
    template <class T> T* Handout(const char* kind, int unit) {
        return Plugin::RefPtr<T>::Share(new Converter<T>(kind, unit)).Detach();
    }
};

// The import target, not counted: it lives for the Import call.
class Target final : public Plugin::IImportTarget, public Plugin::IImportTargetExtension {
public:
    Plugin::IConverterFactory* GetConverterFactory() override {
        Print("GetConverterFactory", "");
        return Plugin::RefPtr<Plugin::IConverterFactory>::Share(new Factory).Detach();
    }
    Plugin::IImportTargetExtension* GetExtension(int kind) override {
        Print("GetExtension", std::to_string(kind));
        return kind == 1 ? this : nullptr;
    }
    void SetCurrentLine(int line) override { Print("SetCurrentLine", std::to_string(line)); }
    void SetProgress(float percent) override { Print("SetProgress", Number(percent, 2)); }
    void AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) override {
        Print("AddAzimuth", Quoted(point) + ", " + Quoted(azimuthPoint));
    }
    void BeginFile(const wchar_t* path) override { Print("BeginFile", Quoted(path)); }
    void ReportError(const wchar_t* text) override { Print("ReportError", Quoted(text)); }
    void SelectPoint(const wchar_t* name) override { Print("SelectPoint", Quoted(name)); }
    void SetPointCode(const wchar_t* code) override { Print("SetPointCode", Quoted(code)); }
    void BeginStation(const wchar_t* name) override { Print("BeginStation", Quoted(name)); }
    void SetDate(const wchar_t* date) override { Print("SetDate", Quoted(date)); }
    void BeginObservation(const wchar_t* name) override { Print("BeginObservation", Quoted(name)); }
    void SetNote(const wchar_t* note) override { Print("SetNote", Quoted(note)); }
    void SetX(double v) override { Print("SetX", Number(v)); }
    void SetY(double v) override { Print("SetY", Number(v)); }
    void SetZ(double v) override { Print("SetZ", Number(v)); }
    void SetAzimuth(double v) override { Print("SetAzimuth", Number(v)); }
    void SetInstrumentHeight(double v) override { Print("SetInstrumentHeight", Number(v)); }
    void SetVerticalAngle(double v) override { Print("SetVerticalAngle", Number(v)); }
    void SetHorizontalAngle(double v) override { Print("SetHorizontalAngle", Number(v)); }
    void SetTargetHeight(double v) override { Print("SetTargetHeight", Number(v)); }
    void SetSlopeDistance(double v) override { Print("SetSlopeDistance", Number(v)); }
    void SetHeightDifference(double v) override { Print("SetHeightDifference", Number(v)); }
    void SetHorizontalDistance(double v) override { Print("SetHorizontalDistance", Number(v)); }
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::wstring> paths; // command-line bytes taken as UTF-8
    for (int i = 1; i < argc; ++i)
        paths.push_back(mv72::host::Wide(argv[i]));
    try {
        // Releases the plug-in, then unloads the library, when it goes.
        mv72::host::LoadedPlugin loaded(mv72::host::PluginLibrary::DefaultPath());
        mv72::host::PathList files(std::move(paths));
        Target target;
        const auto failure = loaded.Run([&](Plugin::IGroundBasedMIP& plugin) {
            const Plugin::UniqueBstr name(plugin.GetName()), filter(plugin.GetFileFilter());
            std::printf("plug-in %s for %s\n", Quoted(name.get()).c_str(),
                        Quoted(filter.get()).c_str());
            plugin.Import(&files, &target);
        });
        if (failure) {
            std::fprintf(stderr, "cpp-host: the plug-in failed: %s\n", failure->c_str());
            return 1;
        }
    } catch (const std::exception& e) { // the library could not be loaded
        std::fprintf(stderr, "cpp-host: %s\n", e.what());
        return 3;
    }
    std::printf("host objects still referenced: %d\n", g_alive);
}
