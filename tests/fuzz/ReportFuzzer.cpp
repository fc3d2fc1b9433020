// Arbitrary calls on the reference host's import target, with arbitrary texts and values
// through its converters, into every report at once. The JSON document must parse back as
// valid UTF-8, and every CSV row must have the header's count of fields.
#include "receiver/EntryBuilder.h"
#include "receiver/Relay.h"
#include "reports/Formats.h"
#include "reports/Reports.h"
#include "reports/TraceReport.h"

#include "Plugin/RefPtr.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    // A text of any code units up to U+1FFFFF (surrogates and non-characters included), or
    // null; the plug-in's texts end at the first zero.
    const wchar_t* Text() {
        const std::uint8_t length = Byte();
        if (length == 255)
            return nullptr;
        std::wstring& text = m_texts[m_next++ % 2];
        text.clear();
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

// An in-memory C stream for an Output.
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
    std::FILE* File() const { return m_file; }
    std::string Text() {
        std::fflush(m_file);
        return std::string(m_data, m_size);
    }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_file;
};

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
            target.SetAzimuth(in.Double());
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
            if (auto converter = Plugin::RefPtr<Plugin::IAngleConverter>::Adopt(
                    factory.GetAngleConverter(units[in.Byte() % 3])))
                converter->Convert(in.Text(), value);
            break;
        }
        case 14: {
            double value = 0;
            Plugin::RefPtr<Plugin::IDistanceConverter>::Adopt(factory.GetDistanceConverter(0))
                ->Convert(in.Text(), value);
            break;
        }
        default: {
            // The ten measured values, as the operations table orders them.
            static_assert(kMeasuredCount == 25 - 15);
            using Setter = void (Plugin::IImportTarget::*)(double);
            static constexpr Setter kSetters[] = {&Plugin::IImportTarget::SetInstrumentHeight,
                                                  &Plugin::IImportTarget::SetTargetHeight,
                                                  &Plugin::IImportTarget::SetX,
                                                  &Plugin::IImportTarget::SetY,
                                                  &Plugin::IImportTarget::SetZ,
                                                  &Plugin::IImportTarget::SetHorizontalAngle,
                                                  &Plugin::IImportTarget::SetVerticalAngle,
                                                  &Plugin::IImportTarget::SetSlopeDistance,
                                                  &Plugin::IImportTarget::SetHorizontalDistance,
                                                  &Plugin::IImportTarget::SetHeightDifference};
            const double value = in.Byte() & 1 ? in.Double() : double(in.Bits(3)) / 1000;
            (target.*kSetters[op % 25 - 15])(value);
        }
        }
    }
}

void CheckJson(const std::string& document) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(document.c_str());
    rapidjson::BaseReaderHandler<> handler;
    if (reader
            .Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseStopWhenDoneFlag>(
                stream, handler)
            .IsError() ||
        document.substr(stream.Tell()) != "\n")
        std::abort();
}

// RFC 4180 with the header's count of fields on every row.
void CheckCsv(const std::string& csv) {
    std::size_t columns = 0, fields = 1, rows = 0;
    bool quoted = false, fieldStart = true;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < csv.size() && csv[i + 1] == '"')
                    ++i;
                else if (i + 1 < csv.size() && csv[i + 1] != ',' && csv[i + 1] != '\n')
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
        } else if (c == ',') {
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryStream jsonStream, csvStream, textStream, traceStream, diagnosticsStream;
    {
        Output json(jsonStream.File()), csv(csvStream.File()), text(textStream.File()),
            trace(traceStream.File()), diagnostics(diagnosticsStream.File());
        const auto make = [](const char* format, Output& out) {
            return FindFormat(format)->make(FormatContext{out, PluginSettings{22, 0}});
        };
        const std::unique_ptr<ReportWriter> reports[] = {make("json", json), make("csv", csv),
                                                         make("text", text),
                                                         NewDiagnosticsReport(diagnostics, true)};
        std::vector<ReportWriter*> writers;
        for (const auto& report : reports)
            writers.push_back(report.get());
        Input in(data, size);
        const bool failed = in.Byte() & 1;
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
        if (!json.Flush() || !csv.Flush() || !text.Flush() || !trace.Flush() ||
            !diagnostics.Flush())
            std::abort();
    }
    CheckJson(jsonStream.Text());
    CheckCsv(csvStream.Text());
    return 0;
}
