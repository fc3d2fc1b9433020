#include "console/Progress.h"

#include "console/ConsoleStream.h"
#include "system/Console.h"
#include "kit/Text.h"
#include "system/Interruption.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mv72::host {

namespace {

constexpr int kBarWidth = 30;
constexpr std::string_view kCut = "...";

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Columns the text takes, a character each.
int Columns(std::string_view utf8) {
    return int(std::count_if(utf8.begin(), utf8.end(), [](char c) { return !IsContinuation(c); }));
}

// The text's last characters, as many as fit in the columns, marked as cut when cut.
std::string LastColumns(std::string_view utf8, int columns) {
    if (Columns(utf8) <= columns)
        return std::string(utf8);
    if (columns <= int(kCut.size()))
        return std::string();
    int keep = columns - int(kCut.size());
    std::size_t from = utf8.size();
    while (from > 0 && keep > 0) {
        --from;
        if (!IsContinuation(utf8[from]))
            --keep;
    }
    return std::string(kCut) + std::string(utf8.substr(from));
}

TerminalKind StandardErrorTerminal() {
    TerminalKind terminal;
    if (const int width = system::TerminalWidth(stderr); width > 0)
        terminal.width = width;
    const char* term = std::getenv("TERM");
    terminal.escapes =
        !(term && std::strcmp(term, "dumb") == 0) && system::TakesEscapeCodes(stderr);
    return terminal;
}

} // namespace

std::string ProgressLine(std::string_view path, int percent, const TerminalKind& terminal) {
    // The last column stays empty: writing there makes some terminals wrap.
    const int columns = std::max(terminal.width - 1, 0);
    const std::string number = std::to_string(percent);
    const std::string figure =
        std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "%";
    // "[" bar "] " figure " " path, the bar narrower on a narrow terminal.
    const int around = 3 + int(figure.size()) + 1;
    const int bar = std::clamp((columns - around) / 2, 0, kBarWidth);
    std::string line = "\r";
    if (bar > 0) {
        const int filled = percent * bar / 100;
        line += "[" + std::string(std::size_t(filled), '#') +
                std::string(std::size_t(bar - filled), ' ') + "] ";
    }
    line += figure;
    const int used = (bar > 0 ? bar + 3 : 0) + int(figure.size());
    if (const std::string shown = LastColumns(path, columns - used - 1); !shown.empty())
        line += " " + shown;
    if (terminal.escapes)
        return line + "\x1b[K";
    return line + std::string(std::size_t(std::max(columns - Columns(line) + 1, 0)), ' ');
}

std::string ProgressClearing(const TerminalKind& terminal) {
    if (terminal.escapes)
        return "\r\x1b[K";
    return "\r" + std::string(std::size_t(std::max(terminal.width - 1, 0)), ' ') + "\r";
}

ProgressBar::ProgressBar() : m_enabled(system::IsTerminal(stderr)) {
    if (m_enabled)
        m_terminal = StandardErrorTerminal();
}

ProgressBar::~ProgressBar() {
    Clear();
}

void ProgressBar::Show(const std::wstring& path, float percent) {
    const int whole = percent < 0 ? 0 : percent > 100 ? 100 : int(percent);
    if (!m_enabled || (whole == m_shown && path == m_path))
        return;
    const system::TerminalWriting writing;
    if (!writing)
        return;
    if (m_shown < 0) // an interruption takes the bar off too
        system::SetTerminalCleanup(ProgressClearing(m_terminal));
    m_shown = whole;
    m_path = path;
    WriteText(stderr, ProgressLine(Utf8(path), whole, m_terminal));
}

void ProgressBar::Clear() {
    if (m_enabled && m_shown >= 0) {
        const system::TerminalWriting writing;
        if (writing) {
            system::SetTerminalCleanup({});
            WriteText(stderr, ProgressClearing(m_terminal));
        }
    }
    m_shown = -1;
}

} // namespace mv72::host
