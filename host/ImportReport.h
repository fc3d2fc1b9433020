// What a host received from one import, file by file, as the reports show it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mv72::host {

// How a value was written in the field book.
enum class ReadAs { Metres, Millimetres, Degrees, Dms, Gon, Unknown };

struct Value {
    std::string field; // "x", "horizontalAngle", ...
    bool angle = false;
    double value = 0; // metres or decimal degrees
    ReadAs readAs = ReadAs::Unknown;
    std::wstring text; // what the converter read
};

struct Azimuth {
    std::wstring point; // the azimuth pseudo-point
    std::optional<Value> value;
};

struct Record {
    int line = 0; // 1-based
    bool station = false;
    std::wstring name;
    std::vector<Value> values;
    std::optional<Azimuth> azimuth;
    std::optional<std::wstring> code, date, note;
};

struct Message {
    int line = 0; // 1-based; 0 for the whole file
    std::wstring text;
};

struct Refusal {
    int line = 0; // 1-based
    bool angle = false;
    int unit = 0;
    std::wstring text;
};

enum class FileStatus { Imported, CannotOpen, UnknownFormat };

struct FileReport {
    std::wstring path;
    FileStatus status = FileStatus::Imported;
    int lines = 0;
    std::vector<Record> records;
    std::vector<Message> messages;
    std::vector<Refusal> refusals;
    std::vector<std::string> trace; // the calls on the target, when traced

    int Stations() const;
    int Observations() const { return int(records.size()) - Stations(); }
    int Ignored() const { return lines - int(records.size()); }
};

const char* ReadAsName(ReadAs readAs);
const char* StatusName(FileStatus status);

} // namespace mv72::host
