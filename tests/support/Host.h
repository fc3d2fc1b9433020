// The host's side for tests: the built library, file lists, settings stores, fixture files.
#pragma once

#include "Recorder.h"

#include "Plugin/Plugin.h"
#include "Plugin/RefPtr.h"
#include "kit/PluginLibrary.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// For a test in which a host operation throws through the plug-in: where the platform cannot
// carry the exception across modules (32-bit Windows, see Plugin/Abi.h), the test is skipped
// and the rule that hosts there do not throw applies instead.
#define SKIP_WHERE_HOST_EXCEPTIONS_STOP()                                                          \
    if (!Plugin::kHostExceptionsPassThrough)                                                       \
    GTEST_SKIP() << "32-bit Windows: a host's exception cannot unwind through the plug-in's "      \
                    "module, which carries its own runtime"

namespace mv72::test {

// The library built beside the test program, loaded once and kept until exit.
const host::PluginLibrary& Library();
Plugin::RefPtr<Plugin::IGroundBasedMIP> NewPlugin();

class FileList final : public Plugin::IFileList {
public:
    explicit FileList(std::vector<std::wstring> paths) : m_paths(std::move(paths)) {}
    int resets = 0;
    int hasCurrentCalls = 0;

    bool HasCurrent() override {
        ++hasCurrentCalls;
        return m_position < m_paths.size();
    }
    void MoveNext() override {
        if (m_position < m_paths.size())
            ++m_position;
    }
    const wchar_t* GetCurrent() override { return m_paths[m_position].c_str(); }
    void Reset() override {
        ++resets;
        m_position = 0;
    }

private:
    std::vector<std::wstring> m_paths;
    std::size_t m_position = 0;
};

// Settings in a map; records the keys and defaults read and the values written.
class MapSettings final : public Plugin::ISettingsReader, public Plugin::ISettingsWriter {
public:
    std::map<std::wstring, int> values;
    std::vector<std::string> log;

    BSTR ReadString(const wchar_t*, const wchar_t* defaultValue) override {
        return ::SysAllocString(defaultValue);
    }
    int ReadInt(const wchar_t* key, int defaultValue) override;
    void WriteString(const wchar_t*, const wchar_t*) override {}
    void WriteInt(const wchar_t* key, int value) override;
};

// A folder of its own under the system's temporary folder, removed with its files.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }
    // Writes `bytes` exactly as given into the file named `utf8Name`.
    std::filesystem::path Write(const std::string& utf8Name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

// The bytes of a file; empty when it cannot be read.
std::string Contents(const std::filesystem::path& path);

// A path as the wide text a host hands to the plug-in.
std::wstring WidePath(const std::filesystem::path& path);

// UTF-8 text to code page 866 (Cyrillic, the degree sign, the no-break space and ASCII).
std::string Cp866(const std::string& utf8);

// Lines joined with CR LF, encoded in code page 866, as field books are written.
std::string FieldBook(const std::vector<std::string>& lines);

struct ImportOptions {
    int codeStartPos = 22;
    int mode = 0;
};

// Imports one file holding `bytes` through a new plug-in object into a new target.
std::unique_ptr<RecordingTarget> ImportBytes(const std::string& bytes, ImportOptions options = {},
                                             std::unique_ptr<RecordingTarget> target = nullptr);

} // namespace mv72::test
