#include "SettingsFile.h"

#include "System.h"
#include "Text.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace mv72::host {

namespace {

std::string Trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

bool IsInteger(const std::string& text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace

std::filesystem::path SettingsFile::DefaultPath() {
    return system::ConfigDirectory() / "settings.ini";
}

SettingsFile SettingsFile::Load(const std::filesystem::path& path, std::string& problem) {
    SettingsFile file;
    file.m_path = path;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return file;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, error)) {
        problem = "cannot read settings file " + path.u8string() + "; the defaults apply";
        return file;
    }
    std::string line;
    int number = 0;
    std::map<std::string, std::string> values;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const auto equals = line.find('=');
        const std::string key = equals == std::string::npos ? "" : Trim(line.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Trim(line.substr(equals + 1));
        if (key.empty() || !IsInteger(value)) {
            problem = "settings file " + path.u8string() + ", line " + std::to_string(number) +
                      ": expected KEY=NUMBER; the defaults apply";
            return file;
        }
        values[key] = value;
    }
    if (in.bad()) {
        problem = "cannot read settings file " + path.u8string() + "; the defaults apply";
        return file;
    }
    file.m_values = std::move(values);
    return file;
}

bool SettingsFile::Save(std::string& error) const {
    std::error_code ec;
    if (m_path.has_parent_path())
        std::filesystem::create_directories(m_path.parent_path(), ec);
    std::ostringstream text;
    text << "# MV72 plug-in settings\n";
    for (const auto& [key, value] : m_values)
        text << key << '=' << value << '\n';
    // Written beside the old file and moved over it, so a failed write keeps the old one.
    std::filesystem::path temporary = m_path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text.str();
        if (!out.flush()) {
            error = "cannot write settings file " + m_path.u8string();
            return false;
        }
    }
    std::filesystem::rename(temporary, m_path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        error = "cannot write settings file " + m_path.u8string();
        return false;
    }
    return true;
}

BSTR SettingsFile::ReadString(const wchar_t* key, const wchar_t* defaultValue) {
    const auto found = m_values.find(Utf8(key));
    return ::SysAllocString(found == m_values.end() ? defaultValue : Wide(found->second).c_str());
}

int SettingsFile::ReadInt(const wchar_t* key, int defaultValue) {
    const auto found = m_values.find(Utf8(key));
    if (found == m_values.end())
        return defaultValue;
    int value = defaultValue;
    std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
    return value;
}

void SettingsFile::WriteString(const wchar_t* key, const wchar_t* value) {
    m_values[Utf8(key)] = Utf8(value ? value : L"");
}

void SettingsFile::WriteInt(const wchar_t* key, int value) {
    m_values[Utf8(key)] = std::to_string(value);
}

} // namespace mv72::host
