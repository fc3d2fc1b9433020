// The JSON report escapes what JSON requires of every text, wherever it stands in the text,
// and the document reads back to the texts delivered.
#include "ReportOutput.h"
#include "reports/Formats.h"
#include "kit/Text.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mv72::host {
namespace {

std::string Written(const std::vector<std::wstring>& names) {
    return ReportOutput([&](Output& out) {
        const std::unique_ptr<ReportWriter> report = FindFormat("json")->make(FormatContext{out});
        report->BeginFile(L"book.txt");
        int line = 0;
        for (const std::wstring& name : names) {
            Entry station;
            station.line = ++line;
            station.kind = EntryKind::Station;
            station.name = name;
            report->WriteEntry(station);
        }
        report->EndFile(FileSummary{});
        report->End();
    });
}

TEST(Json, EveryControlCharacterEscapedAtEveryPlace) {
    std::vector<std::wstring> names;
    // A quote first sends the text to the escaping writer; then runs of every length before
    // the character, as scanners that take sixteen bytes at a time meet it anywhere.
    for (wchar_t c = 0; c < 0x20; ++c)
        for (std::size_t before = 0; before < 40; ++before)
            names.push_back(L"\"" + std::wstring(before, L'ж') + c + L"\\Т1" + c);
    const std::string document = Written(names);
    rapidjson::Document parsed;
    parsed.Parse<rapidjson::kParseValidateEncodingFlag>(document.c_str());
    ASSERT_FALSE(parsed.HasParseError()) << "at " << parsed.GetErrorOffset();
    const auto& records = parsed["files"][0]["records"];
    ASSERT_EQ(records.Size(), names.size());
    for (rapidjson::SizeType i = 0; i < records.Size(); ++i)
        EXPECT_EQ(std::string(records[i]["name"].GetString(), records[i]["name"].GetStringLength()),
                  Utf8(names[i]))
            << "record " << i;
}

} // namespace
} // namespace mv72::host
