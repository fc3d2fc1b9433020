/*
 * Stands in for the host in tests: a plug-in library loaded once per process, a settings store
 * that logs every read and write, a temporary folder removed with its files, and helpers that read
 * files and encode text to code page 866. ImportBytes joins them: it writes the bytes to a file in
 * a fresh TempDir, makes a new plug-in, hands it settings through LoadSettings, then imports that
 * one file into a RecordingTarget, which it returns.
 */
#include "Host.h"

#include "kit/Text.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>

namespace mv72::test {

const host::PluginLibrary& Library() {
    // Allocated once on first call and never deleted, so the library's destructor never runs
    // during static teardown at exit.
    static const auto* library = new host::PluginLibrary(host::PluginLibrary::DefaultPath());
    return *library;
}

Plugin::RefPtr<Plugin::IGroundBasedMIP> NewPlugin() {
    return Library().CreatePlugin();
}

int MapSettings::ReadInt(const wchar_t* key, int defaultValue) {
    // The default is logged along with the key, so tests can check which default the plug-in asked
    // for.
    log.push_back("ReadInt(" + Utf8(key) + ", " + std::to_string(defaultValue) + ")");
    const auto found = values.find(key);
    // A missing key yields the caller's default and leaves values unchanged.
    return found == values.end() ? defaultValue : found->second;
}

void MapSettings::WriteInt(const wchar_t* key, int value) {
    log.push_back("WriteInt(" + Utf8(key) + ", " + std::to_string(value) + ")");
    values[key] = value;
}

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    // A random number plus a per-process counter, e.g. "mv72-test-123456-0" then "...-1", so two
    // folders differ even if random_device repeats a value.
    m_path = std::filesystem::temp_directory_path() /
             ("mv72-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::Write(const std::string& utf8Name, const std::string& bytes) const {
    // u8path keeps non-ASCII names as their UTF-8 spells them.
    const std::filesystem::path path = m_path / std::filesystem::u8path(utf8Name);
    // Binary mode writes CR LF and high bytes unchanged.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::wstring WidePath(const std::filesystem::path& path) {
    return Wide(path.u8string());
}

std::string Cp866(const std::string& utf8) {
    std::string out;
    for (wchar_t c : Wide(utf8)) {
        // Cyrillic maps in three runs: U+0410..042F to 0x80.., U+0430..043F to 0xA0..,
        // U+0440..044F to 0xE0..; e.g. U+0441 gives 0xE0 + 1 = 0xE1. Characters outside these
        // ranges become '?'.
        if (c < 0x80)
            out += char(c);
        else if (c >= 0x410 && c <= 0x42F)
            out += char(0x80 + (c - 0x410));
        else if (c >= 0x430 && c <= 0x43F)
            out += char(0xA0 + (c - 0x430));
        else if (c >= 0x440 && c <= 0x44F)
            out += char(0xE0 + (c - 0x440));
        else if (c == 0x401)
            out += char(0xF0);
        else if (c == 0x451)
            out += char(0xF1);
        else if (c == 0xB0)
            out += char(0xF8);
        else if (c == 0xA0)
            out += char(0xFF);
        else
            out += '?';
    }
    return out;
}

std::string FieldBook(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += Cp866(line) + "\r\n";
    return bytes;
}

std::unique_ptr<RecordingTarget> ImportBytes(const std::string& bytes, ImportOptions options,
                                             std::unique_ptr<RecordingTarget> target) {
    if (!target)
        target = std::make_unique<RecordingTarget>();
    // The folder lives until return, so the file exists for the whole import and is removed
    // afterwards.
    TempDir dir;
    const std::filesystem::path path = dir.Write("book.txt", bytes);
    auto plugin = NewPlugin();
    MapSettings settings;
    // These values must be in place before LoadSettings, which reads them through ReadInt.
    settings.values[L"CodeStartPos"] = options.codeStartPos;
    settings.values[L"vAnglvDist"] = options.mode;
    plugin->LoadSettings(&settings);
    FileList files({WidePath(path)});
    plugin->Import(&files, target.get());
    return target;
}

} // namespace mv72::test
