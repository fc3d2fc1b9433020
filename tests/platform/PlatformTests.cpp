// The plug-in's thin layer over the system: its messages, text-mode reading, the byte search
// and code page 866.
#include "kit/Text.h"
#include "kit/PluginLibrary.h"
#include "platform/Messages.h"
#include "platform/Platform.h"
#include "platform/TextReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <iconv.h>
#endif

namespace mv72::test {
namespace {

using host::Utf8;
using namespace std::string_literals;

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        // On Windows the texts are the library's resources: read them from the built DLL.
        platform::SetModuleHandle(PluginLibraryForMessages().Handle());
    }
    static const host::PluginLibrary& PluginLibraryForMessages() {
        static const host::PluginLibrary library(host::PluginLibrary::DefaultPath());
        return library;
    }
};

TEST_F(Messages, AllTenByNumber) {
    const std::vector<std::pair<MessageId, std::string>> expected = {
        {kMsgCannotOpenFile, "Ошибка при открытии файла"},
        {kMsgUnknownFormat, "Неизвестный формат файла"},
        {kMsgCodeCategory, "Настройка чтения кода"},
        {kMsgCodeStartPosLabel, "Начальная позиция кода"},
        {kMsgErrorCaption, "Ошибка"},
        {kMsgCodeStartPosRange, "Позиция должна быть числом в интервале от 1 до 39"},
        {kMsgFormatCategory, "Установки формата"},
        {kMsgModeLabel, "Режим работы"},
        {kMsgModeAngleAndSlope, "Вертикальный угол, наклонное рас"
                                "c"
                                "тояние"},
        {kMsgModeHeightAndHorizontal, "Превышение и горизонтальное проложение"},
    };
    for (const auto& [id, text] : expected) {
        std::wstring loaded = L"previous";
        EXPECT_TRUE(LoadMessage(id, loaded)) << id;
        EXPECT_EQ(Utf8(loaded), text) << id;
    }
    const std::wstring mode1 = Message(kMsgModeAngleAndSlope);
    EXPECT_EQ(mode1[mode1.size() - 7], L'c'); // Latin, U+0063
}

TEST_F(Messages, MissingNumberLeavesTheTextAlone) {
    for (unsigned id : {0u, 100u, 111u, 1000u}) {
        std::wstring text = L"previous";
        EXPECT_FALSE(LoadMessage(MessageId(id), text)) << id;
        EXPECT_EQ(text, L"previous");
    }
}

struct TextModeCase {
    const char* name;
    std::string bytes;
    std::string text; // what the C runtime's text mode delivers
};

class TextMode : public ::testing::TestWithParam<TextModeCase> {};

// Writes `bytes` into a file of that name under the system's temporary folder.
std::filesystem::path TempFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// Text as lines: split at LF, each cut at its first NUL; a final LF adds no empty line.
std::vector<std::string> LinesOf(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::string_view line = text.substr(0, lf);
        lines.emplace_back(line.substr(0, line.find('\0')));
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    }
    return lines;
}

// The lines of what the C runtime's text mode delivers, read through windows of many sizes, so
// that a CR, a NUL, an LF or a 0x1A falls on every edge of a window; the sizes alone read the
// same.
TEST_P(TextMode, Reading) {
    const TextModeCase& c = GetParam();
    const auto path = TempFile("mv72-textmode-" + std::string(c.name) + ".txt", c.bytes);
    const std::vector<std::string> want = LinesOf(c.text);
    for (const std::size_t window : {1, 2, 3, 5, 8, 13, 64, 1 << 16, 1 << 20}) {
        const platform::UniqueFile file = platform::OpenTextFile(path.wstring().c_str());
        ASSERT_NE(file, nullptr);
        platform::TextReader reader(file.get(), window);
        ASSERT_TRUE(reader.Reserve(0));
        for (const bool keep : {true, false}) {
            platform::LineLimits limits;
            limits.keep = keep;
            std::vector<std::string> lines;
            platform::TextLine line;
            while (reader.Next(line, limits) == platform::TextReader::kLine) {
                EXPECT_EQ(line.text.size(), keep ? line.textSize : 0);
                lines.emplace_back(keep ? std::string(line.text) : std::string(line.textSize, '?'));
            }
            ASSERT_EQ(lines.size(), want.size()) << window;
            for (std::size_t i = 0; i < want.size(); ++i)
                EXPECT_EQ(lines[i], keep ? want[i] : std::string(want[i].size(), '?')) << window;
            ASSERT_TRUE(reader.Rewind());
        }
    }
    std::filesystem::remove(path);
}

