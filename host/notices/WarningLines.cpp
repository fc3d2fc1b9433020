/*
 * Writes each host warning as one line on standard error, counting each kind per file so that past
 * kShown only the count grows; EndFile then reports how many of each kind were held back.
 */
#include "notices/WarningLines.h"

#include "model/Counted.h"

namespace mv72::host {

void WarningLines::BeginFile(std::string path) {
    m_path = std::move(path);
    m_seen.fill(0);
}

void WarningLines::Warn(const FieldBookWarning& warning) {
    ++m_count;
    // Said before the import began, on its own line.
    if (warning.said)
        return;
    // Said warnings count in the run's total but not per kind; with 25 of one kind, 20 show and
    // EndFile reports 5 more.
    if (++m_seen[std::size_t(warning.kind)] > kShown && !m_all)
        return;
    std::string& out = m_err.Buffer();
    out += "mv72-host: warning: ";
    out += m_path;
    if (warning.line != 0)
        out += ':' + std::to_string(warning.line);
    out += ": ";
    out += warning.message;
    out += '\n';
    m_err.Spill();
}

void WarningLines::EndFile() {
    if (m_all)
        return;
    for (const WarningKindRow& row : kWarningKinds) {
        const std::uint64_t seen = m_seen[std::size_t(row.kind)];
        if (seen > kShown)
            m_err << "mv72-host: warning: … and " << std::to_string(seen - kShown)
                  << " more like this in " << m_path << " (" << row.name
                  << "; --all-warnings shows them)\n";
    }
    m_err.Spill();
}

} // namespace mv72::host
