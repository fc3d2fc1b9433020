// The reference host's settings file: what it reads and reports, and that saves neither lose an
// edit made at the same time, nor show a reader half a file, nor leave files behind.
#include "settings/SettingsFile.h"

#include "Host.h"
#include "failure/Failure.h"
#include "kit/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace mv72::host {
namespace {

using namespace std::string_literals;
using Values = std::map<std::string, std::string>;

// What the call's Failure says; empty when it throws none.
template <class Call> std::string Refusal(Call&& call) {
    // Only Failure is caught. Any other exception passes through and fails the test, so refusals
    // must arrive as Failure to be compared.
    try {
        call();
        return {};
    } catch (const Failure& failure) {
        return failure.what();
    }
}

// Save is given one key's UTF-8 name, and the edit cases expect only that key's line to change. A
// value set with WriteInt but not named in a Save stays out of the file.
std::string SaveRefusal(SettingsFile& file, const std::string& key) {
    return Refusal([&] { file.Save(key); });
}

// Names are collected into a set, so order does not matter. The tests use it to show that nothing
// but the settings file and its lock file is left in the folder.
std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().u8string());
    return names;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    Values values;
    std::vector<std::string> problems; // each the end of one reported problem, in order
};

class Reading : public ::testing::TestWithParam<ReadCase> {};

// Each case writes its bytes as a file, loads it without editing, and checks both the values kept
// and the problems reported, in order.
TEST_P(Reading, ValuesAndProblems) {
    const ReadCase& c = GetParam();
    test::TempDir dir;
    const std::filesystem::path path = dir.Write("settings.ini", c.bytes);
    std::vector<std::string> problems;
    SettingsFile file = SettingsFile::Load(path, problems);
    EXPECT_EQ(file.Values(), c.values);
    ASSERT_EQ(problems.size(), c.problems.size()) << ::testing::PrintToString(problems);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const std::string& expected = c.problems[i];
        // Every problem begins with the file's path, so only its tail is compared with the case.
        // When a problem is shorter than the expected tail, the min makes substr take the whole
        // problem, and the comparison fails instead of throwing.
        EXPECT_EQ(problems[i].find("settings file " + path.u8string() + ", "), 0u) << problems[i];
        EXPECT_EQ(
            problems[i].substr(problems[i].size() - std::min(problems[i].size(), expected.size())),
            expected);
    }
}

