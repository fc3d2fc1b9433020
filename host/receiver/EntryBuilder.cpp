#include "receiver/EntryBuilder.h"

#include <array>
#include <utility>

namespace mv72::host {

namespace {

// Every slot absent again, keeping the texts' storage for the next entry: one store a slot,
// without the loop around them, as every line ends an entry.
template <std::size_t... Index>
void ClearSlots(std::array<Slot, kFieldCount>& slots, std::index_sequence<Index...>) {
    ((slots[Index].present = false), ...);
}

} // namespace

EntryBuilder::EntryBuilder(std::vector<ReportWriter*> writers, InputWatcher* input)
    : m_writers(std::move(writers)), m_input(input) {
    for (ReportWriter* writer : m_writers) {
        m_keepsRecords = m_keepsRecords || writer->ReadsRecords();
        m_keepsConversionTexts =
            m_keepsConversionTexts || (writer->ReadsRecords() && writer->ReadsConversionTexts());
    }
    if (m_input)
        m_input->onWarning = [this](const FieldBookWarning& warning) {
            for (ReportWriter* writer : m_writers)
                writer->WriteWarning(warning);
        };
}

Entry* EntryBuilder::Record() {
    return m_entryOpen && m_entry.IsRecord() ? &m_entry : nullptr;
}

Entry& EntryBuilder::OpenEntry() {
    if (!m_entryOpen) {
        m_entryOpen = true;
        m_entry.line = m_line + 1;
        m_entry.kind = EntryKind::Line;
    }
    return m_entry;
}

void EntryBuilder::EndEntry() {
    if (!m_entryOpen)
        return;
    for (ReportWriter* writer : m_writers)
        writer->WriteEntry(m_entry);
    m_entryOpen = false;
    m_entry.name.Clear();
    ClearSlots(m_entry.slots, std::make_index_sequence<kFieldCount>());
    m_entry.refused.clear();
    m_entry.messages.clear();
}

void EntryBuilder::EndFile() {
    if (!m_fileOpen)
        return;
    EndEntry();
    // The plug-in reports a file it could not read before it asks for converters.
    if (m_input)
        m_input->EndFile(m_file, m_file.status != FileStatus::CannotOpen);
    ++(m_file.status == FileStatus::Imported ? m_imported : m_notImported);
    for (ReportWriter* writer : m_writers)
        writer->EndFile(m_file);
    m_fileOpen = false;
}

void EntryBuilder::Finish(bool failed) {
    if (failed && m_fileOpen)
        m_file.status = FileStatus::Failed;
    EndFile();
    for (ReportWriter* writer : m_writers)
        writer->End();
}

void EntryBuilder::FactoryRequested() {
    m_factoryRequested = true;
}

void EntryBuilder::ConverterRequested(bool angle, int, bool) {
    if (angle)
        return;
    const char unit = m_input && m_line >= 0 ? m_input->CodeCharacter(3) : '\0';
    m_distanceUnit = unit != '\0' ? unit : '1';
}

void EntryBuilder::Converted(bool angle, int unit, std::wstring_view text, double value) {
    if (!m_keepsRecords)
        return;
    m_lastConversion.pending = true;
    m_lastConversion.angle = angle;
    m_lastConversion.unit = unit;
    m_lastConversion.text.Assign(text);
    m_lastConversion.value = value;
}

void EntryBuilder::Refused(bool angle, int unit, std::wstring_view text) {
    m_lastConversion.pending = false;
    ++m_refusals;
    if (m_fileOpen)
        OpenEntry().refused.push_back({angle, unit, std::wstring(text)});
}

void EntryBuilder::BeginFile(std::wstring_view path) {
    EndFile();
    m_fileOpen = true;
    m_file = FileSummary();
    m_file.path = path;
    m_line = -1;
    m_lastConversion.pending = false;
    m_factoryRequested = false;
    m_distanceUnit = '1';
    if (onBeginFile)
        onBeginFile(m_file);
    for (ReportWriter* writer : m_writers)
        writer->BeginFile(m_file.path);
    // After the writers, which hear of the warnings the inspection finds at once.
    if (m_input)
        m_input->BeginFile(std::wstring(path));
}

void EntryBuilder::SetCurrentLine(int line) {
    EndEntry();
    m_line = line;
    if (m_fileOpen && line >= 0) {
        if (line + 1 > m_file.lines)
            m_file.lines = line + 1;
        if (m_input)
            m_input->AtLine(line);
    }
}

void EntryBuilder::ReportError(std::wstring_view message) {
    if (!m_fileOpen)
        return;
    if (m_line >= 0)
        OpenEntry().messages.emplace_back(message);
    else
        m_file.messages.emplace_back(message);
    // The plug-in reports only two things: a file it could not read, before it asks for
    // converters, and a file in which no line was a record.
    m_file.status = m_factoryRequested ? FileStatus::UnknownFormat : FileStatus::CannotOpen;
}

void EntryBuilder::SetProgress(float percent) {
    if (onProgress && m_fileOpen)
        onProgress(m_file.path, percent);
}

// A record ends where the next begins; what was refused on its line before it began joins it.
void EntryBuilder::Begin(EntryKind kind, std::wstring_view name) {
    if (!m_fileOpen)
        return;
    if (Record())
        EndEntry();
    Entry& entry = OpenEntry();
    entry.kind = kind;
    if (m_keepsRecords)
        entry.name.Assign(name);
    ++m_file.records;
    if (kind == EntryKind::Station)
        ++m_file.stations;
    if (m_input && m_line >= 0)
        m_input->LineIsRecord();
}

// The value that arrives right after a successful conversion is that conversion's result
// (divided by 1000 when the field book wrote millimetres).
void EntryBuilder::SetValue(Field field, double value) {
    if (!m_keepsRecords)
        return;
    const bool angle = OperationOf(field).quantity == Quantity::Angle;
    const bool paired = m_lastConversion.pending && m_lastConversion.angle == angle;
    m_lastConversion.pending = false;
    Entry* record = Record();
    // An azimuth value belongs to the azimuth named before it.
    if (!record || (field == Field::Azimuth && !(*record)[Field::AzimuthPoint].present))
        return;
    Slot& slot = (*record)[field];
    slot.present = true;
    slot.value = value;
    slot.readAs = ReadAs::Unknown;
    slot.text.Clear();
    if (paired) {
        // Nothing reads the conversion's text again; without a writer that shows it, it is none.
        if (m_keepsConversionTexts)
            slot.text.Swap(m_lastConversion.text);
        if (angle) {
            slot.readAs = m_lastConversion.unit == 3   ? ReadAs::Dms
                          : m_lastConversion.unit == 4 ? ReadAs::Gon
                                                       : ReadAs::Degrees;
        } else {
            slot.readAs = DistanceReadAs(value);
        }
    }
}

// The plug-in reads millimetres with the metre converter and divides by 1000, so a delivered
// value that differs from the conversion's result was millimetres. Zero is zero either way;
// then the record code (character 3: 0 millimetres, 1 metres) of the line on which the
// plug-in asked for the converter decides, as the host's reading of the file found it. The
// converter asked for before any line reads metres, and so does a file the host cannot read.
ReadAs EntryBuilder::DistanceReadAs(double delivered) const {
    if (m_lastConversion.value != 0)
        return delivered == m_lastConversion.value ? ReadAs::Metres : ReadAs::Millimetres;
    return m_distanceUnit == '0' ? ReadAs::Millimetres : ReadAs::Metres;
}

void EntryBuilder::SetText(Field field, std::wstring_view text) {
    if (Entry* record = Record(); record && m_keepsRecords) {
        Slot& slot = (*record)[field];
        slot.present = true;
        slot.text.Assign(text);
    }
}

void EntryBuilder::AddAzimuth(std::wstring_view, std::wstring_view azimuthPoint) {
    if (Entry* record = Record(); record && m_keepsRecords) {
        Slot& slot = (*record)[Field::AzimuthPoint];
        slot.present = true;
        slot.text.Assign(azimuthPoint);
        (*record)[Field::Azimuth].present = false;
    }
}

} // namespace mv72::host
