#include "system/Interruption.h"

#include <atomic>

namespace mv72::host::system {

namespace {

// Read by the system's handler of an interruption too: lock-free atomics only.
std::atomic<bool> g_ending{false};
std::atomic<int> g_terminalWriters{0};

} // namespace

TerminalWriting::TerminalWriting() {
    g_terminalWriters.fetch_add(1);
    m_allowed = !g_ending.load();
}

TerminalWriting::~TerminalWriting() {
    g_terminalWriters.fetch_sub(1);
}

void EndTerminalWriting(void (*pause)()) {
    g_ending.store(true);
    for (int waits = 0; g_terminalWriters.load() != 0 && waits < 100; ++waits)
        pause();
}

} // namespace mv72::host::system
