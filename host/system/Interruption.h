// A run that is interrupted (Ctrl-C, a termination request, a closed output) leaves nothing
// behind: the files it registered are removed and the progress bar leaves the terminal before
// the process ends as the system expects of such an end.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace mv72::host::system {

// Installed once at the start: SIGINT, SIGTERM, SIGHUP and SIGPIPE on Linux (the process then
// ends by the signal, so a shell reports 130, 143, 129 or 141), Ctrl-C, Ctrl-Break and the
// console's closing on Windows (status 0xC000013A, as Windows programs end on Ctrl-C).
void HandleInterruptions();

// While it lives, `path` is removed if the process is interrupted. Files that have no name to
// begin with need none of this: only a file that another program must open by name does.
class RemovedIfInterrupted {
public:
    explicit RemovedIfInterrupted(const std::filesystem::path& path);
    ~RemovedIfInterrupted();
    RemovedIfInterrupted(const RemovedIfInterrupted&) = delete;
    RemovedIfInterrupted& operator=(const RemovedIfInterrupted&) = delete;

private:
    int m_slot = -1;
};

// What takes the progress bar off the terminal, while one is shown (empty: none is). The text
// is written to standard error when the process is interrupted.
void SetTerminalCleanup(std::string_view text);

// Held around each write of the progress bar: once an interruption has begun, it is false and
// nothing may be written, and the cleanup waits for a write under way, so that no bar comes
// back after the cleanup took it off.
class TerminalWriting {
public:
    TerminalWriting();
    ~TerminalWriting();
    TerminalWriting(const TerminalWriting&) = delete;
    TerminalWriting& operator=(const TerminalWriting&) = delete;

    explicit operator bool() const { return m_allowed; }

private:
    bool m_allowed;
};

// The cleanup's side of TerminalWriting, for the system's handlers: from now on every
// TerminalWriting is false, and a write under way is given up to a tenth of a second to finish
// (briefly: the interrupted thread may be the one writing). `pause` waits a millisecond in a
// way the handler may call.
void EndTerminalWriting(void (*pause)());

// Standard output or a report file turned out to be closed for good (its reader is gone):
// ends the process at once, as a closed pipe ends it on Linux, after the cleanup above.
[[noreturn]] void EndForClosedOutput();

// Whether the write to `stream` that just failed met a pipe whose reader is gone.
bool WriteHitClosedPipe(std::FILE* stream);

} // namespace mv72::host::system