// An unknown or wrongly cased key is kept in Values with a problem. A line that is not KEY=NUMBER,
// a number too large, or text that is not UTF-8 empties the values, so the defaults apply. A
// repeated key keeps its last value and names the line that gave it before. A byte-order mark is
// skipped only at the very start; later it becomes part of the key.
INSTANTIATE_TEST_SUITE_P(
    Files, Reading,
    ::testing::Values(
        ReadCase{"Plain",
                 "# comment\nCodeStartPos=5\r\n  vAnglvDist = 1 \n\n",
                 {{"CodeStartPos", "5"}, {"vAnglvDist", "1"}},
                 {}},
        ReadCase{"ByteOrderMark",
                 "\xEF\xBB\xBF"
                 "CodeStartPos=5\r\nvAnglvDist=1\r\n",
                 {{"CodeStartPos", "5"}, {"vAnglvDist", "1"}},
                 {}},
        ReadCase{"ByteOrderMarkBeforeComment",
                 "\xEF\xBB\xBF# settings\nvAnglvDist=1\n",
                 {{"vAnglvDist", "1"}},
                 {}},
        ReadCase{"OnlyByteOrderMark", "\xEF\xBB\xBF", {}, {}},
        ReadCase{"KeyInAnotherCase",
                 "\xEF\xBB\xBF"
                 "codestartpos=5\nVANGLVDIST=1\n",
                 {{"codestartpos", "5"}, {"VANGLVDIST", "1"}},
                 {"line 1: unknown key codestartpos (keys are case-sensitive: CodeStartPos); "
                  "it is not used",
                  "line 2: unknown key VANGLVDIST (keys are case-sensitive: vAnglvDist); it is "
                  "not used"}},
        ReadCase{"UnknownKey",
                 "CodeStartPos=5\n# colour\nColour=3\n",
                 {{"CodeStartPos", "5"}, {"Colour", "3"}},
                 {"line 3: unknown key Colour (the keys are CodeStartPos, vAnglvDist); it is not "
                  "used"}},
        ReadCase{"MarkOnlyAtTheStart",
                 "CodeStartPos=5\n\xEF\xBB\xBFvAnglvDist=1\n",
                 {{"CodeStartPos", "5"}, {"\xEF\xBB\xBFvAnglvDist", "1"}},
                 {"(the keys are CodeStartPos, vAnglvDist); it is not used"}},
        ReadCase{"NotANumber",
                 "CodeStartPos=five\n",
                 {},
                 {"line 1: expected KEY=NUMBER; the defaults apply"}},
        ReadCase{
            "NoKey", "vAnglvDist=1\n=5\n", {}, {"line 2: expected KEY=NUMBER; the defaults apply"}},
        ReadCase{"KeyGivenAgain",
                 "CodeStartPos=5\nvAnglvDist=1\nCodeStartPos=6\n\nCodeStartPos = 7\n",
                 {{"CodeStartPos", "7"}, {"vAnglvDist", "1"}},
                 {"line 3: CodeStartPos is given again (earlier on line 1); the last one applies",
                  "line 5: CodeStartPos is given again (earlier on line 3); the last one "
                  "applies"}},
        ReadCase{"UnknownThenMalformed",
                 "Colour=3\nCodeStartPos\n",
                 {},
                 {"line 1: unknown key Colour (the keys are CodeStartPos, vAnglvDist); it is not "
                  "used",
                  "line 2: expected KEY=NUMBER; the defaults apply"}},
        ReadCase{"CommentAfterValues",
                 "CodeStartPos=8 # my column\nvAnglvDist = 1#mode\n",
                 {{"CodeStartPos", "8"}, {"vAnglvDist", "1"}},
                 {}},
        ReadCase{"CommentInAnotherEncoding", // code page 1251: kept, not read
                 "# \xCF\xEE\xE7\xE8\xF6\xE8\xFF\nCodeStartPos=8 # \xEA\xEE\xE4\n",
                 {{"CodeStartPos", "8"}},
                 {}},
        ReadCase{"NumberTooLarge",
                 "CodeStartPos=99999999999\n",
                 {},
                 {"line 1: expected KEY=NUMBER; the defaults apply"}},
        ReadCase{"NotUtf8",
                 "CodeStartPos=8\nvAnglvDist\xA0=1\n",
                 {},
                 {"line 2: not UTF-8 text; the defaults apply"}},
        ReadCase{"Utf16",
                 "\xFF\xFE"
                 "C\0=\0"
                 "5\0\r\0\n\0"s,
                 {},
                 {"line 1: not UTF-8 text; the defaults apply"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An edit as `settings set` makes it: the plug-in saves both settings, the edited one is
// written. Only its value changes; a file not read whole is refused and stays as it was.
struct EditCase {
    const char* name;
    std::optional<std::string> before; // none: no file yet
    const wchar_t* key;                // the edited one; the plug-in saves the other as 22 or 0
    int value;
    std::string after;        // the file after the save
    std::string refusal = {}; // the end of Save's error; empty when it saves
};

class Editing : public ::testing::TestWithParam<EditCase> {};

// Both WriteInt calls run for every case, as the plug-in saves both settings. Save names only
// c.key, and the expected file shows that the other value, 22 or 0, never reaches it.
TEST_P(Editing, OnlyTheEditedValueChanges) {
    const EditCase& c = GetParam();
    test::TempDir dir;
    const std::filesystem::path path =
        c.before ? dir.Write("settings.ini", *c.before) : dir.Path() / "settings.ini";
    std::vector<std::string> problems;
    // Problems are collected but not checked here. A file that could not be read whole still
    // loads, and then its Save is refused and the file is left untouched.
    SettingsFile file = SettingsFile::LoadForEdit(path, problems);
    file.WriteInt(L"CodeStartPos", std::wstring_view(c.key) == L"CodeStartPos" ? c.value : 22);
    file.WriteInt(L"vAnglvDist", std::wstring_view(c.key) == L"vAnglvDist" ? c.value : 0);
    const std::string error = SaveRefusal(file, Utf8(c.key));
    EXPECT_EQ(error.empty(), c.refusal.empty()) << error;
    EXPECT_EQ(test::Contents(path), c.after);
    if (!c.refusal.empty()) {
        EXPECT_EQ(error, "settings file " + path.u8string() + ", " + c.refusal);
        // CheckSavable must give exactly the refusal Save gave, without any save being made.
        EXPECT_EQ(Refusal([&] { file.CheckSavable(); }), error);
    }
}

// An edit keeps comments, spacing, order, CRLF endings, unknown keys and bytes in another
// encoding. Only the last line of a repeated key changes. A missing key is appended with the
// file's own line ending, after adding one to a last line that lacked it. A new or empty file
// starts with a header comment.
INSTANTIATE_TEST_SUITE_P(
    Files, Editing,
    ::testing::Values(
        EditCase{"CommentAfterAnotherValue", "CodeStartPos=8 # my column\nvAnglvDist=1\n",
                 L"vAnglvDist", 0, "CodeStartPos=8 # my column\nvAnglvDist=0\n"},
        EditCase{"CommentsAndBlankLinesStay", "# mine\n\n  CodeStartPos = 8  # column\n\n# end\n",
                 L"CodeStartPos", 12, "# mine\n\n  CodeStartPos = 12  # column\n\n# end\n"},
        EditCase{"OrderStays", "vAnglvDist=1\nCodeStartPos=8\n", L"vAnglvDist", 0,
                 "vAnglvDist=0\nCodeStartPos=8\n"},
        EditCase{"AppendedWhenMissing", "# mine\nvAnglvDist=1\n", L"CodeStartPos", 7,
                 "# mine\nvAnglvDist=1\nCodeStartPos=7\n"},
        EditCase{"AppendedAfterALastLineWithoutEnding", "vAnglvDist=1 # mode", L"CodeStartPos", 7,
                 "vAnglvDist=1 # mode\nCodeStartPos=7\n"},
        EditCase{"CrLfStays", "CodeStartPos=8\r\n# mine\r\n", L"CodeStartPos", 9,
                 "CodeStartPos=9\r\n# mine\r\n"},
        EditCase{"AppendedInCrLf",
                 "\xEF\xBB\xBF"
                 "CodeStartPos=8\r\n",
                 L"vAnglvDist", 1,
                 "\xEF\xBB\xBF"
                 "CodeStartPos=8\r\nvAnglvDist=1\r\n"},
        EditCase{"UnknownKeyAndOtherEncodingStay", "Colour=3\n# \xCF\xEE\xE7\nCodeStartPos=8\n",
                 L"CodeStartPos", 9, "Colour=3\n# \xCF\xEE\xE7\nCodeStartPos=9\n"},
        EditCase{"KeyGivenAgainTheLastChanges", "CodeStartPos=5\nCodeStartPos=6\n", L"CodeStartPos",
                 7, "CodeStartPos=5\nCodeStartPos=7\n"},
        EditCase{"NoFileYet", std::nullopt, L"CodeStartPos", 7,
                 "# MV72 plug-in settings\nCodeStartPos=7\n"},
        EditCase{"EmptyFile", "", L"vAnglvDist", 1, "# MV72 plug-in settings\nvAnglvDist=1\n"},
        EditCase{"LineNotKeyAndNumber", "CodeStartPos=8 # my column\nvAnglvDist=one\n",
                 L"vAnglvDist", 1, "CodeStartPos=8 # my column\nvAnglvDist=one\n",
                 "line 2: expected KEY=NUMBER; the file is left as it was, since it could not be "
                 "read whole"},
        EditCase{"NumberTooLarge", "CodeStartPos=99999999999\n", L"vAnglvDist", 1,
                 "CodeStartPos=99999999999\n",
                 "line 1: expected KEY=NUMBER; the file is left as it was, since it could not be "
                 "read whole"},
        EditCase{"Utf16",
                 "\xFF\xFE"
                 "C\0=\0"
                 "5\0"s,
                 L"CodeStartPos", 7,
                 "\xFF\xFE"
                 "C\0=\0"
                 "5\0"s,
                 "line 1: not UTF-8 text; the file is left as it was, since it could not be read "
                 "whole"}),
    [](const auto& info) { return std::string(info.param.name); });

// Saves one after another from one load keep each other's values.
TEST(SettingsFile, SaveKeepsEveryValueAndTheLoadReadsThem) {
    test::TempDir dir;
    // The folder in the path does not exist yet, and the first save has to make it.
    const std::filesystem::path path = dir.Path() / "new folder" / "settings.ini";
    std::vector<std::string> problems;
    {
        SettingsFile file = SettingsFile::LoadForEdit(path, problems);
        file.WriteInt(L"CodeStartPos", 7);
        file.WriteInt(L"vAnglvDist", 1);
        // Three saves come from one loaded file. The second keeps the line the first wrote, and
        // the third rewrites vAnglvDist in place. So the file lists the keys in the order they
        // were first saved, vAnglvDist before CodeStartPos.
        ASSERT_EQ(SaveRefusal(file, "vAnglvDist"), "");
        ASSERT_EQ(SaveRefusal(file, "CodeStartPos"), "");
        file.WriteInt(L"vAnglvDist", 0);
        ASSERT_EQ(SaveRefusal(file, "vAnglvDist"), "");
    }
    EXPECT_EQ(test::Contents(path), "# MV72 plug-in settings\nvAnglvDist=0\nCodeStartPos=7\n");
    const SettingsFile read = SettingsFile::Load(path, problems);
    EXPECT_EQ(read.Values(), (Values{{"CodeStartPos", "7"}, {"vAnglvDist", "0"}}));
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    // The lock file made for editing stays beside the settings file once the saves are done; no
    // other file does.
    EXPECT_EQ(FilesIn(path.parent_path()),
              (std::set<std::string>{"settings.ini", "settings.ini.lock"}));
}

// Only editors make the lock file; a reader takes the lock when an editor has made it.
TEST(SettingsFile, AReaderCreatesNoFile) {
    // The lock file may or may not already be there: neither case may change the folder.
    for (const bool lockFileThere : {false, true}) {
        test::TempDir dir;
        const std::filesystem::path path = dir.Write("settings.ini", "CodeStartPos=5\n");
        std::set<std::string> expected{"settings.ini"};
        if (lockFileThere) {
            dir.Write("settings.ini.lock", "");
            expected.insert("settings.ini.lock");
        }
        std::vector<std::string> problems;
        EXPECT_EQ(SettingsFile::Load(path, problems).Values(), (Values{{"CodeStartPos", "5"}}));
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        EXPECT_EQ(FilesIn(dir.Path()), expected) << "lock file there: " << lockFileThere;
    }
}

// A read-only file would be replaced by a writable one: write protection is kept instead.
TEST(SettingsFile, AReadOnlyFileIsNotReplaced) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path path = dir.Write("settings.ini", "CodeStartPos=5\n");
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // With no write bit for anyone, the file counts as read-only for Save.
    fs::permissions(path, readOnly);
    std::vector<std::string> problems;
    SettingsFile file = SettingsFile::LoadForEdit(path, problems);
    file.WriteInt(L"CodeStartPos", 6);
    const std::string error = SaveRefusal(file, "CodeStartPos");
    // The permissions are read before they are changed below, so they show what Save left.
    const fs::perms after = fs::status(path).permissions();
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add); // to be removed

    EXPECT_EQ(error, "cannot write settings file " + path.u8string() + ": it is read-only");
    EXPECT_EQ(test::Contents(path), "CodeStartPos=5\n");
    // Save must not have replaced the file with a writable copy: the permission bits are exactly
    // the read-only ones set above.
    EXPECT_EQ(after & fs::perms::all, readOnly);
    // The editor's lock file is there even though the save was refused.
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"settings.ini", "settings.ini.lock"}));
}

