// The readable listing: per file, its stations in order with their observations, each with
// what was refused on its line, then the survey's checks (its traverses, the stations oriented
// two ways, the points with two positions), then the file's messages and counts.
#include "reports/FormatContext.h"
#include "wording/Formatting.h"
#include "wording/Piece.h"

#include "kit/Text.h"
#include "stage/CheckWarnings.h"
#include "wording/Wording.h"

#include <algorithm>

namespace mv72::host {

namespace {

// A value and the end of its line.
void PutValueLine(TextBuilder& out, const Slot& v, bool angle) {
    if (!angle) {
        out.PutExact(v.value); // every digit the field book gave
        if (v.readAs != ReadAs::Millimetres) {
            out.Put(" m\n");
            return;
        }
        out.Put(" m  (");
        PutShown(out, v.text);
        out.Put(" mm)\n");
        return;
    }
    if (v.readAs == ReadAs::Dms) {
        PutDms(out, v.value);
        out.Put(" = ");
    } else if (v.readAs == ReadAs::Gon) {
        PutShown(out, v.text);
        out.Put(" gon = ");
    }
    out.PutExact(v.value);
    out.Put("°\n");
}

void PutDate(TextBuilder& out, std::wstring_view date) {
    if (date.size() != 8 ||
        !std::all_of(date.begin(), date.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
        PutQuoted(out, date);
        return;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == 4 || i == 6)
            out.Put('-');
        out.Put(char(date[i]));
    }
}

// How a record's values begin in the listing, from the operations table: the indentation, the
// label and what separates it from the value, for a record at either depth.
class Labels {
public:
    Labels() {
        for (std::size_t depth = 0; depth < 2; ++depth) {
            const std::string inner(kIndents[depth].size() + 2, ' ');
            for (const Operation& operation : kOperations) {
                std::string label = inner + std::string(operation.label);
                if (operation.field == Field::AzimuthPoint)
                    label += ' ';
                else if (operation.quantity == Quantity::Text)
                    label += "  ";
                else
                    label.append(std::max<std::size_t>(20, operation.label.size()) -
                                     operation.label.size(),
                                 ' ');
                m_labels[depth][std::size_t(operation.field)] = Piece(label);
            }
            m_heads[depth][0] = Piece(std::string(kIndents[depth]) + "Station ");
            m_heads[depth][1] = Piece(std::string(kIndents[depth]) + "Observation ");
            m_notes[depth][0] = inner + "refused ";
            m_notes[depth][1] = inner + "message: ";
        }
    }

    static constexpr std::string_view kIndents[] = {"  ", "    "};

    const Piece& Label(std::size_t depth, Field field) const {
        return m_labels[depth][std::size_t(field)];
    }
    // A record's indentation and what it is: "  Station ".
    const Piece& Head(std::size_t depth, bool station) const {
        return m_heads[depth][station ? 0 : 1];
    }
    std::string_view RefusedPrefix(std::size_t depth) const { return m_notes[depth][0]; }
    std::string_view MessagePrefix(std::size_t depth) const { return m_notes[depth][1]; }

private:
    Piece m_labels[2][kFieldCount];
    Piece m_heads[2][2];
    std::string m_notes[2][2];
};

class TextReport final : public SurveyWriter {
public:
    TextReport(Output& out, const PluginSettings& settings) : m_out(out) {
        m_out << "settings: code start position " << std::to_string(settings.codeStartPos)
              << ", mode " << std::to_string(settings.mode) << " ("
              << (settings.mode == 1 ? "vertical angle and slope distance"
                                     : "height difference and horizontal distance")
              << ")\n";
    }

    void BeginFile(const std::wstring& path) override {
        AppendShown(m_out.Buffer(), path);
        m_out << '\n';
        m_inStation = false;
    }

    void WriteEntry(const Entry& entry) override {
        m_text.Clear();
        if (entry.IsRecord())
            WriteRecord(entry);
        else
            WriteLine(entry);
        m_text.AppendTo(m_out.Buffer());
        m_out.Spill();
    }

    void WriteTraverse(const survey::Traverse& traverse) override {
        std::string& out = m_out.Buffer();
        out += "  Traverse ";
        Shown(out, StationChain(traverse));
        if (const auto& c = traverse.closure) {
            out += c->loop ? ", a loop closing on " : ", closing on ";
            Shown(out, c->point);
            out += " (line " + std::to_string(c->line) + ")\n";
        } else {
            out += ", open: no point of given place closes it\n";
        }
        for (const survey::Leg& leg : traverse.legs) {
            out += "    leg ";
            Shown(out, leg.from);
            out += " - ";
            Shown(out, leg.to);
            out += ": " + Metres(leg.foreDistance, false);
            if (leg.backDistance)
                out += ", back " + Metres(*leg.backDistance, false);
            if (leg.foreHeight)
                out += "; height " + Metres(*leg.foreHeight, true);
            if (leg.backHeight)
                out += ", back " + Metres(*leg.backHeight, true);
            out += " (line " + std::to_string(leg.foreLine) +
                   (leg.backLine ? ", back line " + std::to_string(*leg.backLine) : "") + ")\n";
        }
        if (const auto& c = traverse.closure) {
            out += "    n " + std::to_string(c->legs) + ", [S] " + Metres(c->length, false) +
                   ", fx " + Metres(c->fx, true) + ", fy " + Metres(c->fy, true);
            if (c->fh)
                out += ", fh " + Metres(*c->fh, true);
            out += ", fs " + Metres(c->fs, false) + ", " +
                   (c->ratio ? "1:" + std::to_string(*c->ratio) : std::string("no misclosure"));
            out += c->ratioMarked ? "  beyond tolerance\n" : "\n";
            if (c->angular) {
                out += "    fβ " + Signed(*c->angular, 1) + "\" on ";
                Shown(out, *c->direction);
                out += ", limit " + Fixed(*c->angularLimit, 1) + "\"";
                out += c->angularMarked ? "  beyond tolerance\n" : "\n";
            }
            out += "    unadjusted: on the plane of the field book's coordinates, the misclosure "
                   "not distributed\n";
        }
        m_out.Spill();
    }

