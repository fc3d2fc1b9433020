// Field books in the encodings they are found in besides code page 866, the plug-in's only one:
// code page 1251 and UTF-8. A host converts such a book to code page 866 before the plug-in
// reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mv72::host {

enum class TextEncoding { Cp866, Cp1251, Utf8 };

// The one table of encodings, in the enumeration's order: as --encoding takes each, and as a
// message names it.
struct TextEncodingRow {
    TextEncoding encoding;
    const char* option;
    const char* name;
};
inline constexpr TextEncodingRow kTextEncodings[] = {
    {TextEncoding::Cp866, "cp866", "code page 866"},
    {TextEncoding::Cp1251, "cp1251", "code page 1251"},
    {TextEncoding::Utf8, "utf-8", "UTF-8"},
};
inline const TextEncodingRow& EncodingRow(TextEncoding encoding) {
    return kTextEncodings[std::size_t(encoding)];
}

// The character a byte stands for in code page 866 and in code page 1251 (ASCII below 0x80);
// U+FFFD for 0x98, which code page 1251 leaves empty.
char32_t Cp866Char(unsigned char byte);
char32_t Cp1251Char(unsigned char byte);
// Code page 866's byte for a character, or 0 when it has none (and for U+0000).
unsigned char Cp866Byte(char32_t c);

// Converts a book to code page 866 chunk by chunk, in constant memory: a UTF-8 sequence may be
// cut between chunks, and a byte-order mark at the start is dropped. A character code page 866
// has no byte for becomes '?' and is noted, as is a byte that is no part of valid UTF-8 (as
// U+FFFD). Line ends and every other byte below 0x80 stay as they are.
class Cp866Conversion {
public:
    static constexpr std::size_t kNotedCharacters = 8; // the first ones, each once

    explicit Cp866Conversion(TextEncoding from) : m_from(from) {}

    // Appends the code page 866 bytes of `bytes` to `out`.
    void Convert(const char* bytes, std::size_t size, std::string& out);
    // After the last chunk: an unfinished UTF-8 sequence becomes '?'.
    void Finish(std::string& out);

    // The characters that became '?', each once and in the order met, at most kNotedCharacters;
    // whether there were more.
    const std::vector<char32_t>& Lost() const { return m_lost; }
    bool MoreLost() const { return m_moreLost; }
    // How many characters became '?', in all.
    std::uint64_t LostCount() const { return m_lostCount; }

private:
    void Put(char32_t c, std::string& out);
    void Utf8Byte(unsigned char byte, std::string& out);

    TextEncoding m_from;
    bool m_atStart = true; // no character yet: a byte-order mark is dropped
    // The UTF-8 sequence being read: continuation bytes still due, the range the next one must
    // lie in, and the character so far.
    int m_pending = 0;
    unsigned char m_low = 0x80, m_high = 0xBF;
    char32_t m_char = 0;
    std::vector<char32_t> m_lost;
    bool m_moreLost = false;
    std::uint64_t m_lostCount = 0;
};

// "€ (U+20AC)", as a message names a character (UTF-8).
std::string CharacterName(char32_t c);

} // namespace mv72::host
