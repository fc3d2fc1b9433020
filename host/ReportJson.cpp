// One JSON document for all files; its layout is described in the README.
#include "Reports.h"

#include "Text.h"

#include <nlohmann/json.hpp>

namespace mv72::host {

namespace {

using nlohmann::ordered_json;

ordered_json ValueJson(const Value& v) {
    ordered_json j;
    j["value"] = v.value;
    j["unit"] = v.angle ? "deg" : "m";
    j["read"] = ReadAsName(v.readAs);
    j["text"] = Utf8(v.text);
    return j;
}

ordered_json RecordJson(const Record& record) {
    ordered_json j;
    j["line"] = record.line;
    j["kind"] = record.station ? "station" : "observation";
    j["name"] = Utf8(record.name);
    ordered_json values = ordered_json::object();
    for (const Value& v : record.values)
        values[v.field] = ValueJson(v);
    j["values"] = values;
    if (record.azimuth) {
        j["azimuth"] = {{"point", Utf8(record.azimuth->point)},
                        {"value", record.azimuth->value ? ValueJson(*record.azimuth->value)
                                                        : ordered_json(nullptr)}};
    }
    if (record.code)
        j["code"] = Utf8(*record.code);
    if (record.date)
        j["date"] = Utf8(*record.date);
    if (record.note)
        j["note"] = Utf8(*record.note);
    return j;
}

} // namespace

void WriteJson(std::ostream& out, const std::vector<FileReport>& files,
               const ImportSettings& settings) {
    ordered_json document;
    document["settings"] = {{"codeStartPos", settings.codeStartPos}, {"mode", settings.mode}};
    ordered_json list = ordered_json::array();
    for (const FileReport& file : files) {
        ordered_json j;
        j["path"] = Utf8(file.path);
        j["status"] = StatusName(file.status);
        j["summary"] = {{"lines", file.lines},
                        {"records", file.records.size()},
                        {"stations", file.Stations()},
                        {"observations", file.Observations()},
                        {"ignored", file.Ignored()}};
        ordered_json records = ordered_json::array();
        for (const Record& record : file.records)
            records.push_back(RecordJson(record));
        j["records"] = records;
        ordered_json refused = ordered_json::array();
        for (const Refusal& r : file.refusals)
            refused.push_back({{"line", r.line},
                               {"text", Utf8(r.text)},
                               {"converter", r.angle ? "angle" : "distance"},
                               {"unit", r.unit}});
        j["refused"] = refused;
        ordered_json messages = ordered_json::array();
        for (const Message& m : file.messages)
            messages.push_back({{"line", m.line > 0 ? ordered_json(m.line) : ordered_json(nullptr)},
                                {"text", Utf8(m.text)}});
        j["messages"] = messages;
        list.push_back(j);
    }
    document["files"] = list;
    out << document.dump(2) << '\n';
}

} // namespace mv72::host
