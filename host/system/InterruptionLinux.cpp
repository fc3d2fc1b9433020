#include "system/Interruption.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace mv72::host::system {

namespace {

// The handler may run on any thread at any moment, so what it reads lives in fixed slots that
// are written before they are marked ready, and it calls only what a signal handler may.
constexpr int kSlots = 16;
constexpr std::size_t kPathRoom = 4096;
enum SlotState : int { kFree, kWriting, kReady };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathRoom];
};
Slot g_slots[kSlots];

char g_cleanup[256];
std::atomic<std::size_t> g_cleanupSize{0};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void CleanUp() {
    for (Slot& slot : g_slots)
        if (slot.state.load() == kReady)
            ::unlink(slot.path);
    // A bar being written finishes first.
    EndTerminalWriting([] {
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    });
    if (const std::size_t size = g_cleanupSize.exchange(0); size != 0) [[maybe_unused]]
        const ssize_t ignored = ::write(STDERR_FILENO, g_cleanup, size);
}

// Ends the process by the signal itself, so that its parent learns how it ended.
[[noreturn]] void EndBy(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal); // the signal was ignored where this process began
}

void OnSignal(int signal) {
    CleanUp();
    EndBy(signal);
}

} // namespace

void HandleInterruptions() {
    for (const int signal : kSignals) {
        struct sigaction current {};
        // A signal ignored where the program was started (nohup, a background job) stays so.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction handling {};
        handling.sa_handler = OnSignal;
        sigemptyset(&handling.sa_mask);
        for (const int other : kSignals)
            sigaddset(&handling.sa_mask, other);
        ::sigaction(signal, &handling, nullptr);
    }
}

RemovedIfInterrupted::RemovedIfInterrupted(const std::filesystem::path& path) {
    const std::string& native = path.native();
    if (native.size() >= kPathRoom)
        return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (g_slots[i].state.compare_exchange_strong(expected, kWriting)) {
            std::memcpy(g_slots[i].path, native.c_str(), native.size() + 1);
            g_slots[i].state.store(kReady);
            m_slot = i;
            return;
        }
    }
}

RemovedIfInterrupted::~RemovedIfInterrupted() {
    if (m_slot >= 0)
        g_slots[m_slot].state.store(kFree);
}

void SetTerminalCleanup(std::string_view text) {
    g_cleanupSize.store(0);
    if (text.empty() || text.size() > sizeof g_cleanup)
        return;
    std::memcpy(g_cleanup, text.data(), text.size());
    g_cleanupSize.store(text.size());
}

void EndForClosedOutput() {
    CleanUp();
    EndBy(SIGPIPE);
}

bool WriteHitClosedPipe(std::FILE*) {
    return errno == EPIPE;
}

} // namespace mv72::host::system
