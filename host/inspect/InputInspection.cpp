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
    m_warnings.clear();
    m_line = {};
    m_hasLine = false;
    m_lineNumber = -1;
    m_record = m_coded = m_ended = false;
    m_inspector.reset();
    m_file = system::OpenRegularFile(std::filesystem::u8path(Utf8(path)), m_left, m_readError);
    if (!m_file)
        return;
    m_chunk.resize(kChunk);
    m_inspector = std::make_unique<FieldBookInspector>(
        [this](const FieldBookWarning& warning) { m_warnings.push_back(warning); });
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
    m_spanning.clear();
    bool spanning = false;
    for (;;) {
        if (m_at == m_size && !Refill())
            break;
        // A 0x1A byte ends the plug-in's input: the line is cut there, and no line follows.
        const char* const begin = m_chunk.data() + m_at;
        const char* const end = m_chunk.data() + m_size;
        const char* const stop = system::FindAny(begin, end, '\n', '\x1A', '\n');
        const bool feed = stop != end && *stop == '\n';
        m_ended = stop != end && !feed;
        const std::size_t length = std::size_t(stop - begin) + (feed ? 1 : 0);
        m_at += length;
        if ((feed || m_ended) && !spanning) {
            m_line = std::string_view(begin, length);
            return true;
        }
        m_spanning.append(begin, length);
        spanning = true;
        if (feed || m_ended)
            break;
    }
    m_line = m_spanning;
    return spanning;
}

void InputInspection::Pass() {
    if (!m_hasLine)
        return;
    if (m_record)
        m_inspector->NextLineIsRecord();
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

std::string_view InputInspection::CurrentCode() {
    if (!m_hasLine)
        return {};
    if (!m_coded) {
        // The line's content, as the plug-in reads it: up to its line feed, a NUL or a 0x1A.
        const char* const begin = m_line.data();
        const char* const end = system::FindAny(begin, begin + m_line.size(), '\n', '\0', '\x1A');
        LineShape shape;
        shape.Add(begin, end);
        m_code = shape.Code().Text();
        m_coded = true;
    }
    return m_code;
}

void InputInspection::EndFile(FileSummary& file, bool taken) {
    if (m_inspector && taken) {
        Pass();
        // The rest after the plug-in's last line: a last line without a line feed, and what
        // follows a 0x1A byte.
        do
            m_inspector->Feed(m_chunk.data() + m_at, m_size - m_at);
        while (Refill());
        if (m_readError.empty()) {
            m_inspector->Finish();
            file.warnings = std::move(m_warnings);
        }
    }
    file.readError = std::move(m_readError);
    m_inspector.reset();
    m_file.reset();
    m_hasLine = false;
    m_warnings.clear();
}

} // namespace mv72::host
