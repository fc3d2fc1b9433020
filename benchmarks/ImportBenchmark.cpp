// Speed and memory of a large import through the built library: writes a field book of the
// given number of lines, imports it with a target that only counts, and prints lines per
// second and the process's peak memory. Usage: mv72-bench [LINES]
#include "HostConverters.h"
#include "PathList.h"
#include "PluginLibrary.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
    long long values = 0, texts = 0, records = 0;

    Plugin::IConverterFactory* GetConverterFactory() override {
        return mv72::host::NewConverterFactory({});
    }
    void BeginFile(const wchar_t*) override {}
    void SetCurrentLine(int) override {}
    void ReportError(const wchar_t*) override { ++texts; }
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
    const long long lines = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "mv72-bench.txt";
    {
        std::ofstream out(path, std::ios::binary);
        for (long long i = 0; i < lines; ++i) {
            if (i % 20 == 0)
                out << i << "|ST" << i << "|00111|#45.3015|1.520|5123.456|6421.875|152.430|\r\n";
            else
                out << i << "|P" << i << "|23111|note %14.06.2024     CODE" << i % 97
                    << "|1.600|123.4530|89.5945|152.345|152.300|1.234\r\n";
        }
    }
    const double fileMiB = double(std::filesystem::file_size(path)) / (1024.0 * 1024.0);

    mv72::host::PluginLibrary library(mv72::host::PluginLibrary::DefaultPath());
    CountingTarget target;
    const auto start = std::chrono::steady_clock::now();
    {
        auto plugin = library.CreatePlugin();
        mv72::host::PathList files({path.wstring()});
        plugin->Import(&files, &target);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove(path);

    std::printf("lines          %lld (%.1f MiB)\n", lines, fileMiB);
    std::printf("records        %lld, values %lld, texts %lld\n", target.records, target.values,
                target.texts);
    std::printf("time           %.3f s (%.0f lines/s, %.1f MiB/s)\n", seconds,
                double(lines) / seconds, fileMiB / seconds);
    std::printf("peak memory    %.1f MiB\n", PeakMemoryMiB());
    return 0;
}
