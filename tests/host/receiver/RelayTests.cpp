// The reference host takes the plug-in's calls on one thread and replays them on another: the
// reports must hear exactly what they hear when each call is replayed as it is made.
#include "HostTarget.h"
#include "ReportOutput.h"
#include "trace/TraceReport.h"
#include "kit/Text.h"

#include "Plugin/RefPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mv72::host {
namespace {

// Every call and entry, as text, in order.
class Log final : public ReportWriter {
public:
    std::vector<std::string> lines;
    void WriteEntry(const Entry& e) override {
        std::string line = "entry " + std::to_string(e.line) + " " + Utf8(e.name);
        for (const Operation& op : kOperations) {
            const Slot& slot = e[op.field];
            if (slot.present)
                line += " " + std::string(op.key) + "=" + Number(slot.value) + "/" +
                        ReadAsName(slot.readAs) + "/" + Utf8(slot.text);
        }
        for (const Refusal& r : e.refused)
            line += " refused " + Utf8(r.text);
        lines.push_back(line);
    }
    void EndFile(const FileSummary& f) override {
        lines.push_back("end " + Utf8(f.path) + " " + std::to_string(f.records));
    }
};

// Calls of every kind: texts of every width (Latin-1, Cyrillic, other UTF-16, beyond it),
// short and long, of every length up to 43 characters, null texts; units and kinds of any size;
// lines in order and out of it; values as converted and otherwise, 0 and -0; and enough lines and
// long texts to fill several batches.
constexpr int kLines = 30000;

void Drive(Plugin::IImportTarget& target) {
    target.BeginFile(L"книга.txt");
    auto factory = Plugin::RefPtr<Plugin::IConverterFactory>::Adopt(target.GetConverterFactory());
    EXPECT_EQ(factory->GetDistanceConverter(300), nullptr);
    EXPECT_EQ(factory->GetAngleConverter(-7), nullptr);
    for (const int unit : {254, 255, 256, INT_MIN})
        EXPECT_EQ(factory->GetAngleConverter(unit), nullptr);
    const std::wstring longNote(700000, L'ж');
    const std::wstring longLatin(40, L'\u00FF'), longOther(35, L'\u0480');
    // No two characters alike, so that a piece copied to the wrong place shows.
    const std::wstring distinct = L"абвгдеёжзийклмнопрстуфхцчшщъыьэюя0123456789";
    const wchar_t* const texts[] = {L"Ст1",
                                    L"caf\u00E9",
                                    nullptr,
                                    L"",
                                    L"\U0001F600 x",
                                    L"\u0400\u047F 1",
                                    L"\u0100",
                                    L"\u03A9\u047F",
                                    longLatin.c_str(),
                                    longOther.c_str()};
    constexpr int kTexts = int(std::size(texts));
    for (int line = 0; line < kLines; ++line) {
        target.SetCurrentLine(line % 1000 == 999 ? line + 5 : line % 1000 == 500 ? -1 : line);
        if (line % 7 == 0)
            target.BeginStation(texts[line % kTexts]);
        else
            target.BeginObservation(L"Р2");
        auto metres =
            Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(factory->GetDistanceConverter(0));
        auto dms = Plugin::RefPtr<Plugin::IAngleConverter>::Adopt(factory->GetAngleConverter(3));
        double value = 0;
        if (metres->Convert(line % 5 ? L"1489" : line % 2 ? L"-0" : L"0", value))
            target.SetSlopeDistance(line % 2 ? value / 1000 : value);
        target.SetTargetHeight(line % 3 ? 0.0 : -0.0);
        if (dms->Convert(line % 11 ? L"291.2646" : L"12x", value))
            target.SetHorizontalAngle(value);
        target.AddAzimuth(L"Ст1", line % 3 ? texts[line % kTexts] : nullptr);
        target.SetAzimuth(-0.0);
        target.SetPointCode(texts[(line + 1) % kTexts]);
        target.GetExtension(line % 2 ? 1 : line % 3 ? 300 : -2);
        if (Plugin::IImportTargetExtension* extension = target.GetExtension(1))
            extension->SetNote(texts[(line + 2) % kTexts]);
        target.SelectPoint(texts[line % kTexts]);
        target.SetDate(distinct.substr(0, std::size_t(line) % (distinct.size() + 1)).c_str());
        target.SetProgress(float(line) / 600);
        if (line % (kLines / 3) == 0) // texts larger than a batch
            target.SetDate(longNote.c_str());
    }
    target.ReportError(L"сообщение");
    target.BeginFile(nullptr);
}

TEST(Relay, ReportsHearWhatTheyHearInline) {
    Log direct;
    const std::string directCalls = ReportOutput([&](Output& out) {
        TraceReport trace(out);
        HostTarget target({&direct}, {&trace});
        Drive(target.relay);
        target.Finish(false);
        trace.End();
    });
    Log relayed;
    const std::string relayedCalls = ReportOutput([&](Output& out) {
        TraceReport trace(out);
        EntryBuilder builder({&relayed});
        {
            Relay relay({&builder, &trace});
            Drive(relay);
            relay.Finish();
        }
        builder.Finish(false);
        trace.End();
    });
    ASSERT_GT(direct.lines.size(), std::size_t(kLines));
    ASSERT_EQ(relayed.lines.size(), direct.lines.size());
    const auto difference =
        std::mismatch(direct.lines.begin(), direct.lines.end(), relayed.lines.begin()).first;
    EXPECT_EQ(difference, direct.lines.end())
        << "first difference at " << (difference - direct.lines.begin()) << ": "
        << difference->substr(0, 200);
    ASSERT_GT(directCalls.size(), std::size_t(kLines) * 200);
    EXPECT_TRUE(relayedCalls == directCalls) << "the calls differ";
}

class Throwing final : public ReportWriter {
public:
    int entries = 0;
    void WriteEntry(const Entry&) override {
        if (++entries == 3)
            throw std::runtime_error("disk gone");
    }
};

TEST(Relay, WhatTheTargetThrowsComesOutOfFinish) {
    Throwing writer;
    EntryBuilder builder({&writer});
    Relay relay({&builder});
    EXPECT_EQ(relay.GetExtension(1), static_cast<Plugin::IImportTargetExtension*>(&relay));
    EXPECT_EQ(relay.GetExtension(2), nullptr);
    relay.BeginFile(L"a.txt");
    for (int line = 0; line < 10; ++line) {
        relay.SetCurrentLine(line);
        relay.BeginStation(L"S");
    }
    EXPECT_THROW(
        {
            try {
                relay.Finish();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "disk gone");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(writer.entries, 3); // nothing more after the failure
}

} // namespace
} // namespace mv72::host
