#include "inspect/InputInspection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "kit/Text.h"

namespace mv72::host {

namespace {

constexpr std::size_t kChunk = std::size_t(1) << 16;

} // namespace

void InputInspection::BeginFile(const std::wstring& path) {
    m_left = 0;
    m_readError.clear();
    m_at = m_size = 0;
    m_warnings.clear();
    m_codes.clear();
    m_nextLine = 0;
    m_code.clear();
    m_inspector.reset();
    m_file = system::OpenRegularFile(std::filesystem::u8path(Utf8(path)), m_left, m_readError);
    if (!m_file)
        return;
    m_chunk.resize(kChunk);
    m_inspector = std::make_unique<FieldBookInspector>(
        [this](const FieldBookWarning& warning) { m_warnings.push_back(warning); });
    m_inspector->onLine = [this](const LineShape& shape) {
        m_codes.push_back(shape.Code().Text());
    };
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

// Feeds the inspector a line at a time until it has ended the plug-in's line.
void InputInspection::AtLine(int line) {
    m_code.clear();
    if (!m_inspector || line < 0)
        return;
    const auto wanted = std::uint64_t(line);
    while (m_nextLine + m_codes.size() <= wanted) {
        if (m_at == m_size && !Refill())
            break;
        const char* const begin = m_chunk.data() + m_at;
        const auto* feed = static_cast<const char*>(std::memchr(begin, '\n', m_size - m_at));
        const std::size_t length = feed ? std::size_t(feed - begin) + 1 : m_size - m_at;
        m_inspector->Feed(begin, length);
        m_at += length;
    }
    while (!m_codes.empty() && m_nextLine < wanted) {
        m_codes.pop_front();
        ++m_nextLine;
    }
    if (!m_codes.empty() && m_nextLine == wanted)
        m_code = m_codes.front();
}

void InputInspection::EndFile(FileSummary& file, bool taken) {
    if (m_inspector && taken) {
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
    m_codes.clear();
    m_warnings.clear();
}

} // namespace mv72::host
