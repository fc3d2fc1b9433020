// The plug-in alone: imports the given field books through the built library, as one file
// list, with a target that only counts what it receives and the host's converters, and prints
// the counts, the import's wall time and the process's peak memory. benchmarks/run.py runs it
// beside the other programs and compares the counts with what it wrote.
// Usage: mv72-bench FILE...
#include "converters/HostConverters.h"
#include "kit/PathList.h"
#include "kit/PluginLibrary.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace {

double PeakMemoryMiB() {
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
#else
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
#endif
}

class CountingTarget final : public Plugin::IImportTarget, public Plugin::IImportTargetExtension {
public:
    long long records = 0, values = 0, texts = 0, messages = 0;

    Plugin::IConverterFactory* GetConverterFactory() override {
        return mv72::host::NewConverterFactory();
    }
    void BeginFile(const wchar_t*) override {}
    void SetCurrentLine(int) override {}
    void ReportError(const wchar_t*) override { ++messages; }
    void SetProgress(float) override {}
    Plugin::IImportTargetExtension* GetExtension(int) override { return this; }
    void SelectPoint(const wchar_t*) override { ++texts; }
    void SetX(double) override { ++values; }
    void SetY(double) override { ++values; }
    void SetZ(double) override { ++values; }
    void AddAzimuth(const wchar_t*, const wchar_t*) override { ++texts; }
    void SetAzimuth(double) override { ++values; }
    void SetPointCode(const wchar_t*) override { ++texts; }
    void BeginStation(const wchar_t*) override { ++records; }
    void SetDate(const wchar_t*) override { ++texts; }
    void SetInstrumentHeight(double) override { ++values; }
    void BeginObservation(const wchar_t*) override { ++records; }
    void SetVerticalAngle(double) override { ++values; }
    void SetHorizontalAngle(double) override { ++values; }
    void SetTargetHeight(double) override { ++values; }
    void SetSlopeDistance(double) override { ++values; }
    void SetHeightDifference(double) override { ++values; }
    void SetHorizontalDistance(double) override { ++values; }
    void SetNote(const wchar_t*) override { ++texts; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mv72-bench FILE...\n");
        return 2;
    }
    std::vector<std::wstring> paths;
    for (int i = 1; i < argc; ++i)
        paths.push_back(std::filesystem::path(argv[i]).wstring());

    mv72::host::PluginLibrary library(mv72::host::PluginLibrary::DefaultPath());
    CountingTarget target;
    const auto start = std::chrono::steady_clock::now();
    {
        auto plugin = library.CreatePlugin();
        mv72::host::PathList files(std::move(paths));
        plugin->Import(&files, &target);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("records %lld values %lld texts %lld messages %lld\n", target.records,
                target.values, target.texts, target.messages);
    std::printf("import %.3f s, peak memory %.1f MiB\n", seconds, PeakMemoryMiB());
    return 0;
}
