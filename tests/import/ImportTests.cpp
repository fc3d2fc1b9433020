// Importing files through the built library: reading, decoding, line and progress reports,
// the two file messages, and failures.
#include "Host.h"
#include "kit/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mv72::test {
namespace {

using Calls = std::vector<std::string>;

const std::string kCannotOpen = "ReportError(Ошибка при открытии файла)";
const std::string kUnknownFormat = "ReportError(Неизвестный формат файла)";

std::string Station(const std::string& name) {
    return "S|" + name + "|00000||||||";
}

TEST(ImportFile, MissingFileReportsMessage101AndNothingElse) {
    TempDir dir;
    const std::wstring path = WidePath(dir.Path() / "missing.txt");
    auto plugin = NewPlugin();
    FileList files({path});
    RecordingTarget target;
    plugin->Import(&files, &target);
    EXPECT_EQ(target.calls, (Calls{"BeginFile(" + Utf8(path) + ")", kCannotOpen}));
    EXPECT_EQ(target.converters->created, 0);
}

TEST(ImportFile, EmptyFileIsAnUnknownFormat) {
    const auto target = ImportBytes("");
    EXPECT_EQ(
        Calls(target->calls.begin() + 1, target->calls.end()),
        (Calls{"GetConverterFactory", "SetProgress(100)", "SetCurrentLine(-1)", kUnknownFormat}));
    EXPECT_EQ(target->converters->events, (Calls{"GetAngleConverter(1)", "GetDistanceConverter(0)",
                                                 "Release d0", "Release a1", "Release factory"}));
    EXPECT_EQ(target->converters->live, 0);
}

TEST(ImportFile, LinesAreReportedBeforeParsingAndProgressAfter) {
    const auto target = ImportBytes(FieldBook({Station("A"), Station("B"), Station("C")}));
    EXPECT_EQ(Calls(target->calls.begin() + 1, target->calls.end()),
              (Calls{"GetConverterFactory", "SetCurrentLine(0)", "BeginStation(A)",
                     "SetProgress(33.333332)", "SetCurrentLine(1)", "BeginStation(B)",
                     "SetProgress(66.666664)", "SetCurrentLine(2)", "BeginStation(C)",
                     "SetProgress(100)", "SetProgress(100)"}));
}

TEST(ImportFile, NonRecordLinesAreReportedThenUnknownFormat) {
    const auto target = ImportBytes("header\r\nfooter");
    EXPECT_EQ(
        Calls(target->calls.begin() + 2, target->calls.end()),
        (Calls{"SetCurrentLine(0)", "SetProgress(50)", "SetCurrentLine(1)", "SetProgress(100)",
               "SetProgress(100)", "SetCurrentLine(-1)", kUnknownFormat}));
}

struct ReadingCase {
    const char* name;
    std::string bytes;
    int lines;  // lines handed to the parser
    Calls data; // what the records delivered
};

class Reading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(Reading, TextModeRules) {
    const ReadingCase& c = GetParam();
    const auto target = ImportBytes(c.bytes);
    int lines = 0;
    for (const std::string& call : target->calls)
        lines += call.rfind("SetCurrentLine(", 0) == 0 && call != "SetCurrentLine(-1)";
    EXPECT_EQ(lines, c.lines);
    Calls data = target->Data();
    EXPECT_EQ(data, c.data);
}

const std::string S = "S|A|00000||||||";
const std::string T = "S|B|00000||||||";

INSTANTIATE_TEST_SUITE_P(
    Bytes, Reading,
    ::testing::Values(
        ReadingCase{"CrLf", S + "\r\n" + T + "\r\n", 2, {"BeginStation(A)", "BeginStation(B)"}},
        ReadingCase{"LastLineWithoutLf", S + "\n" + T, 2, {"BeginStation(A)", "BeginStation(B)"}},
        ReadingCase{
            "EmptyLineInBetween", S + "\n\n" + T + "\n", 3, {"BeginStation(A)", "BeginStation(B)"}},
        ReadingCase{"LoneCrStaysInTheLine", "S|A\rB|00000||||||\r\n", 1, {"BeginStation(A\rB)"}},
        ReadingCase{"CtrlZEndsTheInput",
                    S + "\r\n" +
                        "S|B|0\x1A"
                        "0000||||||\r\n" +
                        T,
                    2,
                    {"BeginStation(A)"}},
        ReadingCase{"NulEndsItsLine",
                    std::string("S|A\0B|00000||||||\r\n", 19) + T,
                    2,
                    {"BeginStation(B)"}},
        ReadingCase{"LineOfNulsBetweenRecords",
                    S + "\r\n" + std::string(1 << 20, '\0') + "\r\n" + T,
                    3,
                    {"BeginStation(A)", "BeginStation(B)"}},
        ReadingCase{"NulAfterARecord",
                    std::string("S|A|00000||||||\0|x|y\r\n", 22),
                    1,
                    {"BeginStation(A)"}},
        ReadingCase{"Cp866NamesAndDegreeSign",
                    Cp866("S|Пункт Ёж|00000|#12°30||||||\r\n"),
                    1,
                    {"BeginStation(Пункт Ёж)", "SelectPoint(Пункт Ёж_азимут)",
                     "AddAzimuth(Пункт Ёж, Пункт Ёж_азимут)", "SetAzimuth(12.3)",
                     "SelectPoint(Пункт Ёж)", "GetExtension(1)", "SetNote(#12°30)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImportFile, DegreeSignDecodesFromByteF8) {
    const auto target = ImportBytes("P|T|20000|||12\xF8"
                                    "30|||\r\n");
    EXPECT_EQ(target->Data(), (Calls{"BeginObservation(T)", "SetHorizontalAngle(12.3)"}));
}

TEST(ImportFile, UnopenableFileThenGoodFile) {
    TempDir dir;
    const auto good = dir.Write("good.txt", FieldBook({Station("A")}));
    const std::wstring missing = WidePath(dir.Path() / "missing.txt");
    auto plugin = NewPlugin();
    FileList files({missing, WidePath(good)});
    RecordingTarget target;
    plugin->Import(&files, &target);
    EXPECT_EQ(target.calls, (Calls{"BeginFile(" + Utf8(missing) + ")", kCannotOpen,
                                   "BeginFile(" + good.u8string() + ")", "GetConverterFactory",
                                   "SetCurrentLine(0)", "BeginStation(A)", "SetProgress(100)",
                                   "SetProgress(100)"}));
}

// A folder opens on some systems but cannot be read; either way it is not imported as an
// empty file.
TEST(ImportFile, UnreadablePathReportsMessage101) {
    TempDir dir;
    auto plugin = NewPlugin();
    FileList files({WidePath(dir.Path()), L""});
    RecordingTarget target;
    plugin->Import(&files, &target);
    EXPECT_EQ(target.calls, (Calls{"BeginFile(" + dir.Path().u8string() + ")", kCannotOpen,
                                   "BeginFile()", kCannotOpen}));
    EXPECT_EQ(target.converters->created, 0);
}

TEST(ImportFile, NonAsciiPathOpens) {
    TempDir dir;
    const auto path = dir.Write("полевой журнал №1.txt", FieldBook({Station("A")}));
    auto plugin = NewPlugin();
    FileList files({WidePath(path)});
    RecordingTarget target;
    plugin->Import(&files, &target);
    EXPECT_EQ(target.Data(), (Calls{"BeginStation(A)"}));
    EXPECT_EQ(target.calls.front(), "BeginFile(" + path.u8string() + ")");
}

// A target that shortens the file it imports when a given call comes: the file changes between
// the reading that counts its lines and the one that parses them, or while it is parsed.
class ShorteningTarget : public RecordingTarget {
public:
    ShorteningTarget(std::filesystem::path path, int line, std::uintmax_t size)
        : m_path(std::move(path)), m_line(line), m_size(size) {}
    Plugin::IConverterFactory* GetConverterFactory() override {
        if (m_line < 0)
            std::filesystem::resize_file(m_path, m_size);
        return RecordingTarget::GetConverterFactory();
    }
    void SetCurrentLine(int line) override {
        if (line == m_line)
            std::filesystem::resize_file(m_path, m_size);
        RecordingTarget::SetCurrentLine(line);
    }

private:
    std::filesystem::path m_path;
    int m_line;
    std::uintmax_t m_size;
};

struct ShortenedCase {
    const char* name;
    int line;           // shortened when this line is reported; -1: before the first
    std::uintmax_t cut; // bytes kept
    int delivered;      // lines parsed before the message
};

class Shortened : public ::testing::TestWithParam<ShortenedCase> {};

// Lines of 22 bytes, enough for three windows of reading. The lines read before the file
// failed are delivered, then message 101 for the file as a whole; no final progress, no line
// twice, and the next file goes on.
TEST_P(Shortened, LinesReadStandThenMessage101) {
    const ShortenedCase& c = GetParam();
    TempDir dir;
    std::string book;
    for (int i = 0; i < 150000; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "S|%06d|00000||||||\r\n", i);
        book += line;
    }
    const auto path = dir.Write("book.txt", book);
    const auto good = dir.Write("good.txt", FieldBook({Station("A")}));
    auto plugin = NewPlugin();
    FileList files({WidePath(path), WidePath(good)});
    ShorteningTarget target(path, c.line, c.cut);
    plugin->Import(&files, &target);
    Calls want;
    for (int i = 0; i < c.delivered; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "BeginStation(%06d)", i);
        want.emplace_back(name);
    }
    want.insert(want.end(), {kCannotOpen, "BeginStation(A)"});
    EXPECT_EQ(target.Data(), want);
    const auto failed = std::find(target.calls.begin(), target.calls.end(), kCannotOpen);
    ASSERT_NE(failed, target.calls.end());
    EXPECT_EQ(failed[-1], "SetCurrentLine(-1)");
    EXPECT_EQ(failed[1], "BeginFile(" + good.u8string() + ")");
    EXPECT_EQ(std::count(target.calls.begin(), failed, "SetProgress(100)"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Shortened,
    ::testing::Values(ShortenedCase{"Emptied", -1, 0, 0},
                      ShortenedCase{"AtALineEnd", -1, 22 * 10, 10},
                      ShortenedCase{"InALine", -1, 22 * 10 + 5, 10},
                      ShortenedCase{"InTheLastLine", -1, 22 * 150000 - 3, 149999},
                      ShortenedCase{"WhileParsing", 10, 3 * 1024 * 1024 + 35, 142989}),
    [](const auto& info) { return std::string(info.param.name); });

#if !defined(_WIN32)
// A pipe that no program writes reads as an empty file at once, as on Windows.
TEST(ImportFile, PipeWithoutWriterIsAnEmptyFile) {
    TempDir dir;
    const auto pipe = dir.Path() / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto plugin = NewPlugin();
    FileList files({WidePath(pipe)});
    RecordingTarget target;
    plugin->Import(&files, &target);
    EXPECT_EQ(target.Data(), (Calls{kUnknownFormat}));
}

// The address space the process has mapped, in bytes.
std::uintmax_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uintmax_t pages = 0;
    statm >> pages;
    return pages * std::uintmax_t(::sysconf(_SC_PAGESIZE));
}

// Memory is reserved for what lines decode to, not for their bytes: a line of NUL bytes (what
// a crash can leave in a file written in place) costs no more than the file's own bytes. The
// import runs in a child process whose address space takes the file and as much again; the
// line's bytes in wide characters would not fit, and would give message 101.
TEST(ImportFile, LineOfNulBytesNeedsNoRoomBeyondTheFile) {
    constexpr std::uintmax_t kNulBytes = 64 << 20;
    TempDir dir;
    const auto path = dir.Write("crashed.txt", "");
    std::filesystem::resize_file(path, kNulBytes); // sparse: no disk space
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "\r\n" << FieldBook({Station("A"), Station("B")});
    }
    auto plugin = NewPlugin();
    EXPECT_EXIT(
        {
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = std::min<rlim_t>(MappedBytes() + 2 * kNulBytes, limit.rlim_max);
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                std::_Exit(2);
            FileList files({WidePath(path)});
            RecordingTarget target;
            plugin->Import(&files, &target);
            const Calls data = target.Data();
            for (const std::string& call : data)
                std::fprintf(stderr, "%s\n", call.c_str());
            std::_Exit(data == Calls{"BeginStation(A)", "BeginStation(B)"} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A line whose decoded text does not fit in the memory the process can give it is reported
// like an unreadable file, and the next file goes on. The import runs in a child process whose
// address space takes the line's bytes but not its wide characters.
TEST(ImportFile, LineTooLongForMemoryReportsMessage101AndTheNextGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator ends the process where memory runs out";
#endif
    constexpr std::size_t kLine = 32 << 20;
    TempDir dir;
    const auto path = dir.Write("long.txt", "S|" + std::string(kLine, 'x') + "|00000||||||\r\n");
    const auto good = dir.Write("good.txt", FieldBook({Station("A")}));
    auto plugin = NewPlugin();
    EXPECT_EXIT(
        {
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = std::min<rlim_t>(MappedBytes() + 3 * kLine, limit.rlim_max);
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                std::_Exit(2);
            FileList files({WidePath(path), WidePath(good)});
            RecordingTarget target;
            plugin->Import(&files, &target);
            const Calls want({"BeginFile(" + path.u8string() + ")", kCannotOpen,
                              "BeginFile(" + good.u8string() + ")"});
            for (const std::string& call : target.calls)
                std::fprintf(stderr, "%s\n", call.c_str());
            std::_Exit(Calls(target.calls.begin(), target.calls.begin() + 3) == want &&
                               target.Data() == Calls({kCannotOpen, "BeginStation(A)"})
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

struct FileNameCase {
    const char* name;
    std::string bytes; // the name on disk
    std::wstring wide; // the name a host hands over
    bool opens;
};

class FileNames : public ::testing::TestWithParam<FileNameCase> {};

// Bytes of a name that are not UTF-8 travel as U+DC80 to U+DCFF and open the file.
TEST_P(FileNames, Open) {
    const FileNameCase& c = GetParam();
    TempDir dir;
    const std::filesystem::path path = dir.Path() / c.bytes;
    {
        std::ofstream out(path, std::ios::binary);
        out << FieldBook({Station("A")});
    }
    auto plugin = NewPlugin();
    FileList files({WidePath(dir.Path()) + L"/" + c.wide});
    RecordingTarget target;
    plugin->Import(&files, &target);
    EXPECT_EQ(target.Data(), c.opens ? Calls{"BeginStation(A)"} : Calls{kCannotOpen});
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNames,
    ::testing::Values(FileNameCase{"ByteFF", "book\xFF.txt", L"book\xDCFF.txt", true},
                      FileNameCase{"Byte80", "\x80.txt", L"\xDC80.txt", true},
                      FileNameCase{"Utf8", "\xC3\xBF.txt", L"\u00FF.txt", true},
                      FileNameCase{"OtherSurrogate", "\xED\xA0\x80.txt", L"\xD800.txt", false}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

TEST(ImportFile, SettingsAreReadWhenEachFileBegins) {
    // Kind 3 delivers the reduced distances only in mode 0.
    const std::string line = "P|T|23010||1|2|3|4|5\r\n";
    EXPECT_EQ(ImportBytes(line, {22, 0})->Data().size(), 6u);
    EXPECT_EQ(ImportBytes(line, {22, 1})->Data().size(), 5u);
}

TEST(ImportFile, HostExceptionReachesTheCallerAfterEverythingIsReleased) {
    SKIP_WHERE_HOST_EXCEPTIONS_STOP();
    TempDir dir;
    const auto first = dir.Write("a.txt", FieldBook({"S|A|00000||1|2|3|4|", Station("B")}));
    const auto second = dir.Write("b.txt", FieldBook({Station("C")}));
    auto plugin = NewPlugin();
    FileList files({WidePath(first), WidePath(second)});
    RecordingTarget target;
    target.throwOn = "SetX";
    EXPECT_THROW(plugin->Import(&files, &target), std::runtime_error);
    EXPECT_EQ(target.calls.back(), "SetX(0.002)");
    EXPECT_EQ(target.converters->live, 0);
    EXPECT_EQ(target.converters->events.back(), "Release factory");
}

TEST(ImportFile, ExceptionFromGetConverterFactoryReachesTheCaller) {
    SKIP_WHERE_HOST_EXCEPTIONS_STOP();
    auto target = std::make_unique<RecordingTarget>();
    target->throwOn = "GetConverterFactory";
    EXPECT_THROW(ImportBytes(FieldBook({Station("A")}), {}, std::move(target)), std::runtime_error);
}

} // namespace
} // namespace mv72::test
