#include "settings/SettingsFile.h"

#include "settings/PluginSettings.h"

#include "system/FileAccess.h"
#include "system/Process.h"
#include "kit/Text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace mv72::host {

namespace {

// What editors put before UTF-8 text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Empty for a known key; otherwise what to tell the user.
std::string UnknownKeyProblem(const std::string& key) {
    std::string known;
    for (const char* candidate : kSettingKeys) {
        if (key == candidate)
            return {};
        if (SameIgnoringCase(key, candidate))
            return "unknown key " + key + " (keys are case-sensitive: " + candidate + ")";
        known += known.empty() ? candidate : std::string(", ") + candidate;
    }
    return "unknown key " + key + " (the keys are " + known + ")";
}

std::filesystem::path LockPath(const std::filesystem::path& path) {
    std::filesystem::path lock = path;
    lock += ".lock";
    return lock;
}

} // namespace

std::filesystem::path SettingsFile::DefaultPath() {
    return system::ConfigDirectory() / "settings.ini";
}

SettingsFile SettingsFile::Load(const std::filesystem::path& path,
                                std::vector<std::string>& problems) {
    SettingsFile file;
    file.m_path = path;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return file;
    // Writers replace the file whole, so the lock matters only where an open file cannot be
    // replaced (Windows); a reader that cannot take it reads all the same. A reader creates no
    // file: without a lock file no editor is at work, and an editor that begins now waits for
    // the read to end when it replaces the file.
    std::string ignored;
    std::optional<system::FileLock> lock;
    if (std::filesystem::exists(LockPath(path), error))
        lock.emplace(LockPath(path), system::FileLock::Mode::Shared, ignored);
    file.Read(problems);
    return file;
}

SettingsFile SettingsFile::LoadForEdit(const std::filesystem::path& path,
                                       std::vector<std::string>& problems) {
    SettingsFile file;
    file.m_path = path;
    std::error_code ignored;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    system::FileLock lock(LockPath(path), system::FileLock::Mode::Exclusive, file.m_lockError);
    if (lock.Held())
        file.m_lock.emplace(std::move(lock));
    if (std::filesystem::exists(path, ignored))
        file.Read(problems);
    return file;
}

void SettingsFile::Read(std::vector<std::string>& problems) {
    const std::string name = "settings file " + m_path.u8string();
    std::error_code error;
    std::ifstream in(m_path, std::ios::binary);
    if (!in || std::filesystem::is_directory(m_path, error)) {
        problems.push_back("cannot read " + name + "; the defaults apply");
        return;
    }
    std::string line;
    int number = 0;
    std::map<std::string, std::string> values;
    std::map<std::string, int> lines; // where each key was last given
    while (std::getline(in, line)) {
        if (++number == 1 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
            line.erase(0, kByteOrderMark.size());
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const auto equals = line.find('=');
        const std::string key = equals == std::string::npos ? "" : Trim(line.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Trim(line.substr(equals + 1));
        const std::string where = name + ", line " + std::to_string(number) + ": ";
        if (key.empty() || !IsInteger(value)) {
            problems.push_back(where + "expected KEY=NUMBER; the defaults apply");
            return;
        }
        if (const std::string unknown = UnknownKeyProblem(key); !unknown.empty())
            problems.push_back(where + unknown + "; it is not used");
        if (const auto [earlier, first] = lines.try_emplace(key, number); !first) {
            problems.push_back(where + key + " is given again (earlier on line " +
                               std::to_string(earlier->second) + "); the last one applies");
            earlier->second = number;
        }
        values[key] = value;
    }
    if (in.bad()) {
        problems.push_back("cannot read " + name + "; the defaults apply");
        return;
    }
    m_values = std::move(values);
}

bool SettingsFile::Save(std::string& error) const {
    if (!m_lock) {
        error = "cannot write settings file " + m_path.u8string() + ": " +
                (m_lockError.empty() ? "it was not loaded for editing" : m_lockError);
        return false;
    }
    // Replacing the file would succeed in a writable folder, and lose the protection.
    if (system::IsWriteProtected(m_path)) {
        error = "cannot write settings file " + m_path.u8string() + ": it is read-only";
        return false;
    }
    std::ostringstream text;
    text << "# MV72 plug-in settings\n";
    for (const auto& [key, value] : m_values)
        text << key << '=' << value << '\n';
    system::RemoveLeftovers(m_path);
    std::string reason;
    if (!system::ReplaceContents(m_path, text.str(), reason)) {
        error = "cannot write settings file " + m_path.u8string() + ": " + reason;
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
