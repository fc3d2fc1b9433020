// The host's settings store: a small text file of KEY=NUMBER lines.
#pragma once

#include "system/AtomicFile.h"
#include "Plugin/Plugin.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mv72::host {

class SettingsFile final : public Plugin::ISettingsReader, public Plugin::ISettingsWriter {
public:
    // The default file: under the user's configuration folder.
    static std::filesystem::path DefaultPath();

    // Reads `path`, creating no file. A missing file holds nothing; an unreadable or malformed
    // one holds nothing, so the plug-in's defaults apply. Each problem adds one sentence to
    // `problems`; a key the plug-in does not know is one too, and is kept but not used, and so
    // is a key given again (the last one applies).
    static SettingsFile Load(const std::filesystem::path& path, std::vector<std::string>& problems);

    // Reads `path` as Load does, to change it: holds the file's lock until this object ends, so
    // that no other editor reads or writes between this load and Save, and no edit is lost.
    static SettingsFile LoadForEdit(const std::filesystem::path& path,
                                    std::vector<std::string>& problems);

    // Writes every value, replacing the file in one step (a reader sees the old file or the new
    // one, whole); only for a file loaded for edit, and not over a read-only one. False with the
    // reason in `error`, and then the old file stays as it was.
    bool Save(std::string& error) const;

    const std::filesystem::path& Path() const { return m_path; }
    const std::map<std::string, std::string>& Values() const { return m_values; }

    BSTR ReadString(const wchar_t* key, const wchar_t* defaultValue) override;
    int ReadInt(const wchar_t* key, int defaultValue) override;
    void WriteString(const wchar_t* key, const wchar_t* value) override;
    void WriteInt(const wchar_t* key, int value) override;

private:
    void Read(std::vector<std::string>& problems);

    std::filesystem::path m_path;
    std::map<std::string, std::string> m_values;
    std::optional<system::FileLock> m_lock;
    std::string m_lockError;
};

} // namespace mv72::host
