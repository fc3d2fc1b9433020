#include "platform/Messages.h"
#include "platform/Platform.h"
#include "platform/SingleByteText.h"

#include <windows.h>
#include <io.h>
#include <share.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace mv72::platform {

namespace {
HMODULE g_module = nullptr;
}

void SetModuleHandle(void* module) noexcept {
    g_module = static_cast<HMODULE>(module);
}

UniqueFile OpenTextFile(const wchar_t* path) {
    return UniqueFile(::_wfsopen(path, L"rb", _SH_DENYNO));
}

bool IsRegularFile(std::FILE* file) {
    return ::GetFileType(HANDLE(::_get_osfhandle(::_fileno(file)))) == FILE_TYPE_DISK;
}

// Large pages need a privilege that users do not have. Locking a range brings its pages in
// at once instead of a fault each, and unlocking leaves them in. A process may lock only a
// little at a time (Windows counts it against the working set, wine against the lock limit), so
// go in steps and stop at the first refusal.
void PrepareBlock(char* data, std::size_t size) noexcept {
    constexpr std::size_t kStep = 4 * 1024 * 1024;
    if (size < 2 * kStep)
        return;
    for (std::size_t done = 0; done < size; done += kStep) {
        const std::size_t step = size - done < kStep ? size - done : kStep;
        if (!::VirtualLock(data + done, step))
            return;
        ::VirtualUnlock(data + done, step);
    }
}

namespace {

// Every byte's character in the OEM code page, when that code page has one byte a character
// (866 has): the system's conversion once for each byte, rather than once for each line.
struct OemBytes {
    bool singleByte = false;
    SingleByteCode code;

    OemBytes() {
        CPINFO info{};
        if (!::GetCPInfo(CP_OEMCP, &info) || info.MaxCharSize != 1)
            return;
        for (int byte = 0; byte < 256; ++byte) {
            const char in = char(byte);
            if (::MultiByteToWideChar(CP_OEMCP, 0, &in, 1, &code.chars[std::size_t(byte)], 1) != 1)
                return;
        }
        code.asciiAsIs = IsAsciiAsIs(code.chars);
        singleByte = true;
    }
};

} // namespace

std::size_t DecodeOemLine(std::string_view bytes, wchar_t* text, Separators& separators) {
    static const OemBytes oem;
    if (oem.singleByte)
        return DecodeSingleByte(bytes, oem.code, text, separators);
    separators.count = 0;
    separators.known = false;
    const std::size_t length = bytes.empty() ? 0 : ::strnlen(bytes.data(), bytes.size());
    // A code page's bytes never give more characters than there are bytes.
    const int got =
        length == 0 || length > INT_MAX
            ? 0
            : ::MultiByteToWideChar(CP_OEMCP, 0, bytes.data(), int(length), text, int(length));
    text[got] = L'\0';
    return std::size_t(got);
}

// msvcrt's memchr may compare a byte at a time (wine's does); the plug-in runs it over every
// byte of a file three times. Eight bytes at a time: a word holds the byte where the word XORed
// with the byte repeated has a zero byte.
const char* FindByte(const char* data, std::size_t size, char byte) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    const std::uint64_t repeated = kOnes * static_cast<unsigned char>(byte);
    const char* at = data;
    const char* const end = data + size;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        word ^= repeated;
        if ((word - kOnes) & ~word & kHighs)
            break;
    }
    for (; at != end; ++at)
        if (*at == byte)
            return at;
    return nullptr;
}

} // namespace mv72::platform

namespace mv72 {

bool LoadMessage(MessageId id, std::wstring& text) {
    // String tables hold 16 entries a block: block id / 16 + 1, entry id % 16, each entry a
    // 16-bit length and that many UTF-16 units. The neutral language lets the system's
    // language fallback pick the table.
    const HMODULE module = platform::g_module;
    HRSRC info =
        ::FindResourceExW(module, reinterpret_cast<LPCWSTR>(RT_STRING),
                          MAKEINTRESOURCEW(id / 16 + 1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    if (!info)
        return false;
    HGLOBAL data = ::LoadResource(module, info);
    const auto* entry = data ? static_cast<const WCHAR*>(::LockResource(data)) : nullptr;
    if (!entry)
        return false;
    const WCHAR* end = entry + ::SizeofResource(module, info) / sizeof(WCHAR);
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

} // namespace mv72
