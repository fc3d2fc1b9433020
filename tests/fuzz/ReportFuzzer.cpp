// Arbitrary calls on the reference host's import target, with arbitrary texts and values
// through its converters, into every format's report at once, with the options the first byte
// picks. The JSON and GeoJSON documents must parse back as valid UTF-8 JSON, every row of the
// delimited formats must have the header's count of fields, and the drawings (DXF, SVG, the
// survey report's plan) must carry finite numbers only.
#include "receiver/EntryBuilder.h"
#include "receiver/Relay.h"
#include "reports/Formats.h"
#include "notices/NoticeReports.h"
#include "trace/TraceReport.h"
#include "notices/WarningLines.h"

#include "Plugin/RefPtr.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace mv72::host;

// Reads the fuzzer's bytes as the plug-in's arguments.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_position >= m_size; }
    std::uint8_t Byte() { return Empty() ? 0 : m_data[m_position++]; }
    std::uint32_t Bits(int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint32_t(Byte()) << (8 * i);
        return value;
    }
    double Double() {
        const std::uint64_t bits = Bits(4) | std::uint64_t(Bits(4)) << 32;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    float Float() {
        const std::uint32_t bits = Bits(4);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A value as the plug-in may deliver one: small and round, any bits at all, one of the
    // doubles at the edges of their range, or digits scaled by any power of ten (so that sums
    // and differences of coordinates overflow, and products underflow).
    double Value() {
        const std::uint8_t how = Byte();
        if (how & 1)
            return Double();
        if ((how & 2) == 0)
            return double(Bits(3)) / 1000;
        if (how & 4) {
            static constexpr double kEdges[] = {DBL_MAX,
                                                -DBL_MAX,
                                                1.7e308,
                                                -1.7e308,
                                                1e308,
                                                1e300,
                                                1e154,
                                                -1e154,
                                                DBL_MIN,
                                                -DBL_MIN,
                                                DBL_TRUE_MIN,
                                                -0.0,
                                                DBL_EPSILON,
                                                9007199254740993.,
                                                1e15,
                                                -1e15,
                                                4e7,
                                                360,
                                                400,
                                                -90,
                                                1e-300,
                                                HUGE_VAL,
                                                -HUGE_VAL,
                                                std::numeric_limits<double>::quiet_NaN(),
                                                -std::numeric_limits<double>::quiet_NaN()};
            return kEdges[Byte() % std::size(kEdges)];
        }
        const double digits = double(Bits(3)) * (how & 8 ? -1 : 1);
        return digits * std::pow(10.0, int(std::int8_t(Byte())) * 3);
    }
    // A text of any code units up to U+1FFFFF (surrogates and non-characters included), or
    // null; the plug-in's texts end at the first zero. Length 254 starts a text of a code unit
    // a byte, up to 65535 of them, for long numbers such as 17 and 307 zeros.
    const wchar_t* Text() {
        const std::uint8_t length = Byte();
        if (length == 255)
            return nullptr;
        std::wstring& text = m_texts[m_next++ % 2];
        text.clear();
        if (length == 254) {
            const std::uint32_t bytes = Bits(2);
            for (std::uint32_t i = 0; i < bytes && !Empty(); ++i)
                text += wchar_t(Byte());
            return text.c_str();
        }
        for (std::uint8_t i = 0; i < length && !Empty(); ++i)
            text += wchar_t(Bits(3) & (sizeof(wchar_t) == 2 ? 0xFFFF : 0x1FFFFF));
        return text.c_str();
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    std::wstring m_texts[2];
    unsigned m_next = 0;
};

// An in-memory C stream for an Output, made once and written again from the start for each
// input: a new one costs more than many a short run.
class MemoryStream {
public:
    MemoryStream() : m_file(::open_memstream(&m_data, &m_size)) {
        if (!m_file)
            std::abort();
    }
    ~MemoryStream() {
        std::fclose(m_file);
        std::free(m_data);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    // Empty again; what it held goes as the next text is written over it.
    std::FILE* Rewound() const {
        if (std::fseek(m_file, 0, SEEK_SET) != 0)
            std::abort();
        return m_file;
    }
    // What was written since; a NUL follows it.
    std::string_view Text() {
        std::fflush(m_file);
        return {m_data, m_size};
    }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_file;
};

// The ten measured values, as the operations table orders them.
static_assert(kMeasuredCount == 10);
using Setter = void (Plugin::IImportTarget::*)(double);
constexpr Setter kSetters[] = {&Plugin::IImportTarget::SetInstrumentHeight,
                               &Plugin::IImportTarget::SetTargetHeight,
                               &Plugin::IImportTarget::SetX,
                               &Plugin::IImportTarget::SetY,
                               &Plugin::IImportTarget::SetZ,
                               &Plugin::IImportTarget::SetHorizontalAngle,
                               &Plugin::IImportTarget::SetVerticalAngle,
                               &Plugin::IImportTarget::SetSlopeDistance,
                               &Plugin::IImportTarget::SetHorizontalDistance,
                               &Plugin::IImportTarget::SetHeightDifference};

// As the plug-in does, a value a converter read goes to the target, to the setter the next
// byte picks.
void Deliver(Input& in, Plugin::IImportTarget& target, bool converted, double value) {
    const std::uint8_t setter = in.Byte();
    if (converted)
        (target.*kSetters[setter % std::size(kSetters)])(value);
}

void Drive(Input& in, Plugin::IImportTarget& target, Plugin::IConverterFactory& factory) {
    while (!in.Empty()) {
        const std::uint8_t op = in.Byte();
        switch (op % 25) {
        case 0:
            target.BeginFile(in.Text());
            break;
        case 1:
            target.SetCurrentLine(int(in.Bits(2)) - 1);
            break;
        case 2:
            target.ReportError(in.Text());
            break;
        case 3:
            target.SetProgress(in.Float());
            break;
        case 4:
            target.GetExtension(in.Byte() % 3);
            break;
        case 5:
            target.SelectPoint(in.Text());
            break;
        case 6:
            target.AddAzimuth(in.Text(), in.Text());
            break;
        case 7:
            target.SetAzimuth(in.Value());
            break;
        case 8:
            target.SetPointCode(in.Text());
            break;
        case 9:
            target.SetDate(in.Text());
            break;
        case 10:
            if (Plugin::IImportTargetExtension* extension = target.GetExtension(1))
                extension->SetNote(in.Text());
            break;
        case 11:
            target.BeginStation(in.Text());
            break;
        case 12:
            target.BeginObservation(in.Text());
            break;
        case 13: {
            double value = 0;
            const int units[] = {1, 3, 4};
            auto converter = Plugin::RefPtr<Plugin::IAngleConverter>::Adopt(
                factory.GetAngleConverter(units[in.Byte() % 3]));
            const bool converted = converter && converter->Convert(in.Text(), value);
            Deliver(in, target, converted, value);
            break;
        }
        case 14: {
            double value = 0;
            const bool converted =
                Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(factory.GetDistanceConverter(0))
                    ->Convert(in.Text(), value);
            Deliver(in, target, converted, value);
            break;
        }
        default:
            (target.*kSetters[op % 25 - 15])(in.Value());
        }
    }
}

// RFC 8259 in valid UTF-8, with nothing after it but a line break (`json` ends its record
// lines with one, GeoJSON its document).
void CheckJson(std::string_view document) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(document.data());
    rapidjson::BaseReaderHandler<> handler;
    if (reader
            .Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseStopWhenDoneFlag>(
                stream, handler)
            .IsError() ||
        document.substr(stream.Tell()) != "\n")
        std::abort();
}

// RFC 4180 in the style's delimiter, after the byte-order mark when it has one, with the
// header's count of fields on every row.
void CheckCsv(std::string_view csv, const CsvStyle& style) {
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (style.byteOrderMark) {
        if (csv.substr(0, kMark.size()) != kMark)
            std::abort();
        csv.remove_prefix(kMark.size());
    }
    std::size_t columns = 0, fields = 1, rows = 0;
    bool quoted = false, fieldStart = true;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < csv.size() && csv[i + 1] == '"')
                    ++i;
                else if (i + 1 < csv.size() && csv[i + 1] != style.delimiter && csv[i + 1] != '\n')
                    std::abort(); // text after a closing quote
                else
                    quoted = false;
            }
            continue;
        }
        if (c == '"') {
            if (!fieldStart)
                std::abort(); // a quote inside an unquoted field
            quoted = true;
        } else if (c == style.delimiter) {
            ++fields;
            fieldStart = true;
            continue;
        } else if (c == '\n') {
            if (rows++ == 0)
                columns = fields;
            else if (fields != columns)
                std::abort();
            fields = 1;
            fieldStart = true;
            continue;
        } else if (c == '\r') {
            std::abort(); // a line break outside quotes
        }
        fieldStart = false;
    }
    if (quoted || !fieldStart || fields != 1 || rows == 0)
        std::abort(); // every row ends with a line break
}

