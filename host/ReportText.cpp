// The readable listing: per file, its stations in order with their observations.
#include "Reports.h"

#include "Text.h"

#include <charconv>
#include <cmath>
#include <map>

namespace mv72::host {

namespace {

const std::map<std::string, std::string>& Labels() {
    static const std::map<std::string, std::string> labels = {
        {"instrumentHeight", "instrument height"},
        {"targetHeight", "target height"},
        {"x", "X"},
        {"y", "Y"},
        {"z", "Z"},
        {"horizontalAngle", "horizontal angle"},
        {"verticalAngle", "vertical angle"},
        {"slopeDistance", "slope distance"},
        {"horizontalDistance", "horizontal distance"},
        {"heightDifference", "height difference"},
        {"azimuth", "azimuth"}};
    return labels;
}

std::string ShowValue(const Value& v) {
    if (!v.angle) {
        std::string shown = Fixed(v.value, 3) + " m";
        if (v.readAs == ReadAs::Millimetres)
            shown += "  (" + Utf8(v.text) + " mm)";
        return shown;
    }
    const std::string degrees = Fixed(v.value, 6) + "°";
    switch (v.readAs) {
    case ReadAs::Dms:
        return FormatDms(v.value) + " = " + degrees;
    case ReadAs::Gon:
        return Utf8(v.text) + " gon = " + degrees;
    default:
        return degrees;
    }
}

std::string ShowDate(const std::wstring& date) {
    const std::string text = Utf8(date);
    const bool digits =
        text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
    return digits ? text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2)
                  : "\"" + text + "\"";
}

void WriteRecord(std::ostream& out, const Record& record, const std::string& indent) {
    out << indent << (record.station ? "Station " : "Observation ") << Utf8(record.name)
        << "  (line " << record.line << ")\n";
    const std::string inner = indent + "  ";
    for (const Value& v : record.values) {
        std::string label = Labels().at(v.field);
        label.resize(20, ' ');
        out << inner << label << ShowValue(v) << '\n';
    }
    if (record.azimuth) {
        out << inner << "azimuth to " << Utf8(record.azimuth->point) << ": "
            << (record.azimuth->value ? ShowValue(*record.azimuth->value) : "(no value)") << '\n';
    }
    if (record.code)
        out << inner << "code  \"" << Utf8(*record.code) << "\"\n";
    if (record.date)
        out << inner << "date  " << ShowDate(*record.date) << '\n';
    if (record.note)
        out << inner << "note  \"" << Utf8(*record.note) << "\"\n";
}

const char* UnitName(bool angle, int unit) {
    if (!angle)
        return "distance, metres";
    return unit == 3   ? "angle, degrees-minutes-seconds"
           : unit == 4 ? "angle, gon"
                       : "angle, degrees";
}

// "15 lines, 12 records (3 stations, 9 observations), 3 ignored lines"
std::string Counts(const FileReport& file) {
    return std::to_string(file.lines) + " lines, " + std::to_string(file.records.size()) +
           " records (" + std::to_string(file.Stations()) + " stations, " +
           std::to_string(file.Observations()) + " observations), " +
           std::to_string(file.Ignored()) + " ignored lines";
}

void WriteRefusalsAndMessages(std::ostream& out, const FileReport& file) {
    for (const Refusal& refusal : file.refusals)
        out << "  refused on line " << refusal.line << ": \"" << Utf8(refusal.text) << "\" ("
            << UnitName(refusal.angle, refusal.unit) << ")\n";
    for (const Message& message : file.messages) {
        out << "  message";
        if (message.line > 0)
            out << " on line " << message.line;
        out << ": " << Utf8(message.text) << '\n';
    }
}

} // namespace

std::string Fixed(double value, int decimals) {
    char buffer[128];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-')
        text.erase(0, 1); // no "-0.000"
    return text;
}

std::string FormatDms(double degrees) {
    const long long tenths = std::llround(std::fabs(degrees) * 36000.0);
    const long long d = tenths / 36000, m = tenths / 600 % 60, s10 = tenths % 600;
    auto two = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return (degrees < 0 && tenths ? "-" : "") + std::to_string(d) + "°" + two(m) + "'" +
           two(s10 / 10) + "." + std::to_string(s10 % 10) + "\"";
}

void WriteText(std::ostream& out, const std::vector<FileReport>& files) {
    for (const FileReport& file : files) {
        out << Utf8(file.path) << ": "
            << (file.status == FileStatus::CannotOpen ? "not imported" : Counts(file)) << '\n';
        bool inStation = false;
        for (const Record& record : file.records) {
            if (record.station)
                inStation = true;
            WriteRecord(out, record, record.station || !inStation ? "  " : "    ");
        }
        WriteRefusalsAndMessages(out, file);
        out << '\n';
    }
}

void WriteDiagnostics(std::ostream& out, const std::vector<FileReport>& files) {
    for (const FileReport& file : files) {
        out << Utf8(file.path) << ": " << StatusName(file.status) << ", " << Counts(file) << '\n';
        WriteRefusalsAndMessages(out, file);
    }
}

void WriteTrace(std::ostream& out, const std::vector<FileReport>& files) {
    for (const FileReport& file : files)
        for (const std::string& call : file.trace)
            out << call << '\n';
}

} // namespace mv72::host
