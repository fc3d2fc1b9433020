// The reference host's import target: each entry reaches the reports as soon as it is
// complete, with what was refused on its line, and nothing is kept after that.
#include "HostTarget.h"
#include "kit/Text.h"

#include "Plugin/RefPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace mv72::host {
namespace {

// Writes down what reaches a report, in order, as text.
class Log final : public ReportWriter {
public:
    // One string per report call, in call order, compared whole against Case::expected.
    std::vector<std::string> lines;
    void BeginFile(const std::wstring& path) override { lines.push_back("file " + Utf8(path)); }
    void WriteEntry(const Entry& e) override {
        // Entry lines are one-based: SetCurrentLine(0) yields "entry 1".
        std::string line = "entry " + std::to_string(e.line) + " " + KindName(e.kind);
        // Only records carry a name; an entry made for a bare line prints as "line" with no name.
        if (e.IsRecord())
            line += " " + Utf8(e.name);
        // Fields are printed in kOperations order, not in the order they were set. So targetHeight
        // precedes horizontalAngle even when set later.
        for (const Operation& op : kOperations) {
            const Slot& slot = e[op.field];
            if (!slot.present)
                continue;
            line += " ";
            line += op.key;
            line += "=";
            // Text fields print their text, and numbers go through Number.
            line += op.quantity == Quantity::Text ? Utf8(slot.text) : Number(slot.value);
            // A value read by a converter shows that converter's unit name and source text, e.g.
            // "targetHeight=1.52(mm 1520)".
            if (slot.readAs != ReadAs::Unknown)
                line += std::string("(") + ReadAsName(slot.readAs) + " " + Utf8(slot.text) + ")";
        }
        // Each refusal shows whether it was an angle or a distance, the unit number passed to the
        // factory, and the refused text.
        for (const Refusal& r : e.refused)
            line += " refused(" + std::string(r.angle ? "angle " : "distance ") +
                    std::to_string(r.unit) + " " + Utf8(r.text) + ")";
        for (const std::wstring& m : e.messages)
            line += " message(" + Utf8(m) + ")";
        lines.push_back(line);
    }
    void EndFile(const FileSummary& f) override {
        std::string line = "end " + Utf8(f.path) + " " + StatusName(f.status) + " " +
                           std::to_string(f.lines) + " lines " + std::to_string(f.records) +
                           " records " + std::to_string(f.stations) + " stations";
        for (const std::wstring& m : f.messages)
            line += " message(" + Utf8(m) + ")";
        lines.push_back(line);
    }
    void End() override { lines.push_back("done"); }
};

// Converts through the host's own converters, as the plug-in does.
bool Convert(Plugin::IConverterFactory& factory, bool angle, int unit, const wchar_t* text,
             double& value) {
    // A converter is fetched from the factory for each call, by unit number, as the plug-in would
    // do.
    if (angle)
        return Plugin::RefPtr<Plugin::IAngleConverter>::Adopt(factory.GetAngleConverter(unit))
            ->Convert(text, value);
    return Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(factory.GetDistanceConverter(unit))
        ->Convert(text, value);
}

// `name` becomes the test's name through the generator at the end of INSTANTIATE_TEST_SUITE_P, and
// `calls` drives the target for that case.
struct Case {
    const char* name;
    std::function<void(HostTarget&, Plugin::IImportTarget&, Plugin::IConverterFactory&, Log&)>
        calls;
    std::vector<std::string> expected;
};

class Streaming : public ::testing::TestWithParam<Case> {};

// Every case gets a fresh Log and HostTarget and opens book.txt first, so every expected list
// begins with "file book.txt".
TEST_P(Streaming, Entries) {
    Log log;
    HostTarget host({&log});
    // The relay is the IImportTarget the plug-in sees, while HostTarget's own Finish stands for
    // the host ending the import.
    Plugin::IImportTarget& target = host.relay;
    target.BeginFile(L"book.txt");
    auto factory = Plugin::RefPtr<Plugin::IConverterFactory>::Adopt(target.GetConverterFactory());
    GetParam().calls(host, target, *factory.Get(), log);
    EXPECT_EQ(log.lines, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Target, Streaming,
    ::testing::Values(
        Case{"RecordWrittenWhenTheLineChanges",
             [](HostTarget&, Plugin::IImportTarget& t, Plugin::IConverterFactory&, Log& log) {
                 t.SetCurrentLine(0);
                 t.BeginStation(L"A");
                 t.SetX(1.5);
                 log.lines.push_back("line 1 delivered");
                 t.SetCurrentLine(1);
                 log.lines.push_back("line 2 begins");
                 t.SetCurrentLine(2);
             },
             {"file book.txt", "line 1 delivered", "entry 1 station A x=1.5", "line 2 begins"}},
        Case{"SecondRecordOnALineEndsTheFirst",
             [](HostTarget& h, Plugin::IImportTarget& t, Plugin::IConverterFactory&, Log&) {
                 t.SetCurrentLine(4);
                 t.BeginStation(L"A");
                 t.BeginObservation(L"B");
                 t.SetTargetHeight(1.6);
                 h.Finish(false);
             },
             {"file book.txt", "entry 5 station A", "entry 5 observation B targetHeight=1.6",
              "end book.txt imported 5 lines 2 records 1 stations", "done"}},
        Case{"NextFileEndsTheLastRecord",
             [](HostTarget&, Plugin::IImportTarget& t, Plugin::IConverterFactory&, Log&) {
                 t.SetCurrentLine(0);
                 t.BeginObservation(L"P");
                 // Opening the next file writes the pending record and closes book.txt before
                 // "file next.txt".
                 t.BeginFile(L"next.txt");
             },
             {"file book.txt", "entry 1 observation P",
              "end book.txt imported 1 lines 1 records 0 stations", "file next.txt"}},
        Case{"ValuesKeepTheTextTheirConverterRead",
             [](HostTarget&, Plugin::IImportTarget& t, Plugin::IConverterFactory& f, Log&) {
                 t.SetCurrentLine(0);
                 t.BeginObservation(L"P");
                 double v = 0;
                 ASSERT_TRUE(Convert(f, false, 0, L"1520", v));
                 // Dividing by 1000 keeps the pairing with the text "1520" that unit 0 read, so
                 // the slot reports mm 1520.
                 t.SetTargetHeight(v / 1000); // the plug-in's millimetres
                 // Unit 3 reads the text as degrees, minutes and seconds: 123 + 45/60 + 30/3600 =
                 // 123.758333….
                 ASSERT_TRUE(Convert(f, true, 3, L"123.45.30", v));
                 t.SetHorizontalAngle(v);
                 // No conversion came before this value, so it carries no unit or text.
                 t.SetVerticalAngle(90); // no conversion before it
                 t.AddAzimuth(L"P", L"P_az");
                 // Unit 4 reads "100" in gon, which is 90 degrees; AddAzimuth has already named
                 // P_az.
                 ASSERT_TRUE(Convert(f, true, 4, L"100", v));
                 t.SetAzimuth(v);
                 t.SetPointCode(L"K1");
                 t.GetExtension(1)->SetNote(L"n");
                 t.SetCurrentLine(1);
             },
             {"file book.txt", "entry 1 observation P targetHeight=1.52(mm 1520) "
                               "horizontalAngle=123.75833333333334(dms 123.45.30) verticalAngle=90 "
                               "azimuthPoint=P_az azimuth=90(gon 100) code=K1 note=n"}},
        Case{"RefusalsJoinTheirLinesRecord",
             [](HostTarget&, Plugin::IImportTarget& t, Plugin::IConverterFactory& f, Log&) {
                 double v = 0;
                 t.SetCurrentLine(6);
                 // Refused before BeginObservation on the same line, yet it still joins that
                 // line's record, ahead of the later refusal.
                 EXPECT_FALSE(Convert(f, true, 1, L"abc", v)); // before the record begins
                 t.BeginObservation(L"P");
                 EXPECT_FALSE(Convert(f, false, 0, L"12x45", v));
                 t.SetCurrentLine(7);
             },
             {"file book.txt",
              "entry 7 observation P refused(angle 1 abc) refused(distance 0 12x45)"}},
        Case{"RefusalOnALineWithoutRecordStaysWithItsLine",
             [](HostTarget&, Plugin::IImportTarget& t, Plugin::IConverterFactory& f, Log&) {
                 double v = 0;
                 t.SetCurrentLine(2);
                 EXPECT_FALSE(Convert(f, true, 4, L"9x", v));
                 t.SetCurrentLine(3);
                 t.SetCurrentLine(4);
             },
             {"file book.txt", "entry 3 line refused(angle 4 9x)"}},
        Case{"ValuesWithoutRecordAndRefusedPairsAreDropped",
             [](HostTarget&, Plugin::IImportTarget& t, Plugin::IConverterFactory& f, Log&) {
                 double v = 0;
                 t.SetCurrentLine(0);
                 // Dropped, because no record has begun on this line yet.
                 t.SetX(1); // no record on this line
                 t.BeginStation(L"S");
                 ASSERT_TRUE(Convert(f, false, 0, L"2", v));
                 EXPECT_FALSE(Convert(f, false, 0, L"x", v));
                 // The last conversion was refused, so y keeps its value but shows no unit or
                 // text.
                 t.SetY(2);       // the refusal came last: no text to pair with
                 // Dropped, because AddAzimuth named no azimuth point.
                 t.SetAzimuth(5); // no azimuth point named
                 t.SetCurrentLine(1);
             },
             {"file book.txt", "entry 1 station S y=2 refused(distance 0 x)"}},
        Case{"MessagesAboutTheFileAndAboutALine",
             [](HostTarget& h, Plugin::IImportTarget& t, Plugin::IConverterFactory&, Log&) {
                 t.SetCurrentLine(0);
                 // An error on a line becomes a bare "line" entry carrying the message.
                 t.ReportError(L"on a line");
                 // With line -1 the error belongs to the file. A file with no records then ends as
                 // unknown-format, still counting 1 line.
                 t.SetCurrentLine(-1);
                 t.ReportError(L"about the file");
                 h.Finish(false);
             },
             {"file book.txt", "entry 1 line message(on a line)",
              "end book.txt unknown-format 1 lines 0 records 0 stations message(about the file)",
              "done"}},
        Case{"FailureMarksTheFileBeingImported",
             [](HostTarget& h, Plugin::IImportTarget& t, Plugin::IConverterFactory&, Log&) {
                 t.SetCurrentLine(0);
                 t.BeginStation(L"S");
                 // Finish(true) marks the open file failed, after writing its pending record.
                 h.Finish(true);
             },
             {"file book.txt", "entry 1 station S",
              "end book.txt failed 1 lines 1 records 1 stations", "done"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An error before any line or converter ends the file as cannot-open with 0 lines. AllImported is
// then false, and log.lines[1] is the end line after "file gone.txt".
TEST(Status, CannotOpenBeforeConverters) {
    Log log;
    HostTarget host({&log});
    host.relay.BeginFile(L"gone.txt");
    host.relay.ReportError(L"cannot open");
    host.Finish(false);
    EXPECT_FALSE(host.builder.AllImported());
    EXPECT_EQ(log.lines[1], "end gone.txt cannot-open 0 lines 0 records 0 stations "
                            "message(cannot open)");
}

} // namespace
} // namespace mv72::host