bool Finite(std::string_view number) {
    const std::string text(number);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

// An R12 drawing: pairs of lines, a group code and its value, each line ending in CR LF, and
// every real (codes 10 to 59, 140 to 147, 210 to 239) a finite number.
void CheckDxf(std::string_view dxf) {
    const auto line = [&dxf]() {
        const std::size_t end = dxf.find("\r\n");
        if (end == std::string_view::npos)
            std::abort();
        const std::string_view text = dxf.substr(0, end);
        dxf.remove_prefix(end + 2);
        return text;
    };
    while (!dxf.empty()) {
        std::string_view code = line();
        while (!code.empty() && code.front() == ' ')
            code.remove_prefix(1);
        int group = 0;
        for (const char c : code) {
            if (c < '0' || c > '9' || group > 1071)
                std::abort();
            group = group * 10 + (c - '0');
        }
        const std::string_view value = line();
        if (code.empty())
            std::abort();
        if (((group >= 10 && group <= 59) || (group >= 140 && group <= 147) ||
             (group >= 210 && group <= 239)) &&
            !Finite(value))
            std::abort();
    }
}

// A plan: no number in its markup reads "nan" or "inf" (the names and the title are text
// content, outside the tags).
void CheckSvg(std::string_view svg) {
    for (std::size_t open = svg.find('<'); open != std::string_view::npos;
         open = svg.find('<', open + 1)) {
        const std::string_view tag = svg.substr(open, svg.find('>', open) - open);
        if (tag.find("nan") != std::string_view::npos || tag.find("inf") != std::string_view::npos)
            std::abort();
    }
}

// Where each format's document goes, then standard error and the trace.
MemoryStream* Streams() {
    static MemoryStream* const streams = new MemoryStream[Formats().size() + 2];
    return streams;
}

} // namespace

