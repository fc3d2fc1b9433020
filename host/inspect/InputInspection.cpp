#include "inspect/InputInspection.h"

#include "inspect/LineShape.h"
#include "kit/Text.h"
#include "system/ByteSearch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace mv72::host {

namespace {

constexpr std::size_t kChunk = std::size_t(1) << 16;

} // namespace

void InputInspection::BeginFile(const std::wstring& path) {
    m_left = 0;
    m_readError.clear();
    m_at = m_size = 0;
    m_line = {};
    m_hasLine = false;
    m_lineNumber = -1;
    m_record = m_coded = m_ended = false;
    m_inspector.reset();
    m_file = system::OpenRegularFile(std::filesystem::u8path(Utf8(path)), m_left, m_readError);
    if (!m_file)
        return;
    m_chunk.resize(kChunk);
    // A verdict on the encoding said before the import stands for the file: the inspector's own
    // would say it twice.
    const auto verdict = [](const FieldBookWarning& warning) {
        return warning.kind == FieldBookWarningKind::Utf8 ||
               warning.kind == FieldBookWarningKind::Utf16 ||
               warning.kind == FieldBookWarningKind::Cp1251 ||
               warning.kind == FieldBookWarningKind::Cp866;
    };
    bool judged = false;
    if (saidBefore)
        for (const FieldBookWarning& warning : saidBefore(path)) {
            judged = judged || verdict(warning);
            if (onWarning)
                onWarning(warning);
        }
    m_inspector = std::make_unique<FieldBookInspector>(
        [this, judged, verdict](const FieldBookWarning& warning) {
            if (onWarning && (!judged || !verdict(warning)))
                onWarning(warning);
        });
}

bool InputInspection::Refill() {
    if (m_left == 0 || !m_file)
        return false;
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(m_left, m_chunk.size()));
    m_size = std::fread(m_chunk.data(), 1, wanted, m_file.get());
    m_at = 0;
    m_left = m_size == 0 ? 0 : m_left - m_size;
    if (m_size == 0 && std::ferror(m_file.get()))
        m_readError = system::LastErrorText();
    return m_size != 0;
}

bool InputInspection::TakeLine() {
    if (m_ended)
        return false;
    // A line ends at its line feed; a 0x1A byte ends the plug-in's input, and the line is cut
    // there; a NUL byte ends the line's content. A line that crosses the chunk's end is put
    // together in m_spanning.
    m_spanning.clear();
    bool any = false, copied = false, feed = false, nul = false;
    std::size_t content = 0;
    const char* piece = nullptr; // where the line's bytes in this chunk begin
    for (;;) {
        if (m_at == m_size && !Refill())
            break;
        const char* const chunk = m_chunk.data();
        const char* const begin = chunk + m_at;
        const char* const end = chunk + m_size;
        piece = begin;
        any = true;
        const char* stop = system::FindAny(begin, end, '\n', '\x1A', '\0');
        for (; stop != end && *stop == '\0';
             stop = system::FindAny(stop + 1, end, '\n', '\x1A', '\n'))
            if (!nul) {
                nul = true;
                content = m_spanning.size() + std::size_t(stop - begin);
            }
        feed = stop != end && *stop == '\n';
        m_ended = stop != end && !feed;
        m_at = std::size_t(stop - chunk) + (feed ? 1 : 0);
        if (feed || m_ended)
            break;
        m_spanning.append(begin, std::size_t(end - begin)); // the chunk ends inside the line
        copied = true;
        piece = nullptr;
    }
    if (!any)
        return false;
    if (piece && copied)
        m_spanning.append(piece, std::size_t(m_chunk.data() + m_at - piece));
    m_line = copied || !piece ? std::string_view(m_spanning)
                              : std::string_view(piece, std::size_t(m_chunk.data() + m_at - piece));
    m_clean = feed && !nul;
    m_content = nul ? content : m_line.size() - (feed ? 1 : 0);
    return true;
}

void InputInspection::Pass() {
    if (!m_hasLine)
        return;
    if (m_record)
        m_inspector->NextLineIsRecord();
    if (m_clean)
        m_inspector->FeedLine(m_line.data(), m_line.size());
    else
        m_inspector->Feed(m_line.data(), m_line.size());
    m_hasLine = false;
}

// The plug-in's lines come in order; the inspector hears of each once the plug-in has gone past
// it, so that it knows what the plug-in made of it.
void InputInspection::AtLine(int line) {
    if (!m_inspector || line < 0 || line <= m_lineNumber)
        return;
    Pass();
    while (m_lineNumber < line) {
        m_record = m_coded = false;
        if (!TakeLine()) {
            m_lineNumber = line;
            return;
        }
        ++m_lineNumber;
        m_hasLine = true;
        if (m_lineNumber < line)
            Pass(); // a line the plug-in did not announce
    }
}

// The field's bars lie within the line's first few dozen bytes: found sixteen bytes at a time.
std::string_view InputInspection::CodeField() const {
    const char* const end = m_line.data() + m_content;
    const char* const second = system::FindNth(m_line.data(), end, '|', 2);
    const char* const at = second == end ? end : second + 1;
    return {at, std::size_t(system::FindNth(at, end, '|', 1) - at)};
}

std::string_view InputInspection::CurrentCode() {
    if (!m_hasLine)
        return {};
    if (!m_coded) {
        TrimmedField code;
        for (const char byte : CodeField())
            code.Add(byte);
        m_code = code.Text();
        m_coded = true;
    }
    return m_code;
}

// Asked for on every distance converter the plug-in requests: found without gathering the whole
// trimmed field. Trimming drops the leading white space and the trailing; white space between
// other characters stays, each byte one character.
char InputInspection::CodeCharacter(std::size_t index) {
    if (!m_hasLine)
        return '\0';
    const std::string_view field = CodeField();
    std::size_t at = 0;
    while (at != field.size() && IsFieldSpace(field[at]))
        ++at;
    if (field.size() - at <= index)
        return '\0';
    at += index;
    if (!IsFieldSpace(field[at]))
        return field[at];
    for (std::size_t next = at + 1; next != field.size(); ++next)
        if (!IsFieldSpace(field[next]))
            return ' ';
    return '\0'; // trailing white space, trimmed away
}

void InputInspection::EndFile(FileSummary& file, bool taken) {
    if (m_inspector && taken) {
        Pass();
        // The rest after the plug-in's last line: a last line without a line feed, and what
        // follows a 0x1A byte.
        do
            m_inspector->Feed(m_chunk.data() + m_at, m_size - m_at);
        while (Refill());
        if (m_readError.empty())
            m_inspector->Finish();
    }
    file.readError = std::move(m_readError);
    m_inspector.reset();
    m_file.reset();
    m_hasLine = false;
}

} // namespace mv72::host
