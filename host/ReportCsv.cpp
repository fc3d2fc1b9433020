// One row per record, fixed columns; metres and decimal degrees.
#include "Reports.h"

#include "Text.h"

#include <map>

namespace mv72::host {

namespace {

const char* const kValueColumns[] = {"instrumentHeight",
                                     "targetHeight",
                                     "x",
                                     "y",
                                     "z",
                                     "horizontalAngle",
                                     "verticalAngle",
                                     "slopeDistance",
                                     "horizontalDistance",
                                     "heightDifference"};

std::string Csv(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

void WriteCsv(std::ostream& out, const std::vector<FileReport>& files) {
    out << "file,line,kind,name";
    for (const char* column : kValueColumns)
        out << ',' << column;
    out << ",azimuthPoint,azimuth,code,date,note\n";
    for (const FileReport& file : files) {
        for (const Record& record : file.records) {
            std::map<std::string, double> values;
            for (const Value& v : record.values)
                values[v.field] = v.value;
            out << Csv(Utf8(file.path)) << ',' << record.line << ','
                << (record.station ? "station" : "observation") << ',' << Csv(Utf8(record.name));
            for (const char* column : kValueColumns) {
                out << ',';
                if (const auto found = values.find(column); found != values.end())
                    out << Number(found->second);
            }
            out << ',' << (record.azimuth ? Csv(Utf8(record.azimuth->point)) : "") << ',';
            if (record.azimuth && record.azimuth->value)
                out << Number(record.azimuth->value->value);
            out << ',' << Csv(Utf8(record.code.value_or(L""))) << ','
                << Csv(Utf8(record.date.value_or(L""))) << ','
                << Csv(Utf8(record.note.value_or(L""))) << '\n';
        }
    }
}

} // namespace mv72::host
