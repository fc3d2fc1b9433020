#include "reports/Formats.h"

#include <algorithm>

namespace mv72::host {

#define MV72_FORMAT(name, make, flags, diagnostics, help)                                          \
    std::unique_ptr<ReportWriter> make(const FormatContext&);
#include "reports/Formats.def"
#undef MV72_FORMAT

namespace {

// The flags of a row, which names them without their class.
constexpr unsigned FlagsOf(unsigned flags) {
    return flags;
}
constexpr unsigned Delimited = Format::Delimited, Dated = Format::Dated, Points = Format::Points,
                   SightLines = Format::SightLines, Crs = Format::Crs,
                   Precision = Format::Precision, Checks = Format::Checks, ToCrs = Format::ToCrs,
                   Geographic = Format::Geographic, Wgs84 = Format::Wgs84,
                   TextHeight = Format::TextHeight;

} // namespace

const std::vector<Format>& Formats() {
    static const std::vector<Format> formats = {
#define MV72_FORMAT(name, make, flags, diagnostics, help)                                          \
    {#name, make, FlagsOf(flags), Format::Diagnostics::diagnostics, help},
#include "reports/Formats.def"
#undef MV72_FORMAT
    };
    return formats;
}

const Format* FindFormat(std::string_view name) {
    for (const Format& format : Formats())
        if (format.name == name)
            return &format;
    return nullptr;
}

std::string FormatNames(unsigned taking) {
    std::vector<std::string_view> names;
    for (const Format& format : Formats())
        if (taking == 0 || (format.flags & taking) != 0)
            names.push_back(format.name);
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0)
            joined += i + 1 < names.size() ? ", " : taking != 0 ? " and " : " or ";
        joined += names[i];
    }
    return joined;
}

std::string FormatHelp() {
    std::string help;
    for (const Format& format : Formats()) {
        std::string line = "  " + std::string(format.name);
        line.resize(std::max<std::size_t>(line.size() + 2, 12), ' ');
        help += line + std::string(format.help) + '\n';
    }
    return help;
}

} // namespace mv72::host
