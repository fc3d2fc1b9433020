// Arbitrary bytes as a field book, through the whole import: the first two bytes choose the
// settings, the rest is the file. Every converter and the factory must be released after each
// import.
#include "PathList.h"
#include "Recorder.h"
#include "plugin/ImportPlugin.h"

#include "Plugin/RefPtr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class Settings final : public Plugin::ISettingsReader {
public:
    Settings(int codeStartPos, int mode) : m_codeStartPos(codeStartPos), m_mode(mode) {}
    BSTR ReadString(const wchar_t*, const wchar_t*) override { return nullptr; }
    int ReadInt(const wchar_t* key, int) override {
        return key[0] == L'C' ? m_codeStartPos : m_mode;
    }

private:
    int m_codeStartPos, m_mode;
};

const std::string& FilePath() {
    static const std::string path = "/tmp/mv72-fuzz-" + std::to_string(::getpid()) + ".txt";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int codeStartPos = size > 0 ? int(std::int8_t(data[0])) : 22;
    const int mode = size > 1 ? data[1] % 3 : 0;
    const std::size_t skip = size < 2 ? size : 2;

    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data + skip, 1, size - skip, file);
    std::fclose(file);

    auto plugin = Plugin::RefPtr<CImportPluginImpl>::Share(new CImportPluginImpl);
    Settings settings(codeStartPos, mode);
    plugin->LoadSettings(&settings);
    mv72::test::RecordingTarget target;
    target.converters->rejected.insert(L"");
    mv72::host::PathList files({std::wstring(FilePath().begin(), FilePath().end())});
    plugin->Import(&files, &target);
    if (target.converters->live != 0)
        std::abort();
    return 0;
}