TEST(SettingsFile, OnlyAFileLoadedForEditIsSaved) {
    test::TempDir dir;
    const std::filesystem::path path = dir.Write("settings.ini", "CodeStartPos=5\n");
    std::vector<std::string> problems;
    SettingsFile file = SettingsFile::Load(path, problems);
    file.WriteInt(L"CodeStartPos", 6);
    const std::string error = SaveRefusal(file, "CodeStartPos");
    // A file opened with Load is refused at Save, and its contents stay as they were.
    EXPECT_NE(error.find("not loaded for editing"), std::string::npos) << error;
    EXPECT_EQ(test::Contents(path), "CodeStartPos=5\n");
}

// A folder in the file's place is not replaced by a file: one there when the edit reads is not
// read, and one that comes between the read and the save fails the replacement.
TEST(SettingsFile, AFailedReplacementLeavesNoFileBehind) {
    // With true, the folder is already in the file's place when LoadForEdit reads. With false, it
    // appears between the load and the save.
    for (const bool folderWhenRead : {true, false}) {
        test::TempDir dir;
        const std::filesystem::path path = dir.Path() / "settings.ini";
        const auto makeFolder = [&] {
            std::filesystem::create_directory(path);
            dir.Write("settings.ini/inside", "");
        };
        if (folderWhenRead)
            makeFolder();
        std::vector<std::string> problems;
        SettingsFile file = SettingsFile::LoadForEdit(path, problems);
        if (!folderWhenRead)
            makeFolder();
        file.WriteInt(L"CodeStartPos", 6);
        const std::string error = SaveRefusal(file, "CodeStartPos");
        // The two timings fail differently: a folder there at the load is refused as unreadable,
        // and one that appears later fails the write.
        EXPECT_EQ(error.find(folderWhenRead
                                 ? "settings file " + path.u8string() + ": it cannot be read; "
                                 : "cannot write settings file " + path.u8string() + ": "),
                  0u)
            << error;
        // Either way the folder still stands as settings.ini and no temporary file is left; the
        // lock file remains.
        EXPECT_EQ(FilesIn(dir.Path()),
                  (std::set<std::string>{"settings.ini", "settings.ini.lock"}));
    }
}

