#include "Platform.h"

#include <windows.h>
#include <share.h>

#include <cstring>

namespace mv72::platform {

namespace {
HMODULE g_module = nullptr;
}

void SetModuleHandle(void* module) noexcept {
    g_module = static_cast<HMODULE>(module);
}

bool LoadMessage(unsigned id, std::wstring& text) {
    // String tables hold 16 entries a block: block id / 16 + 1, entry id % 16, each entry a
    // 16-bit length and that many UTF-16 units. The neutral language lets the system's
    // language fallback pick the table.
    HRSRC info =
        ::FindResourceExW(g_module, reinterpret_cast<LPCWSTR>(RT_STRING),
                          MAKEINTRESOURCEW(id / 16 + 1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    if (!info)
        return false;
    HGLOBAL data = ::LoadResource(g_module, info);
    const auto* entry = data ? static_cast<const WCHAR*>(::LockResource(data)) : nullptr;
    if (!entry)
        return false;
    const WCHAR* end = entry + ::SizeofResource(g_module, info) / sizeof(WCHAR);
    for (unsigned i = 0; i < id % 16; ++i) {
        if (entry >= end)
            return false;
        entry += 1 + *entry;
    }
    if (entry >= end || *entry == 0 || entry + 1 + *entry > end)
        return false;
    text.assign(entry + 1, *entry);
    return true;
}

UniqueFile OpenTextFile(const std::wstring& path) {
    return UniqueFile(::_wfsopen(path.c_str(), L"rt", _SH_DENYNO));
}

bool ReadText(std::FILE* file, std::string& text) {
    // The C runtime's text mode does the CR LF and 0x1A handling.
    char buffer[64 * 1024];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return !std::ferror(file);
}

std::wstring DecodeOemLine(const char* bytes, std::size_t size) {
    const std::string line(bytes, ::strnlen(bytes, size));
    const int length = ::MultiByteToWideChar(CP_OEMCP, 0, line.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring decoded(static_cast<std::size_t>(length), L'\0');
    if (::MultiByteToWideChar(CP_OEMCP, 0, line.c_str(), -1, decoded.data(), length) != length)
        return {};
    decoded.pop_back(); // the terminating NUL
    return decoded;
}

} // namespace mv72::platform
