// The host's settings store: a small text file of KEY=NUMBER lines, with comments the user
// keeps in it.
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

    // Reads `path`, creating no file. A missing file holds nothing; one that cannot be read
    // whole (unreadable, a line that is not KEY=NUMBER or not UTF-8) holds nothing, so the
    // plug-in's defaults apply. `#` starts a comment, on a line of its own or after a value.
    // Each problem adds one sentence to `problems`; a key the plug-in does not know is one too,
    // and is kept but not used, and so is a key given again (the last one applies).
    static SettingsFile Load(const std::filesystem::path& path, std::vector<std::string>& problems);

    // Reads `path` as Load does, to change it: holds the file's lock until this object ends, so
    // that no other editor reads or writes between this load and Save, and no edit is lost. A
    // file not read whole is not in `problems`: CheckSavable and Save refuse it, naming the line.
    static SettingsFile LoadForEdit(const std::filesystem::path& path,
                                    std::vector<std::string>& problems);

    // Whether Save may write: a file loaded for edit, read whole, not read-only; a Failure says
    // why not.
    void CheckSavable() const;

    // Writes the value of `key` as last written into the file, replacing it in one step (a
    // reader sees the old file or the new one, whole). Only that key's value changes (on the
    // line that applies, or on a line added at the end); every other byte stays, the user's
    // comments, order and line endings with it. A Failure says why it could not, and then the
    // old file stays as it was.
    void Save(const std::string& key);

    const std::filesystem::path& Path() const { return m_path; }
    const std::map<std::string, std::string>& Values() const { return m_values; }

    BSTR ReadString(const wchar_t* key, const wchar_t* defaultValue) override;
    int ReadInt(const wchar_t* key, int defaultValue) override;
    void WriteString(const wchar_t* key, const wchar_t* value) override;
    void WriteInt(const wchar_t* key, int value) override;

private:
    // Where a key's value is in the text: the one that applies.
    struct Place {
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    void Read(std::vector<std::string>& problems);

    std::filesystem::path m_path;
    std::map<std::string, std::string> m_values;
    std::string m_text; // the file as read, to be written back with one value changed
    std::map<std::string, Place> m_places;
    // Why the file was not read whole, to follow its name (", line 3: expected KEY=NUMBER");
    // empty when it was.
    std::string m_fault;
    std::optional<system::FileLock> m_lock;
    std::string m_lockError;
};

} // namespace mv72::host