TEST(SettingsFile, ASaveRemovesWhatAKilledSaveLeft) {
    test::TempDir dir;
    const std::filesystem::path path = dir.Write("settings.ini", "CodeStartPos=5\n");
    // A file of the form settings.ini.<numbers>.tmp is one a killed save would leave, and the next
    // save removes it. settings.ini.notes shares the prefix but not that form, and must survive.
    dir.Write("settings.ini.12345-0.tmp", "");
    dir.Write("settings.ini.notes", "not ours");
    std::vector<std::string> problems;
    SettingsFile file = SettingsFile::LoadForEdit(path, problems);
    // The save succeeds even though no value was changed with WriteInt.
    ASSERT_EQ(SaveRefusal(file, "CodeStartPos"), "");
    EXPECT_EQ(FilesIn(dir.Path()),
              (std::set<std::string>{"settings.ini", "settings.ini.lock", "settings.ini.notes"}));
}

#ifndef _WIN32
// A full disk, as far as this process can tell: no byte may be written to any file.
TEST(SettingsFile, AFailedWriteKeepsTheOldFileAndLeavesNoFileBehind) {
    test::TempDir dir;
    const std::filesystem::path path = dir.Write("settings.ini", "CodeStartPos=5\n");
    std::vector<std::string> problems;
    SettingsFile file = SettingsFile::LoadForEdit(path, problems);
    file.WriteInt(L"CodeStartPos", 6);

    // A file-size limit of 0 makes every write that would grow a file fail. Ignoring SIGXFSZ turns
    // that into a write error instead of ending the process.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    const std::string error = SaveRefusal(file, "CodeStartPos");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // The old contents must be intact and the partly written temporary file gone, leaving only the
    // settings and lock files.
    EXPECT_EQ(test::Contents(path), "CodeStartPos=5\n");
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"settings.ini", "settings.ini.lock"}));
}
#endif

