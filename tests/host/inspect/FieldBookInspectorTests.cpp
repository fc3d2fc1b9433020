// The host's look at a field book's bytes: which warnings a file gives, whatever the chunks it
// arrives in, with the lines numbered and the records recognised as the plug-in does.
#include "inspect/EncodingGuess.h"
#include "inspect/FieldBookInspector.h"

#include "Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace mv72::host {
namespace {

using namespace std::string_literals;
using test::Cp866;

// A file beside the sources; the tests run in the source folder.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// UTF-8 text as UTF-16 bytes; the field books hold only characters of the first plane.
std::string Utf16(const std::string& utf8, bool bigEndian, bool byteOrderMark) {
    std::string bytes;
    const auto put = [&](unsigned unit) {
        const char low = char(unit & 0xFF), high = char(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    if (byteOrderMark)
        put(0xFEFF);
    for (wchar_t c : Wide(utf8))
        put(unsigned(c));
    return bytes;
}

struct Inspection {
    std::vector<FieldBookWarning> warnings;
    std::uint64_t lines = 0;
    std::uint64_t records = 0;
};

Inspection Inspect(const std::string& bytes, std::size_t chunk) {
    Inspection result;
    FieldBookInspector inspector(
        [&](const FieldBookWarning& warning) { result.warnings.push_back(warning); });
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        inspector.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at));
    inspector.Finish();
    result.lines = inspector.Lines();
    result.records = inspector.Records();
    return result;
}

// "line kind count" for each warning, in the order reported.
std::vector<std::string> Brief(const std::vector<FieldBookWarning>& warnings) {
    std::vector<std::string> brief;
    for (const FieldBookWarning& w : warnings)
        brief.push_back(std::to_string(w.line) + " " + WarningKindName(w.kind) + " " +
                        std::to_string(w.count));
    return brief;
}

const std::string kTxt = "x\r\n1|A|00011|a|1|2|3|4\r\n2|B|00011|a|1|2|3|4|\r\n";
const std::string kStation = "1|A|00011|a|1|2|3|4|\r\n";

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> expected; // Brief() of the warnings
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::vector<Case> Cases() {
    const std::string traverseUtf8 = ReadBytes("tests/data/traverse.utf8.txt");
    return {
        {"StationWithEightFields", kTxt, {"2 not-a-record 8"}},
        {"KindOtherThanStationOrObservation", "1|A|10011|a|1|2|3|4|\n", {"1 not-a-record 9"}},
        {"EmptyRecordNumber", " \t|A|00011|a|1|2|3|4|\n", {"1 not-a-record 9"}},
        {"FourDigitCode", "1|A|0011|a|1|2|3|4|\n", {"1 not-a-record 9"}},
        {"SixDigitCode", "1|A|000110|a|1|2|3|4|\n", {"1 not-a-record 9"}},
        {"FiveDigitsInThirdOfThreeFields", "a|b|12345\n", {"1 not-a-record 3"}},
        {"LastLineWithoutLineFeed", kStation + "2|B|20011|a", {"2 not-a-record 4"}},
        {"LoneCarriageReturnSplitsNoLine", "x\ry\r\n1|A|00011|a\r\n", {"2 not-a-record 4"}},
        {"LongCode", "1|A|" + std::string(100000, '7') + "|a|1|2|3|4|\n", {"1 not-a-record 9"}},
        // Not records, and not like them: prose, headings, short numbers, codes with letters.
        {"Prose", Cp866("1. Проверить тахеометр | 2. Заказать вешки\r\n"), {}},
        {"FourDigitsInShortLine", "1|A|0011|a|1|2|3|4\n", {}},
        {"TableOfWords", "N|Name|Code|Note|H|X|Y|Z|\n", {}},
        {"CodeWithLetters", "1|A|0A100|a|1|2|3\n", {}},
        // Records.
        {"Records", kStation + "2|B|21100|a|1|2|3|4|\r\n3||0A100| x |1|2|3|4|\n", {}},
        {"BlanksAroundCode", "1|A| \t00011 \v|a|1|2|3|4|\r\n", {}},
        {"Empty", "", {}},
        // NUL bytes: the plug-in reads a line up to the first one.
        {"NulInLine", "ab\0\0c\0\n"s + kStation, {"1 nul-bytes 3"}},
        {"NulCutsRecord", "1|A|00011|a|1|2\0|3|4|\n"s, {"1 nul-bytes 1", "1 not-a-record 6"}},
        // 0x1A: the plug-in's input ends there.
        {"EndMarkMidFile", kStation + "\x1A" + kStation + kStation, {"2 unread-bytes 44"}},
        {"EndMarkMidLine",
         kStation + "2|B|000\x1A"
                    "11|a|1|2|3|4|\n",
         {"2 unread-bytes 14"}},
        {"EndMarkCutsRecord",
         "1|A|00011|a\x1A|1|2|3|4|\n",
         {"1 not-a-record 4", "1 unread-bytes 10"}},
        {"EndMarkAtEnd", kStation + "\x1A", {}},
        {"EndMarkPadding", kStation + "\x1A\x1A\x1A\x1A", {}},
        {"EndMarkThenBlankLine", kStation + "\x1A\r\n \x1A", {}},
        // Encodings.
        {"Utf8", "1|Ст1|00011|a|1|2|3|4|\n", {"0 utf-8 2"}},
        {"Utf8ByteOrderMark", "\xEF\xBB\xBF" + kTxt, {"0 utf-8 0", "2 not-a-record 8"}},
        {"Cp866ThatReadsAsOneUtf8Character", Cp866("рад|A|00011|a|1|2|3|4|\r\n"), {}},
        {"TraverseUtf8", traverseUtf8, {"0 utf-8 157"}},
        {"TraverseUtf16", Utf16(traverseUtf8, false, true), {"0 utf-16 0"}},
        {"TraverseUtf16BigEndian", Utf16(traverseUtf8, true, true), {"0 utf-16 0"}},
        {"TraverseUtf16WithoutMark", Utf16(traverseUtf8, false, false), {"0 utf-16 0"}},
        {"StationUtf16BigEndianWithoutMark", Utf16(kTxt, true, false), {"0 utf-16 0"}},
        // The bundled field books.
        {"Traverse", ReadBytes("examples/traverse.txt"), {}},
        {"Coordinates", ReadBytes("examples/coordinates.txt"), {}},
        {"Notes", ReadBytes("examples/notes.txt"), {}},
    };
}

class InspectBytes : public ::testing::TestWithParam<Case> {};

TEST_P(InspectBytes, SameWarningsInAnyChunks) {
    const Case& c = GetParam();
    for (std::size_t chunk : {c.bytes.size() + 1, std::size_t(1), std::size_t(2), std::size_t(3),
                              std::size_t(511), std::size_t(513)})
        EXPECT_EQ(Brief(Inspect(c.bytes, chunk).warnings), c.expected) << "chunks of " << chunk;
}

// The plug-in itself, given the same bytes, sees as many lines and records, and none of the
// lines called "not a record" is one.
TEST_P(InspectBytes, AgreesWithPlugin) {
    const Case& c = GetParam();
    const Inspection inspection = Inspect(c.bytes, c.bytes.size() + 1);
    const auto target = test::ImportBytes(c.bytes);
    std::uint64_t lines = 0;
    std::vector<std::uint64_t> recordLines;
    for (const std::string& call : target->calls) {
        if (call.rfind("SetCurrentLine(", 0) == 0 && call != "SetCurrentLine(-1)")
            ++lines;
        else if (call.rfind("BeginStation(", 0) == 0 || call.rfind("BeginObservation(", 0) == 0)
            recordLines.push_back(lines); // 1-based: the line set last
    }
    EXPECT_EQ(inspection.lines, lines);
    EXPECT_EQ(inspection.records, recordLines.size());
    for (const FieldBookWarning& w : inspection.warnings) {
        if (w.kind == FieldBookWarningKind::NotARecord) {
            EXPECT_EQ(std::count(recordLines.begin(), recordLines.end(), w.line), 0) << w.line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InspectBytes, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What each warning says, in words a user acts on.
TEST(InspectMessages, SayWhatIsWrong) {
    const struct {
        std::string bytes;
        const char* says;
    } cases[] = {
        {kTxt, "8 fields where a record has at least 9"},
        {"1|A|10011|a|1|2|3|4|\n", "record code '10011' begins with 1, not 0 (station) or 2"},
        {"|A|00011|a|1|2|3|4|\n", "the first field, the record number, is empty"},
        {"1|A|0011|a|1|2|3|4|\n", "record code '0011' of 4 digits where a code has 5"},
        {"1|A|" + std::string(20, '1') + "|a|1|2|3|4|\n", "record code of 20 digits"},
        {"a\0b\n"s, "1 NUL byte: the plug-in reads the line only up to the first one"},
        {kStation + "\x1A"
                    "abc",
         "ends the plug-in's input here; 3 bytes after it were not read"},
        {"\xEF\xBB\xBF" + kStation, "UTF-8 byte-order mark"},
        {"1|Ст1|00011|a|1|2|3|4|\n", "looks like UTF-8 (2 multi-byte characters"},
        {"\xFF\xFEx\0"s, "looks like UTF-16 (little-endian, byte-order mark)"},
    };
    for (const auto& c : cases) {
        const auto warnings = Inspect(c.bytes, c.bytes.size() + 1).warnings;
        ASSERT_EQ(warnings.size(), 1u) << c.says;
        EXPECT_NE(warnings[0].message.find(c.says), std::string::npos) << warnings[0].message;
    }
}

// Every bad line gets its warnings, however many: standard error limits what it shows.
TEST(InspectMessages, EveryBadLineIsWarned) {
    std::string bytes;
    for (int i = 0; i < 25; ++i)
        bytes += "1|A|00011|a\0\n"s;
    std::vector<std::string> expected;
    for (int line = 1; line <= 25; ++line)
        for (const char* kind : {" nul-bytes 1", " not-a-record 4"})
            expected.push_back(std::to_string(line) + kind);
    EXPECT_EQ(Brief(Inspect(bytes, 7).warnings), expected);
}

// Code page 866's no-break space (0xFF) is white space to the plug-in on Windows.
TEST(InspectMessages, NoBreakSpaceIsTrimmed) {
    EXPECT_EQ(Inspect("1|A|00011\xFF|a|1|2|3|4|\n", 1).records, 1u);
    EXPECT_EQ(Brief(Inspect("\xFF|A|00011|a|1|2|3|4|\n", 1).warnings),
              std::vector<std::string>{"1 not-a-record 9"});
}

// UTF-8 text in code page 1251, by its table.
std::string Cp1251(const std::string& utf8) {
    std::string bytes;
    for (const wchar_t c : Wide(utf8)) {
        int byte = 0;
        while (byte < 256 && Cp1251Char(static_cast<unsigned char>(byte)) != char32_t(c))
            ++byte;
        bytes += char(byte);
    }
    return bytes;
}

// Which encoding a book's first bytes say: clear cases either way, and what must stay unsaid.
TEST(EncodingGuess, Cases) {
    const std::string text = "Полевой журнал: ход N 12, объект Северный карьер\r\n"
                             "1|Ст1|00100|#45°30`15\"|1520|512340250|6421875500|152430|\r\n";
    const std::string box = "┌────┬───┐\r\n│ ab │ cd │\r\n└────┴───┘\r\n";
    const std::optional<TextEncoding> none;
    const struct {
        const char* name;
        std::string bytes;
        bool cut;
        std::optional<TextEncoding> expected;
    } cases[] = {
        {"Cp866", Cp866(text), false, TextEncoding::Cp866},
        {"Cp1251", Cp1251(text), false, TextEncoding::Cp1251},
        {"Utf8", text, false, TextEncoding::Utf8},
        {"Utf8CutByTheHead", text.substr(0, text.find('\xB0')), true, TextEncoding::Utf8},
        {"Utf8UnfinishedAtTheEnd", text.substr(0, text.find('\xB0')), false, none},
        {"Utf8ByteOrderMark",
         "\xEF\xBB\xBF"
         "1|A|00011|a|1|2|3|4|\r\n",
         false, TextEncoding::Utf8},
        {"Ascii", "1|A|00011|a|1|2|3|4|\r\n", false, none},
        {"FewLetters", Cp1251("1|Ст1|00011||1|2|3|4|\r\n"), false, none},
        // Box drawing in code page 866 reads as capitals in code page 1251.
        {"Cp866BoxDrawing", Cp866(box), false, none},
        {"Utf16", Utf16(text, false, false), false, none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuessEncoding(c.bytes, c.cut), c.expected) << c.name;
}

// Converted byte by byte: a UTF-8 sequence cut between chunks, the byte-order mark dropped, what
// code page 866 has none for as '?', each noted once.
TEST(EncodingGuess, ConversionToCp866) {
    const std::string utf8 = "\xEF\xBB\xBFСт1 5€ 2€ \xFF°\r\n";
    Cp866Conversion conversion(TextEncoding::Utf8);
    std::string out;
    for (const char c : utf8)
        conversion.Convert(&c, 1, out);
    conversion.Finish(out);
    EXPECT_EQ(out, Cp866("Ст1 5? 2? ?°\r\n"));
    EXPECT_EQ(conversion.Lost(), (std::vector<char32_t>{0x20AC, 0xFFFD}));
    EXPECT_EQ(conversion.LostCount(), 3u);
    EXPECT_EQ(CharacterName(0x20AC), "€ (U+20AC)");
}

} // namespace
} // namespace mv72::host
