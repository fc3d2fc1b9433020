#include "Platform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace mv72::platform {

namespace {

struct Message {
    unsigned id;
    const wchar_t* text;
};

constexpr Message kMessages[] = {
#define MV72_MESSAGE(id, text) {id, L"" text},
#include "../plugin/Messages.def"
#undef MV72_MESSAGE
};

// Code page 866, bytes 0x80 to 0xFF; the lower half is ASCII.
constexpr char16_t kCp866High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Linux file names are UTF-8 bytes. False for a text that holds no valid character sequence
// (a surrogate or a value beyond U+10FFFF), which can name no file.
bool EncodeUtf8(const std::wstring& text, std::string& out) {
    for (const wchar_t wc : text) {
        const auto c = static_cast<std::uint32_t>(wc);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            if (c >= 0xD800 && c < 0xE000)
                return false;
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else if (c <= 0x10FFFF) {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

void SetModuleHandle(void*) noexcept {}

bool LoadMessage(unsigned id, std::wstring& text) {
    const auto* found = std::find_if(std::begin(kMessages), std::end(kMessages),
                                     [id](const Message& m) { return m.id == id; });
    if (found == std::end(kMessages) || found->text[0] == L'\0')
        return false;
    text = found->text;
    return true;
}

UniqueFile OpenTextFile(const std::wstring& path) {
    std::string native;
    if (path.empty() || !EncodeUtf8(path, native) || native.find('\0') != std::string::npos)
        return nullptr;
    return UniqueFile(std::fopen(native.c_str(), "rb"));
}

bool ReadText(std::FILE* file, std::string& text) {
    // Linux has no text mode; reproduce the Windows C runtime's: 0x1A ends the input, and a
    // CR directly before an LF is dropped.
    char buffer[64 * 1024];
    bool pendingCr = false; // a CR ended the previous chunk
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got == 0)
            break;
        const char* p = buffer;
        const auto* eof = static_cast<const char*>(std::memchr(buffer, '\x1A', got));
        const char* end = eof ? eof : buffer + got;
        if (pendingCr && (p == end || *p != '\n'))
            text.push_back('\r');
        pendingCr = false;
        while (p != end) {
            const auto* cr = static_cast<const char*>(std::memchr(p, '\r', std::size_t(end - p)));
            if (!cr) {
                text.append(p, end);
                break;
            }
            text.append(p, cr);
            p = cr + 1;
            if (p != end) {
                if (*p != '\n')
                    text.push_back('\r');
            } else if (eof) {
                text.push_back('\r'); // the input ends right after the CR
            } else {
                pendingCr = true; // the next chunk decides
            }
        }
        if (eof)
            return true;
    }
    if (pendingCr)
        text.push_back('\r');
    return !std::ferror(file);
}

std::wstring DecodeOemLine(const char* bytes, std::size_t size) {
    const std::size_t length = ::strnlen(bytes, size);
    std::wstring decoded(length, L'\0');
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        decoded[i] = byte < 0x80 ? wchar_t(byte) : wchar_t(kCp866High[byte - 0x80]);
    }
    return decoded;
}

} // namespace mv72::platform