const std::string kChunk(65535, 'a'); // one short of a 64 KiB read
const std::string kNuls(1000, '\0');

INSTANTIATE_TEST_SUITE_P(
    Bytes, TextMode,
    ::testing::Values(TextModeCase{"Empty", "", ""}, TextModeCase{"CrLf", "a\r\nb\r\n", "a\nb\n"},
                      TextModeCase{"LoneCr", "a\rb\r\r\n", "a\rb\r\n"},
                      TextModeCase{"CrAtTheEnd", "a\r", "a\r"},
                      TextModeCase{"CrBeforeCtrlZ", "a\r\x1A\n", "a\r"},
                      TextModeCase{"CtrlZFirst",
                                   "\x1A"
                                   "abc",
                                   ""},
                      TextModeCase{"OnlyNewlines", "\n\n\r\n\n", "\n\n\n\n"},
                      TextModeCase{"NulLineBetweenRecords", "abc\r\n" + kNuls + "\r\nxy",
                                   "abc\n" + kNuls + "\nxy"},
                      TextModeCase{"NulBeforeCrLf", "ab\0\r\ncd\0\r"s, "ab\0\ncd\0\r"s},
                      TextModeCase{"NulInEveryLine", "a\0bcdef\nxy\0z\n\0\n"s,
                                   "a\0bcdef\nxy\0z\n\0\n"s},
                      TextModeCase{"CrLfAcrossChunks", kChunk + "\r\nb", kChunk + "\nb"},
                      TextModeCase{"CrAcrossChunks", kChunk + "\rb", kChunk + "\rb"},
                      TextModeCase{"CrEndsFirstChunkAndFile", kChunk + "\r", kChunk + "\r"},
                      TextModeCase{"CtrlZStartsSecondChunk", kChunk + "\r\x1A\n", kChunk + "\r"},
                      TextModeCase{"ManyChunks", std::string(200000, 'x') + "\r\n",
                                   std::string(200000, 'x') + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Limits end a reading as soon as a line passes them, whatever the window: an endless line
// ends the reading after its limit, not at the end of memory.
TEST(TextReading, LimitsFailTheLineThatPassesThem) {
    const auto path = TempFile("mv72-textlimits.txt", "abc\r\n" + std::string(100, 'x') + "\n");
    for (const std::size_t window : {1, 7, 1 << 20}) {
        const platform::UniqueFile file = platform::OpenTextFile(path.wstring().c_str());
        ASSERT_NE(file, nullptr);
        platform::TextReader reader(file.get(), window);
        ASSERT_TRUE(reader.Reserve(3));
        platform::TextLine line;
        for (const platform::LineLimits limits :
             {platform::LineLimits{true, 3, SIZE_MAX}, platform::LineLimits{false, SIZE_MAX, 99}}) {
            ASSERT_EQ(reader.Next(line, limits), platform::TextReader::kLine);
            EXPECT_EQ(line.textSize, 3u);
            EXPECT_EQ(reader.Next(line, limits), platform::TextReader::kFailed) << window;
            ASSERT_TRUE(reader.Rewind());
        }
    }
    std::filesystem::remove(path);
}

// The byte search finds the first of a byte wherever it lies against the words the search
// reads, among neighbours that differ from it in one bit or by one, and finds none where there
// is none.
TEST(ByteSearch, FirstOfTheByteAtEveryPlace) {
    for (const char wanted : {'\n', '\x1A', '\0', '\x80', '\xFF'}) {
        const char others[] = {char(wanted ^ 1), char(wanted + 1), char(wanted - 1),
                               char(wanted ^ 0x80)};
        for (std::size_t offset = 0; offset < 8; ++offset) {
            for (std::size_t size = 0; size <= 40; ++size) {
                std::string bytes(offset + size, '\0');
                for (std::size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = others[i % std::size(others)];
                const char* data = bytes.data() + offset;
                EXPECT_EQ(platform::FindByte(data, size, wanted), nullptr) << size;
                for (std::size_t at = 0; at < size; ++at) {
                    bytes[offset + at] = wanted;
                    if (at + 3 < size)
                        bytes[offset + at + 3] = wanted; // a later one is not the first
                    EXPECT_EQ(platform::FindByte(data, size, wanted), data + at)
                        << int(wanted) << " " << offset << " " << size << " " << at;
                    bytes[offset + at] = others[(offset + at) % std::size(others)];
                    if (at + 3 < size)
                        bytes[offset + at + 3] = others[(offset + at + 3) % std::size(others)];
                }
            }
        }
    }
}

struct DecodedText {
    std::wstring text;
    std::vector<std::size_t> separators; // as noted while decoding
    bool known = false;
};

DecodedText Decode(std::string_view bytes) {
    // Room for the characters before the first NUL and the terminator only, so that a write
    // beyond shows in the sanitizer's build.
    const std::size_t room = std::min(bytes.find('\0'), bytes.size()) + 1;
    std::unique_ptr<wchar_t[]> text(new wchar_t[room]);
    platform::Separators separators;
    const std::size_t size = platform::DecodeOemLine(bytes, text.get(), separators);
    EXPECT_LT(size, room);
    EXPECT_EQ(text[size], L'\0');
    DecodedText decoded{std::wstring(text.get(), size), {}, separators.known};
    decoded.separators.assign(separators.at, separators.at + separators.count);
    return decoded;
}

std::wstring Decoded(std::string_view bytes) {
    return Decode(bytes).text;
}

TEST(OemDecoding, Code866) {
    EXPECT_EQ(Decoded("A\x80\x9F\xA0\xAF\xE0\xEF\xF0\xF1\xF8\xFC\xB3"),
              L"A\u0410\u042F\u0430\u043F\u0440\u044F\u0401\u0451\u00B0\u2116\u2502");
    EXPECT_EQ(Decoded(std::string_view("ab\0cd", 5)), L"ab");
    EXPECT_EQ(Decoded(""), L"");
    EXPECT_EQ(Decoded("abcd" + kNuls), L"abcd");
    EXPECT_EQ(Decoded(kNuls + "abcd"), L"");
}

// Lines of every length up to a few blocks, of ASCII, Cyrillic, separators and NULs mixed,
// decode as their bytes one at a time do, and the separators noted are the first '|'s of the
// text (up to the most noted).
TEST(OemDecoding, WholeLinesAgreeWithSingleBytes) {
    const char pieces[] = {'a', '1', ' ', '|', '\x80', '\xE0', '\xF8', '\xFF', '\x7F', '.'};
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int round = 0; round < 4000; ++round) {
        std::string bytes(next() % 80, 'x');
        for (char& byte : bytes)
            byte = pieces[next() % std::size(pieces)];
        if (round % 3 == 0 && !bytes.empty())
            bytes[next() % bytes.size()] = '\0';
        std::wstring expected;
        for (const char byte : bytes) {
            if (byte == '\0')
                break;
            expected += Decoded(std::string_view(&byte, 1));
        }
        std::vector<std::size_t> bars;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (expected[i] == L'|' && bars.size() < platform::Separators::kMost)
                bars.push_back(i);
        const DecodedText decoded = Decode(bytes);
        ASSERT_EQ(decoded.text, expected) << round;
        if (decoded.known) {
            ASSERT_EQ(decoded.separators, bars) << round;
        }
    }
}

#if !defined(_WIN32)
// Every byte decodes as the system's own code page 866 converter decodes it.
TEST(OemDecoding, AgreesWithIconvForEveryByte) {
    iconv_t cd = iconv_open("WCHAR_T", "CP866");
    ASSERT_NE(cd, iconv_t(-1));
    for (int byte = 1; byte < 256; ++byte) {
        char in = char(byte);
        wchar_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), std::size_t(-1)) << byte;
        EXPECT_EQ(Decoded(std::string_view(&in, 1)), std::wstring(1, out)) << byte;
    }
    iconv_close(cd);
}
#endif

} // namespace
} // namespace mv72::test
