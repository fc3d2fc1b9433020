/*
 * Gathers report text and writes it either on the calling thread (Flush, or when beforeWrite is
 * set or no thread could start) or, once the buffer passes the threshold, on a writer thread. One
 * mutex and condition variable pass the stream between them: m_busy means the writer owns the
 * stream and m_leaving, and every write on the caller's side first waits for m_busy to clear. The
 * first failure is kept, and everything after it is dropped.
 */
#include "output/Output.h"

#include "console/ConsoleStream.h"
#include "system/FileAccess.h"
#include "system/Interruption.h"

#include <system_error>

namespace mv72::host {

Output::Output(std::FILE* lent) : m_file(lent), m_behind(lent) {}

Output::Output(system::FilePtr file)
    : m_owned(std::move(file)), m_file(m_owned.get()), m_behind(m_file) {}

// Writes out what is left before the writer is stopped.
Output::~Output() {
    Flush();
    StopWriter();
}

system::FilePtr Output::Close() {
    Flush();
    StopWriter();
    const std::lock_guard<std::mutex> lock(m_mutex);
    Failed("the report is closed"); // what comes after is dropped, as after a failed write
    m_file = nullptr;
    return std::move(m_owned);
}

// A pending hand-off is still written: the writer leaves only when it wakes with nothing busy.
void Output::StopWriter() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_writer.joinable())
        m_writer.join();
}

Output& Output::operator<<(int value) {
    m_buffer += std::to_string(value);
    return *this;
}

void Output::HandOff() {
    if (!m_file) {
        m_buffer.clear(); // closed
        return;
    }
    // Writes on the calling thread when beforeWrite must run in step with the caller's display, or
    // when no thread could be started.
    if (beforeWrite || m_writesHere) {
        Flush();
        return;
    }
    if (!m_writer.joinable()) {
        try {
            m_writer = std::thread([this] { RunWriter(); });
        } catch (const std::system_error&) {
            m_writesHere = true; // no thread to spare: the caller writes
            Flush();
            return;
        }
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // At most one buffer is in flight; the caller waits only while the writer is still on the last
    // one.
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_failed) {
        m_buffer.clear();
        return;
    }
    // The writer's cleared string, with its capacity, becomes the next buffer.
    m_leaving.swap(m_buffer);
    m_buffer.clear();
    m_busy = true;
    lock.unlock();
    m_changed.notify_all();
}

void Output::RunWriter() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stopping; });
        if (!m_busy)
            return;
        // The write runs unlocked, so the caller can go on appending to m_buffer meanwhile.
        lock.unlock();
        std::string error;
        const bool written = WriteOut(m_leaving, error);
        lock.lock();
        if (!written)
            Failed(std::move(error));
        m_leaving.clear();
        m_busy = false;
        m_changed.notify_all();
    }
}

bool Output::Flush() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_failed) {
        m_buffer.clear();
        return false;
    }
    if (!m_buffer.empty() && beforeWrite)
        beforeWrite();
    std::string error;
    const bool written = WriteOut(m_buffer, error);
    m_buffer.clear();
    if (!written)
        Failed(std::move(error));
    return written;
}

bool Output::WriteOut(const std::string& text, std::string& error) {
    const bool written = text.empty() || WriteText(m_file, text);
    if (std::fflush(m_file) != 0 || !written) {
        // Its reader is gone (`| head`): nothing more can be said to anyone.
        if (system::WriteHitClosedPipe(m_file))
            system::EndForClosedOutput();
        error = system::LastErrorText();
        return false;
    }
    m_behind.Flushed();
    return true;
}

void Output::Failed(std::string error) {
    // Only the first error is kept for Error.
    if (!m_failed)
        m_error = std::move(error);
    m_failed = true;
}

} // namespace mv72::host