// Two editors count up one setting at once while a reader reads: every count survives, and the
// reader always finds a whole file.
TEST(SettingsFile, EditsAtOnceLoseNothingAndReadersSeeWholeFiles) {
    test::TempDir dir;
    const std::filesystem::path path = dir.Write("settings.ini", "CodeStartPos=0\nvAnglvDist=0\n");
    constexpr int kRounds = 40;
    // editing counts the editors still running, and the reader loop stops once it reaches 0. The
    // counters are atomic because all three threads touch them.
    std::atomic<int> editing{2};
    std::atomic<int> failedSaves{0}, badReads{0}, reads{0};

    const auto edit = [&] {
        for (int round = 0; round < kRounds; ++round) {
            std::vector<std::string> problems;
            SettingsFile file = SettingsFile::LoadForEdit(path, problems);
            // Each round loads, adds one and saves. The final check expects 2 * kRounds, which
            // holds only if no two of these load-add-save sequences overlap. A missing key would
            // read as -1000 and throw the count off.
            file.WriteInt(L"CodeStartPos", file.ReadInt(L"CodeStartPos", -1000) + 1);
            // A problem in the load counts as a failure too, since it would mean an editor read a
            // partial file.
            if (!problems.empty() || !SaveRefusal(file, "CodeStartPos").empty())
                ++failedSaves;
        }
        --editing;
    };
    std::thread first(edit), second(edit);
    // reads == 0 keeps the loop going until at least one read has happened, even if both editors
    // finish first.
    while (editing > 0 || reads == 0) {
        std::vector<std::string> problems;
        const SettingsFile file = SettingsFile::Load(path, problems);
        // A reader that caught a half-written file would see a problem, or fewer than the two
        // values.
        if (!problems.empty() || file.Values().size() != 2)
            ++badReads;
        ++reads;
    }
    first.join();
    second.join();

    EXPECT_EQ(failedSaves, 0);
    EXPECT_EQ(badReads, 0) << "of " << reads << " reads";
    std::vector<std::string> problems;
    EXPECT_EQ(SettingsFile::Load(path, problems).Values(),
              (Values{{"CodeStartPos", std::to_string(2 * kRounds)}, {"vAnglvDist", "0"}}));
    // No temporary file from any of the 80 saves may remain.
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"settings.ini", "settings.ini.lock"}));
}

} // namespace
} // namespace mv72::host