    void WriteOrientation(const survey::OrientationCheck& check) override {
        std::string& out = m_out.Buffer();
        out += "  Orientation of ";
        Shown(out, check.station);
        out += " (line " + std::to_string(check.line) + ")" +
               (check.kind == survey::OrientationCheck::Kind::AzimuthAndBacksight
                    ? ": its azimuth and its backsight "
                    : ": its two backsights, the second ");
        Shown(out, check.backsight);
        out += " (line " + std::to_string(check.backsightLine) + ") " + Signed(check.angle, 1) +
               "\" apart, " + Metres(std::abs(check.offset), false) + " at " +
               Metres(check.distance, false);
        out += check.marked ? "  beyond tolerance\n" : "\n";
        m_out.Spill();
    }

    void WritePair(const survey::Pair& pair) override {
        std::string& out = m_out.Buffer();
        if (!m_pairs) {
            out += "  Points with two positions\n";
            m_pairs = true;
        }
        out += "    ";
        Shown(out, pair.name);
        out += ": ";
        Source(out, pair.first);
        out += " against ";
        Source(out, pair.second);
        out += ": ΔN " + Metres(pair.dx, true) + ", ΔE " + Metres(pair.dy, true);
        if (pair.dz)
            out += ", ΔH " + Metres(*pair.dz, true);
        out += ", " + Metres(pair.distance, false) + " apart";
        if (pair.distanceDifference && pair.directionDifference)
            out += "; from its station, distance " + Metres(*pair.distanceDifference, true) +
                   ", direction " + Signed(*pair.directionDifference, 1) + "\"";
        out += pair.marked ? "  beyond tolerance\n" : "\n";
        m_out.Spill();
    }

    void EndFile(const FileSummary& file) override {
        m_pairs = false;
        std::string& out = m_out.Buffer();
        for (const std::wstring& message : file.messages) {
            out += "  message: ";
            AppendShown(out, message);
            out += '\n';
        }
        if (file.status == FileStatus::CannotOpen)
            out += "  not imported\n";
        else if (file.status == FileStatus::Failed)
            out += "  import failed; until then " + Counts(file) + "\n";
        else
            out += "  " + Counts(file) + "\n";
        out += '\n';
        m_out.Spill();
    }

private:
    // Metres to a tenth of a millimetre; a difference with its sign.
    static std::string Metres(double value, bool difference) {
        return (difference ? Signed(value, 4) : Fixed(value, 4)) + " m";
    }
    static void Shown(std::string& out, const std::string& utf8) { AppendShown(out, Wide(utf8)); }
    static void Source(std::string& out, const survey::Source& source) {
        if (source.origin == survey::Source::Origin::Given) {
            out += "given (line " + std::to_string(source.line) + ")";
            return;
        }
        out += "from ";
        Shown(out, source.station);
        out += " (line " + std::to_string(source.line) + ")";
    }

    void WriteRecord(const Entry& record) {
        TextBuilder& out = m_text;
        if (record.kind == EntryKind::Station)
            m_inStation = true;
        // Observations after a station are indented under it.
        const std::size_t depth = record.kind == EntryKind::Station || !m_inStation ? 0 : 1;
        m_labels.Head(depth, record.kind == EntryKind::Station).PutTo(out);
        PutShown(out, record.name);
        out.Put("  (line ");
        out.PutInt(record.line);
        out.Put(")\n");
        for (std::size_t i = 0; i < kMeasuredCount; ++i) {
            const Slot& slot = record.slots[i];
            if (!slot.present)
                continue;
            m_labels.Label(depth, kOperations[i].field).PutTo(out);
            PutValueLine(out, slot, kOperations[i].quantity == Quantity::Angle);
        }
        if (const Slot& point = record[Field::AzimuthPoint]; point.present) {
            m_labels.Label(depth, Field::AzimuthPoint).PutTo(out);
            PutShown(out, point.text);
            out.Put(": ");
            if (const Slot& azimuth = record[Field::Azimuth]; azimuth.present)
                PutValueLine(out, azimuth, true);
            else
                out.Put("(no value)\n");
        }
        for (const Field field : {Field::Code, Field::Date, Field::Note}) {
            const Slot& slot = record[field];
            if (!slot.present)
                continue;
            m_labels.Label(depth, field).PutTo(out);
            if (field == Field::Date)
                PutDate(out, slot.text);
            else
                PutQuoted(out, slot.text);
            out.Put('\n');
        }
        if (!record.refused.empty() || !record.messages.empty())
            PutNotes(out, record, m_labels.RefusedPrefix(depth), m_labels.MessagePrefix(depth));
    }

    // Something refused or reported on a line that began no record.
    void WriteLine(const Entry& line) {
        const std::string where = " on line " + std::to_string(line.line) + ": ";
        PutNotes(m_text, line, "  refused" + where, "  message" + where);
    }

    Output& m_out;
    const Labels m_labels;
    TextBuilder m_text; // the entry being written
    bool m_inStation = false;
    bool m_pairs = false; // the file's pairs have their heading
};

} // namespace

std::unique_ptr<ReportWriter> NewTextReport(const FormatContext& context) {
    return NewSurveyStage(std::make_unique<TextReport>(context.out, context.settings),
                          context.ChecksOnly());
}

} // namespace mv72::host
