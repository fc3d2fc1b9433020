// The host's settings store: a small text file of KEY=NUMBER lines.
#pragma once

#include "Plugin/Plugin.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mv72::host {

class SettingsFile final : public Plugin::ISettingsReader, public Plugin::ISettingsWriter {
public:
    // The default file: under the user's configuration folder.
    static std::filesystem::path DefaultPath();

    // Reads `path`. A missing file holds nothing; an unreadable or malformed one is described
    // in `problem` and holds nothing, so the plug-in's defaults apply.
    static SettingsFile Load(const std::filesystem::path& path, std::string& problem);

    // Writes every value, replacing the file; false with the reason in `error`.
    bool Save(std::string& error) const;

    const std::filesystem::path& Path() const { return m_path; }

    BSTR ReadString(const wchar_t* key, const wchar_t* defaultValue) override;
    int ReadInt(const wchar_t* key, int defaultValue) override;
    void WriteString(const wchar_t* key, const wchar_t* value) override;
    void WriteInt(const wchar_t* key, int value) override;

private:
    std::filesystem::path m_path;
    std::map<std::string, std::string> m_values;
};

} // namespace mv72::host
