// Records as a host receives them: recognition, units, angles, observation kinds and tails.
#include "Host.h"
#include "kit/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mv72::test {
namespace {

using Calls = std::vector<std::string>;

// Splits nothing itself: the lines go to FieldBook as one file, are imported with the given
// options (default-constructed when omitted), and the result is the sequence of calls the
// recording target saw.
Calls Delivered(const std::vector<std::string>& lines, ImportOptions options = {}) {
    return ImportBytes(FieldBook(lines), options)->Data();
}

// rfind with position 0 is a prefix test, so only events beginning "Convert " are kept, minus
// those 8 characters: "Convert a1 10" becomes "a1 10", naming the converter and the text it was
// handed.
Calls ConverterTexts(const RecordingTarget& target) {
    Calls texts;
    for (const std::string& event : target.converters->events)
        if (event.rfind("Convert ", 0) == 0)
            texts.push_back(event.substr(8));
    return texts;
}

// --- Splitting and recognition ------------------------------------------------------------

struct LineCase {
    const char* name;
    std::string line;
    // An empty list does not mean "no calls": the test then expects the file to be reported as of
    // unknown format.
    Calls data; // empty: the line is not a record
};

class Recognition : public ::testing::TestWithParam<LineCase> {};

TEST_P(Recognition, Line) {
    const LineCase& c = GetParam();
    Calls data = Delivered({c.line});
    // A file whose only line is not a record has no record at all, so the whole import ends in the
    // one unknown-format report rather than in silence.
    if (c.data.empty()) {
        EXPECT_EQ(data, (Calls{"ReportError(Неизвестный формат файла)"}));
    } else {
        EXPECT_EQ(data, c.data);
    }
}

// Taken together, the cases show that a record needs at least nine '|'-separated fields, a
// non-blank field 0, and a code field that is five characters after trimming and starts with 0
// (station) or 2 (observation). "S|A|00000|||||" has seven bars, so only eight fields, and is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, Recognition,
    ::testing::Values(
        LineCase{"Empty", "", {}}, LineCase{"Blanks", "  \t ", {}},
        LineCase{"EightFields", "S|A|00000|||||", {}},
        LineCase{"NineFields", "S|A|00000||||||", {"BeginStation(A)"}},
        LineCase{"BlankField0", "  |A|00000||||||", {}},
        LineCase{"CodeWithBlanks", "S|A|  00000 \t||||||", {"BeginStation(A)"}},
        LineCase{"FourCharacterCode", "S|A|0000||||||", {}},
        LineCase{"SixCharacterCode", "S|A|000000||||||", {}},
        LineCase{"CodeStartingWith1", "S|A|10000||||||", {}},
        LineCase{"CodeStartingWith3", "S|A|30000||||||", {}},
        LineCase{"CodeStartingWithLetter", "S|A|X0000||||||", {}},
        LineCase{"StationWhateverTheRest", "S|A|0abcd||||||", {"BeginStation(A)"}},
        LineCase{"ObservationWhateverTheRest", "S|A|2zzzz||||||", {"BeginObservation(A)"}},
        LineCase{"Field0NamesThePoint", "S||00100||||||", {"BeginStation(S)"}},
        LineCase{"InnerBlanksStay", " S | A  B |00100||||||", {"BeginStation(A  B)"}},
        LineCase{"AdjacentSeparatorsKeepPlaces",
                 "S|A|00010||| 1 |2||x",
                 {"BeginStation(A)", "SetX(1)", "SetY(2)"}},
        // U+00A0 (byte 0xFF) is white space on every platform.
        LineCase{"NoBreakSpacesTrimmed",
                 "S|\u00A0A\u00A0B\u00A0|\u00A000000\u00A0||||||",
                 {"BeginStation(A\u00A0B)"}},
        LineCase{"FieldsBeyondTheTenthIgnored",
                 "S|A|00010||1|2|3|4|5|6" + std::string(10000, '|') + "7",
                 {"BeginStation(A)", "SetInstrumentHeight(1)", "SetX(2)", "SetY(3)", "SetZ(4)"}},
        LineCase{"TrailingCrTrimmed",
                 "P|T|23010|||||||5\r",
                 {"BeginObservation(T)", "SetHeightDifference(5)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines that are not records, such as "title" and the blank line, are passed over without an error
// as long as one record appears somewhere in the file.
TEST(Recognition, OneRecordAnywhereMakesTheFileKnown) {
    EXPECT_EQ(Delivered({"title", "", "S|A|00000||||||", "end"}), (Calls{"BeginStation(A)"}));
}

// --- Units and distances ------------------------------------------------------------------

TEST(Units, StationValuesFollowTheDistanceUnit) {
    // The fourth code character picks the distance unit: with 0 (A) the values are millimetres, so
    // 1500 becomes 1.5 and -3 becomes -0.003; with 1 (B) they pass unscaled. Field 8's "99" yields
    // no call for a station.
    EXPECT_EQ(
        Delivered({"S|A|00000||1500|1250|-3|0|99", "S|B|00010||1500||||", "S|C|00050||1500||||"}),
        (Calls{"BeginStation(A)", "SetInstrumentHeight(1.5)", "SetX(1.25)", "SetY(-0.003)",
               "SetZ(0)", "BeginStation(B)", "SetInstrumentHeight(1500)", "BeginStation(C)",
               "SetInstrumentHeight(1500)"}));
}

// B's fourth code character, 5, names no unit, so the millimetres set by A still apply and B's
// 1500 also arrives as 1.5.
TEST(Units, MillimetreSettingCarriesOverToRecordsNamingNoUnit) {
    EXPECT_EQ(Delivered({"S|A|00000||1500||||", "S|B|00050||1500||||"}),
              (Calls{"BeginStation(A)", "SetInstrumentHeight(1.5)", "BeginStation(B)",
                     "SetInstrumentHeight(1.5)"}));
}

// The trimmed blank field 4 never reaches a converter. "7" is refused through the rejected set and
// "x" is refused as well. Only "8", in field 7, is delivered, as SetZ.
TEST(Units, EmptyAndRefusedValuesAreSkipped) {
    auto target = std::make_unique<RecordingTarget>();
    target->converters->rejected.insert(L"7");
    target = ImportBytes(FieldBook({"S|A|00010|| |7|x|8|"}), {}, std::move(target));
    EXPECT_EQ(target->Data(), (Calls{"BeginStation(A)", "SetZ(8)"}));
    EXPECT_EQ(ConverterTexts(*target), (Calls{"d0 7", "d0 x", "d0 8"}));
}

// Each new converter is obtained before the one it replaces is released, so a record never runs
// without one. At the end the distance converter, the angle converter and the factory are released
// in that order, and live must return to zero.
TEST(Units, ConvertersAreRequestedPerRecordAndReleasedInOrder) {
    const auto result =
        ImportBytes(FieldBook({"S|A|00100||||||", "S|B|00991||||||", "P|C|20210||||||"}));
    EXPECT_EQ(result->converters->events,
              (Calls{"GetAngleConverter(1)", "GetDistanceConverter(0)",
                     // A: angle unit 3, millimetres
                     "GetAngleConverter(3)", "Release a1", "GetDistanceConverter(0)", "Release d0",
                     // B: nothing named
                     // C: angle unit 4, host distances
                     "GetAngleConverter(4)", "Release a3", "GetDistanceConverter(0)", "Release d0",
                     // end of file: distance, angle, factory
                     "Release d0", "Release a4", "Release factory"}));
    EXPECT_EQ(result->converters->live, 0);
}

// A third code character of 9 names no angle unit, so both angles go to a1, the angle converter
// requested when the import began.
TEST(Units, AngleUnitOfUnnamedRecordIsTheFirstConverter) {
    const auto target = ImportBytes(FieldBook({"P|T|20990|||10|20||"}));
    EXPECT_EQ(ConverterTexts(*target), (Calls{"a1 10", "a1 20"}));
}

// Eleven is one distance converter requested at the start plus one millimetre wrapper for each of
// the ten records. The matching eleven releases and live == 0 show that none is leaked.
TEST(Units, TenMillimetreRecordsMakeTenWrappersAndReleaseThemAll) {
    const auto target = ImportBytes(FieldBook(std::vector<std::string>(10, "S|A|00000||1||||")));
    const auto& events = target->converters->events;
    EXPECT_EQ(std::count(events.begin(), events.end(), "GetDistanceConverter(0)"), 11);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Release d0"), 11);
    EXPECT_EQ(target->converters->live, 0);
}

// Without a factory nothing numeric is delivered: no heights, angles or azimuth value. The azimuth
// point and its link are still made and the note is still set, because those need only text.
TEST(Units, NoFactoryDeliversTextsOnly) {
    auto target = std::make_unique<RecordingTarget>();
    target->noFactory = true;
    target = ImportBytes(FieldBook({"S|A|00100|note#10|1|2|3|4|", "P|B|21000||1|2|3|4|"}), {},
                         std::move(target));
    EXPECT_EQ(target->Data(), (Calls{"BeginStation(A)", "SelectPoint(A_азимут)",
                                     "AddAzimuth(A, A_азимут)", "SelectPoint(A)", "GetExtension(1)",
                                     "SetNote(note#10)", "BeginObservation(B)"}));
}

// When the factory returns null converters, no value of any kind is delivered, yet the records are
// still begun and every wrapper is still released.
TEST(Units, NoConvertersFromTheFactoryDeliverNoValues) {
    auto target = std::make_unique<RecordingTarget>();
    target->converters->nullAngleConverters = true;
    target->converters->nullDistanceConverters = true;
    target = ImportBytes(FieldBook({"P|B|21000||1|2|3|4|", "P|C|21010||1|2|3|4|"}), {},
                         std::move(target));
    EXPECT_EQ(target->Data(), (Calls{"BeginObservation(B)", "BeginObservation(C)"}));
    EXPECT_EQ(target->converters->live, 0);
}

// --- Angles -------------------------------------------------------------------------------

struct AngleCase {
    const char* name;
    std::string field;
    std::string converted; // the text the angle converter receives
};

class Angles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(Angles, RewrittenBeforeConversion) {
    const AngleCase& c = GetParam();
    // In an observation field 5 is the horizontal angle. Code 20000 names no special angle unit,
    // so the text reaches a1.
    const auto target = ImportBytes(FieldBook({"P|T|20000|||" + c.field + "|||"}));
    EXPECT_EQ(ConverterTexts(*target), (Calls{"a1 " + c.converted}));
}

// Before conversion '°' and '`' become '.', '"' is removed and spaces vanish. Apostrophes, commas
// and tabs are left as they are: "123°45`30\"" reaches the converter as "123.45.30".
INSTANTIATE_TEST_SUITE_P(Texts, Angles,
                         ::testing::Values(AngleCase{"DegreesMinutesSeconds", "123°45`30\"",
                                                     "123.45.30"},
                                           AngleCase{"InnerSpacesVanish", "5 30", "530"},
                                           AngleCase{"DecimalSeconds", "45°30.5", "45.30.5"},
                                           AngleCase{"ApostropheStays", "10°05'20\"", "10.05'20"},
                                           AngleCase{"PlainNumber", "359.5959", "359.5959"},
                                           AngleCase{"EveryMarkReplaced", "1°2°3`4`5", "1.2.3.4.5"},
                                           AngleCase{"QuotesOnlyGiveTheEmptyText", "\"\"", ""},
                                           AngleCase{"OtherCharactersPass", "-1,5\tx", "-1,5\tx"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Field 5 is trimmed to "359.5" and delivered. Field 6, '"' alone, is rewritten to empty text, so
// no vertical angle is set.
TEST(Angles, DeliveredOnlyWhenConverted) {
    EXPECT_EQ(Delivered({"P|T|20000||| 359.5 |\"|x|"}),
              (Calls{"BeginObservation(T)", "SetHorizontalAngle(359.5)"}));
}

// --- Observation kinds --------------------------------------------------------------------

struct KindCase {
    const char* name;
    std::string line;
    int mode;
    Calls data;
};

class Observations : public ::testing::TestWithParam<KindCase> {};

TEST_P(Observations, Kind) {
    const KindCase& c = GetParam();
    // The options give a code start position of 22 and the case's mode.
    EXPECT_EQ(Delivered({c.line}, {22, c.mode}), c.data);
}

const Calls kAngles = {"BeginObservation(T)", "SetTargetHeight(1.5)", "SetHorizontalAngle(10)",
                       "SetVerticalAngle(20)"};

Calls With(Calls calls, const Calls& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

// The second code character picks the kind. With 0 only the angles are read, 1 adds the slope
// distance, and 2 reads fields 5 to 7 as coordinates. 3 adds horizontal distance and height
// difference in mode 0 but is read as kind 1 in mode 1. Any other digit or letter leaves only the
// target height and the note.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Observations,
    ::testing::Values(KindCase{"Angles", "P|T|20010||1.5|10|20|30|40|50", 0, kAngles},
                      KindCase{"AnglesAndSlope", "P|T|21010||1.5|10|20|30|40|50", 0,
                               With(kAngles, {"SetSlopeDistance(30)"})},
                      KindCase{"Coordinates",
                               "P|T|22010||1.5|10|20|30|40|50",
                               0,
                               {"BeginObservation(T)", "SetTargetHeight(1.5)", "SetX(10)",
                                "SetY(20)", "SetZ(30)"}},
                      KindCase{"CoordinatesInMillimetres",
                               "P|T|22100||1500|10|20|30||",
                               0,
                               {"BeginObservation(T)", "SetTargetHeight(1.5)", "SetX(0.01)",
                                "SetY(0.02)", "SetZ(0.03)"}},
                      KindCase{"ReducedInMode0", "P|T|23010||1.5|10|20|30|40|50", 0,
                               With(kAngles, {"SetSlopeDistance(30)", "SetHorizontalDistance(40)",
                                              "SetHeightDifference(50)"})},
                      KindCase{"ReducedInMode1IsKind1", "P|T|23010||1.5|10|20|30|40|50", 1,
                               With(kAngles, {"SetSlopeDistance(30)"})},
                      KindCase{
                          "ReducedWithoutField9", "P|T|23010||1.5|10|20|30|40", 0,
                          With(kAngles, {"SetSlopeDistance(30)", "SetHorizontalDistance(40)"})},
                      KindCase{"ReducedWithEmptyField8", "P|T|23010||1.5|10|20|30||50", 0,
                               With(kAngles, {"SetSlopeDistance(30)", "SetHeightDifference(50)"})},
                      KindCase{"UnknownKindDigit",
                               "P|T|27010||1.5|10|20|30|40|50",
                               0,
                               {"BeginObservation(T)", "SetTargetHeight(1.5)"}},
                      KindCase{"UnknownKindLetter",
                               "P|T|2x010|note|1.5|10|20|30|40|50",
                               0,
                               {"BeginObservation(T)", "SetTargetHeight(1.5)", "SelectPoint(T)",
                                "GetExtension(1)", "SetNote(note)"}},
                      KindCase{"Field0WhenNameEmpty", "P||20010||||||", 0, {"BeginObservation(P)"}},
                      KindCase{"RefusedAngleSkipsOnlyItself",
                               "P|T|21010||1.5|x|20|30|",
                               0,
                               {"BeginObservation(T)", "SetTargetHeight(1.5)",
                                "SetVerticalAngle(20)", "SetSlopeDistance(30)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Record tail --------------------------------------------------------------------------

struct TailCase {
    const char* name;
    // This is the 1-based position in the tail where the point code starts.
    int codeStartPos;
    std::string tail;
    Calls data; // after BeginStation(A)
};

class Tails : public ::testing::TestWithParam<TailCase> {};

TEST_P(Tails, Tail) {
    const TailCase& c = GetParam();
    // The tail is field 3 of a station record.
    const Calls data = Delivered({"S|A|00000|" + c.tail + "|||||"}, {c.codeStartPos, 0});
    EXPECT_EQ(data, With({"BeginStation(A)"}, c.data));
}

// A note is delivered by selecting its point, requesting extension 1 and setting the text on it.
Calls NoteCalls(const std::string& note, const std::string& point = "A") {
    return {"SelectPoint(" + point + ")", "GetExtension(1)", "SetNote(" + note + ")"};
}

// The note is the first codeStartPos characters, cut at any '%', and the code runs from that
// position on. A '%' brings a date, dd.mm.yyyy, whose pieces are taken at fixed places:
// "%1.2.2024" gives year "24" from offset 6, month ".2" from offset 3 and day "1." from offset 0,
// so SetDate receives "24.21.". Text after '#' is cut to ten characters and converted as an
// azimuth.
INSTANTIATE_TEST_SUITE_P(
    Texts, Tails,
    ::testing::Values(
        TailCase{"Empty", 22, "", {}},
        TailCase{"ShortNote", 22, "short note", NoteCalls("short note")},
        TailCase{"WorkedExample", 22, "abcde#1234%01.02.2024XCODE1234",
                 With({"SelectPoint(A_азимут)", "AddAzimuth(A, A_азимут)", "SetDate(20240201)",
                       "SetPointCode(XCODE1234)"},
                      NoteCalls("abcde#1234"))},
        TailCase{
            "WorkedExampleWithoutDate", 22, "abcde#1234X01.02.2024XCODE1234",
            With({"SelectPoint(A_азимут)", "AddAzimuth(A, A_азимут)", "SetPointCode(XCODE1234)"},
                 NoteCalls("abcde#1234X01.02.2024X"))},
        TailCase{"AzimuthConverted", 22, "#123°30",
                 With({"SelectPoint(A_азимут)", "AddAzimuth(A, A_азимут)", "SetAzimuth(123.3)"},
                      NoteCalls("#123°30"))},
        TailCase{
            "AzimuthCutToTenCharacters", 22, "#123.456789012",
            With({"SelectPoint(A_азимут)", "AddAzimuth(A, A_азимут)", "SetAzimuth(123.456789)"},
                 NoteCalls("#123.456789012"))},
        TailCase{"HashAtTheEnd", 22, "note#",
                 With({"SelectPoint(A_азимут)", "AddAzimuth(A, A_азимут)"}, NoteCalls("note#"))},
        TailCase{"CodeFromPosition1", 1, "CODE1", With({"SetPointCode(CODE1)"}, NoteCalls("C"))},
        TailCase{"CodeFromPosition1StartingWithDate",
                 1,
                 "%01.02.2024",
                 {"SetDate(20240201)", "SetPointCode(%01.02.2024)"}},
        TailCase{"NoteTakesTheFirstCodeCharacter", 5, "abcdCODE",
                 With({"SetPointCode(CODE)"}, NoteCalls("abcdC"))},
        TailCase{"DateAfterTheCodeStart", 5, "abcdefg%01.02.2024",
                 With({"SetDate(20240201)", "SetPointCode(efg%01.02.2024)"}, NoteCalls("abcde"))},
        TailCase{"DateAtTheCodeStart", 5, "abcd%01.02.2024",
                 With({"SetDate(20240201)", "SetPointCode(%01.02.2024)"}, NoteCalls("abcd"))},
        TailCase{"OneDigitDayIsCutAsWritten", 22, "%1.2.2024", {"SetDate(24.21.)"}},
        TailCase{"SixCharactersAfterPercent", 22, "%01.02.", {"SetDate(0201)"}},
        // A date too short to reach the year's place is not delivered; the rest goes on.
        TailCase{"ShortDateIsDropped", 22, "x%01.0", NoteCalls("x")},
        TailCase{"PercentAlone", 3, "ab%", With({"SetPointCode(%)"}, NoteCalls("ab"))},
        // A stored position below 1 reads as 1.
        TailCase{"CodeStartPos0", 0, "CODE", With({"SetPointCode(CODE)"}, NoteCalls("C"))},
        TailCase{"CodeStartPosNegative", -5, "CODE", With({"SetPointCode(CODE)"}, NoteCalls("C"))}),
    [](const auto& info) { return std::string(info.param.name); });

// When field 1 is empty, field 0's "S" names the station, the azimuth point "S_азимут" and the
// note's point.
TEST(Tails, Field0NamesTheAzimuthPointAndTheNote) {
    EXPECT_EQ(Delivered({"S||00000|#10|||||"}), With({"BeginStation(S)", "SelectPoint(S_азимут)",
                                                      "AddAzimuth(S, S_азимут)", "SetAzimuth(10)"},
                                                     NoteCalls("#10", "S")));
}

// A third code character of 2 selects angle unit 4, and the azimuth in the tail is converted with
// that same converter.
TEST(Tails, AzimuthUsesTheRecordsAngleUnit) {
    const auto target = ImportBytes(FieldBook({"S|A|00200|#10|||||"}));
    EXPECT_EQ(ConverterTexts(*target), (Calls{"a4 10"}));
}

// Without the extension, the point is still selected and extension 1 is still requested, but
// SetNote never follows.
TEST(Tails, NoExtensionDropsTheNote) {
    auto target = std::make_unique<RecordingTarget>();
    target->noExtension = true;
    target = ImportBytes(FieldBook({"S|A|00000|note|||||"}), {}, std::move(target));
    EXPECT_EQ(target->Data(), (Calls{"BeginStation(A)", "SelectPoint(A)", "GetExtension(1)"}));
}

} // namespace
} // namespace mv72::test
