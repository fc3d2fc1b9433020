/*
 * Loads and saves a text file of KEY=NUMBER lines so that one value can be rewritten without
 * disturbing any other byte. Load and LoadForEdit both fill the object through Read, which parses
 * the whole text and records each key's value and the byte range of that value within the text. If
 * the file cannot be read or a line is malformed, Read stops at once and keeps nothing. The
 * plug-in reads and writes values through ReadString, ReadInt, WriteString and WriteInt, which
 * touch only m_values. Save then splices one key's current value into the kept text, at its
 * recorded place or on a new last line, after CheckSavable confirms a LoadForEdit object with its
 * lock and a whole read.
 */
#include "settings/SettingsFile.h"

#include "failure/Failure.h"
#include "settings/PluginSettings.h"

#include "system/FileAccess.h"
#include "system/Process.h"
#include "kit/Text.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace mv72::host {

namespace {

// What editors put before UTF-8 text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Strips spaces, tabs and carriage returns at both ends, so the "\r" of a CRLF line goes with the
// padding; an all-blank line gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// True only when from_chars consumes every character as an int: "42" and "-7" pass, while "4 2",
// "+4", "" and a number too large for int fail.
bool IsInteger(std::string_view text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Folds only ASCII A–Z, so every other byte, including those of UTF-8 letters, must match exactly.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Empty for a known key; otherwise what to tell the user.
std::string UnknownKeyProblem(const std::string& key) {
    // One pass over kSettingKeys: an exact match means known, and a match differing only in case
    // returns at once with the right spelling. Otherwise the names gathered on the way list every
    // key, comma-separated.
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

// The lock is a sibling file: "settings.ini" is locked through "settings.ini.lock".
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
    // A missing file, or one whose existence cannot be checked, gives an object holding only its
    // path, with no problem reported.
    if (!std::filesystem::exists(path, error))
        return file;
    // Writers replace the file whole, so the lock matters only where an open file cannot be
    // replaced (Windows); a reader that cannot take it reads all the same. A reader creates no
    // file: without a lock file no editor is at work, and an editor that begins now waits for
    // the read to end when it replaces the file.
    std::optional<system::FileLock> lock;
    try {
        if (std::filesystem::exists(LockPath(path), error))
            lock.emplace(LockPath(path), system::FileLock::Mode::Shared);
    } catch (const Failure&) {
        // read all the same
    }
    // Read runs while the shared lock, if one was taken, is held; the lock is released when `lock`
    // leaves scope on return.
    file.Read(problems);
    if (!file.m_fault.empty())
        problems.push_back("settings file " + path.u8string() + file.m_fault +
                           "; the defaults apply");
    return file;
}

SettingsFile SettingsFile::LoadForEdit(const std::filesystem::path& path,
                                       std::vector<std::string>& problems) {
    SettingsFile file;
    file.m_path = path;
    std::error_code ignored;
    // The folder is made first so the lock file beside the settings file can be made even when
    // neither exists yet; a failure here is left to surface through the lock.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    // Without the lock the file is read all the same; only Save refuses, saying why.
    try {
        file.m_lock.emplace(LockPath(path), system::FileLock::Mode::Exclusive);
    } catch (const Failure& failure) {
        file.m_lockError = failure.what();
    }
    // Without a file nothing is read: text and values stay empty, and Save builds the text from
    // nothing.
    if (std::filesystem::exists(path, ignored))
        file.Read(problems);
    return file;
}

void SettingsFile::Read(std::vector<std::string>& problems) {
    std::error_code error;
    std::ifstream in(m_path, std::ios::binary);
    std::string text;
    char buffer[4096];
    // Reads 4 KB blocks until the stream stops; the last partial block still counts through
    // gcount. For a directory the loop ends at once with eof unset, so the check below treats it
    // as unreadable.
    while (in && !std::filesystem::is_directory(m_path, error) &&
           (in.read(buffer, sizeof buffer) || in.gcount() > 0))
        text.append(buffer, std::size_t(in.gcount()));
    // Only a read that ended at end of file counts as whole; any other stop sets the fault and
    // leaves the members untouched.
    if (!in.eof() || in.bad()) {
        m_fault = ": it cannot be read";
        return;
    }
    std::map<std::string, std::string> values;
    std::map<std::string, Place> places;
    std::map<std::string, int> lines; // where each key was last given
    const std::string name = "settings file " + m_path.u8string();
    // A leading byte order mark is skipped for parsing but stays in the text, so Save writes it
    // back.
    std::size_t begin =
        text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
    // Blank and comment lines are counted too, so messages give the line number an editor shows.
    for (int number = 1; begin < text.size(); ++number) {
        // A last line without a newline ends at the text's end, and begin then passes the size,
        // ending the loop. The min in the next statement stops a '#' on a later line from cutting
        // this one short.
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        // What comes before the comment, if the line has one.
        const std::string_view line = Trim(
            std::string_view(text).substr(begin, std::min(text.find('#', begin), end) - begin));
        begin = end + 1;
        if (line.empty())
            continue;
        const std::string where = ", line " + std::to_string(number) + ": ";
        // Only the part before '#' is checked, so bytes inside a comment never fault the file.
        if (!IsValidUtf8(line)) {
            m_fault = where + "not UTF-8 text";
            return;
        }
        // Without '=', the whole line becomes the key and the value is empty, which IsInteger
        // rejects: a line "volume" alone gives "expected KEY=NUMBER".
        const auto equals = line.find('=');
        const std::string key(Trim(line.substr(0, equals)));
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
        if (key.empty() || !IsInteger(value)) {
            m_fault = where + "expected KEY=NUMBER";
            return;
        }
        // An unknown key is reported but still stored in values and places, so it survives a later
        // Save.
        if (const std::string unknown = UnknownKeyProblem(key); !unknown.empty())
            problems.push_back(name + where + unknown + "; it is not used");
        // A first sighting records its line; a repeat names the line last seen and then takes its
        // place, so a third "a=" names the second one.
        if (const auto [earlier, first] = lines.try_emplace(key, number); !first) {
            problems.push_back(name + where + key + " is given again (earlier on line " +
                               std::to_string(earlier->second) + "); the last one applies");
            earlier->second = number;
        }
        // Later lines overwrite earlier ones, so the last occurrence is what reads return and what
        // Save rewrites. The offset counts from the start of the full text, byte order mark
        // included, because `line` is a view into `text`.
        values[key] = std::string(value);
        places[key] = Place{std::size_t(value.data() - text.data()), value.size()};
    }
    // The members change only after every line has parsed, so an early return above leaves them
    // empty.
    m_text = std::move(text);
    m_values = std::move(values);
    m_places = std::move(places);
}

void SettingsFile::CheckSavable() const {
    const std::string name = "settings file " + m_path.u8string();
    if (!m_fault.empty())
        throw Failure(name + m_fault +
                      "; the file is left as it was, since it could not be read whole");
    // An object from Load has neither a lock nor a lock error, and gets "it was not loaded for
    // editing"; a LoadForEdit whose lock failed gets that failure's message.
    if (!m_lock)
        throw Failure("cannot write " + name + ": " +
                      (m_lockError.empty() ? "it was not loaded for editing" : m_lockError));
    // Replacing the file would succeed in a writable folder, and lose the protection.
    if (system::IsWriteProtected(m_path))
        throw Failure("cannot write " + name + ": it is read-only");
}

void SettingsFile::Save(const std::string& key) {
    CheckSavable();
    std::string text = m_text;
    Place place;
    // A key with no value leaves the text as it is and `place` at {0, 0}, and the bytes are
    // written back unchanged.
    if (const auto value = m_values.find(key); value != m_values.end()) {
        if (const auto found = m_places.find(key); found != m_places.end()) {
            place = found->second;
        } else {
            // A line of its own at the end, in the file's line ending.
            const std::size_t newline = text.find('\n');
            // The new line copies the first line's ending: "\r\n" if its newline follows a '\r',
            // otherwise "\n", as also for an empty text.
            const std::string ending =
                newline != std::string::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n"
                                                                                         : "\n";
            if (text.empty())
                text = "# MV72 plug-in settings" + ending;
            else if (text.back() != '\n')
                text += ending;
            text += key + '=' + ending;
            // For text "a=1\n" and key "b", the text becomes "a=1\nb=\n" with offset 6 and length
            // 0, so the replace below inserts the value: "a=1\nb=5\n".
            place.offset = text.size() - ending.size();
        }
        text.replace(place.offset, place.length, value->second);
    }
    system::RemoveLeftovers(m_path);
    try {
        // If this throws, nothing below runs, so m_text and m_places still match the file left as
        // it was.
        system::ReplaceContents(m_path, text);
    } catch (const Failure& failure) {
        throw failure.After("cannot write settings file " + m_path.u8string() + ": ");
    }
    // The file as it is now, for a further save.
    if (const auto value = m_values.find(key); value != m_values.end()) {
        // Each place after the edited one moves by the new length minus the old: replacing "10"
        // with "5" at offset 6 moves a place at 20 to 19.
        const std::size_t length = value->second.size();
        for (auto& other : m_places)
            if (other.second.offset > place.offset)
                other.second.offset = other.second.offset + length - place.length;
        // Records the key's new extent, also for a key appended just now.
        m_places[key] = Place{place.offset, length};
    }
    m_text = std::move(text);
}

// Returns a newly allocated BSTR, holding defaultValue when the key is absent.
BSTR SettingsFile::ReadString(const wchar_t* key, const wchar_t* defaultValue) {
    const auto found = m_values.find(Utf8(key));
    return ::SysAllocString(found == m_values.end() ? defaultValue : Wide(found->second).c_str());
}

// from_chars leaves `value` alone when nothing parses, so the default comes back. Text stored by
// WriteString is read up to its first non-digit: "12abc" gives 12.
int SettingsFile::ReadInt(const wchar_t* key, int defaultValue) {
    const auto found = m_values.find(Utf8(key));
    if (found == m_values.end())
        return defaultValue;
    int value = defaultValue;
    std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
    return value;
}

// Changes only the values in memory; nothing reaches the file until Save is called with this key.
// A null value is stored as empty.
void SettingsFile::WriteString(const wchar_t* key, const wchar_t* value) {
    m_values[Utf8(key)] = Utf8(value ? value : L"");
}

void SettingsFile::WriteInt(const wchar_t* key, int value) {
    m_values[Utf8(key)] = std::to_string(value);
}

} // namespace mv72::host