// Each run allocates a few hundred kilobytes (a scratch block for each drawing, the plan's
// grid), all of which waits in AddressSanitizer's quarantine: in the default 256 MiB the freed
// memory is cold again by the time it is reused, which costs as much as the runs. 64 MiB
// still holds what a hundred runs freed. ASAN_OPTIONS overrides it.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // The first byte: whether the plug-in failed, and the options the formats take.
    const std::uint8_t options = in.Byte();
    const bool failed = options & 1;
    PointOptions points;
    points.vertical =
        options & 2 ? survey::VerticalAngles::Elevation : survey::VerticalAngles::Zenith;
    points.sightLines = (options & 4) != 0;
    if (options & 8) {
        points.crs = crs::CoordinateSystem::Read("EPSG:28404");
    }
    CsvStyle style;
    if (options & 16) {
        style.delimiter = ';';
        style.decimalComma = true;
    }
    style.byteOrderMark = (options & 32) != 0;
    style.showControls = (options & 64) != 0;

    const std::vector<Format>& formats = Formats();
    MemoryStream* const streams = Streams();
    MemoryStream &errStream = streams[formats.size()], &traceStream = streams[formats.size() + 1];
    {
        Output err(errStream.Rewound()), trace(traceStream.Rewound());
        WarningLines warnings(err, (options & 128) != 0);
        std::vector<std::unique_ptr<Output>> outs;
        std::vector<std::unique_ptr<ReportWriter>> reports;
        for (std::size_t i = 0; i < formats.size(); ++i) {
            outs.push_back(std::make_unique<Output>(streams[i].Rewound()));
            reports.push_back(formats[i].make(FormatContext{*outs.back(),
                                                            PluginSettings{22, 0},
                                                            style,
                                                            {"2026-01-02", "03:04:05"},
                                                            points,
                                                            &err,
                                                            &warnings}));
        }
        reports.push_back(NewDiagnosticsReport(err, true));
        reports.push_back(NewStatusReport(err, warnings));
        std::vector<ReportWriter*> writers;
        for (const auto& report : reports)
            writers.push_back(report.get());
        TraceReport calls(trace);
        EntryBuilder builder(writers);
        {
            Relay relay({&builder, &calls}, Relay::Threading::Inline);
            {
                auto factory =
                    Plugin::RefPtr<Plugin::IConverterFactory>::Adopt(relay.GetConverterFactory());
                Drive(in, relay, *factory.Get());
            }
            relay.Finish();
        }
        builder.Finish(failed);
        calls.End();
        if (!err.Flush() || !trace.Flush())
            std::abort();
        for (const auto& out : outs)
            if (!out->Flush())
                std::abort();
    }
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const std::string_view text = streams[i].Text(), name = formats[i].name;
        if (name == "json" || name == "geojson")
            CheckJson(text);
        else if (formats[i].Takes(Format::Delimited))
            CheckCsv(text, style);
        else if (name == "dxf")
            CheckDxf(text);
        else if (name == "svg" || name == "html") // the page holds the plan inline
            CheckSvg(text);
    }
    return 0;
}
