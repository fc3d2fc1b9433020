// Arbitrary bytes as a field book, through the whole import: the first two bytes choose the
// settings, the rest is the file. The target checks every call against what the plug-in
// promises, and the factory and every converter must be released after each import.
#include "CheckingTarget.h"
#include "kit/PathList.h"
#include "plugin/ImportPlugin.h"

#include "Plugin/RefPtr.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// One file in memory for the whole process, rewritten for each input and gone with the
// process. The plug-in opens it by a path of its own, as it opens any file.
class MemoryFile {
public:
    MemoryFile() : m_fd(::memfd_create("mv72-fuzz", MFD_CLOEXEC)) {
        if (m_fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        const std::string path = "/proc/self/fd/" + std::to_string(m_fd);
        m_path.assign(path.begin(), path.end());
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { ::close(m_fd); }

    void Write(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, data, size, 0) != ssize_t(size)) {
            std::perror("writing the input");
            std::abort();
        }
    }
    const std::wstring& Path() const { return m_path; }

private:
    int m_fd;
    std::wstring m_path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    const int codeStartPos = size > 0 ? int(std::int8_t(data[0])) : 22;
    const int mode = size > 1 ? data[1] % 3 : 0;
    const std::size_t skip = size < 2 ? size : 2;
    file.Write(data + skip, size - skip);

    auto plugin = Plugin::RefPtr<CImportPluginImpl>::Share(new CImportPluginImpl);
    Settings settings(codeStartPos, mode);
    plugin->LoadSettings(&settings);
    mv72::fuzz::CheckingTarget target(file.Path());
    mv72::host::PathList files({file.Path()});
    plugin->Import(&files, &target);
    target.CheckFinished();
    return 0;
}
