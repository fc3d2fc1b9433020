// Hands filled batches from one thread to another and the emptied ones back, so that a
// producer and a consumer overlap while the memory in flight stays fixed: the producer waits
// when every batch is full, the consumer when none is.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace mv72::host {

template <class Batch> class BatchQueue {
public:
    explicit BatchQueue(std::size_t batches) : m_limit(batches) {}

    // An empty batch to fill: a returned one, a new one while fewer than the limit exist, or
    // the next one the consumer returns.
    std::unique_ptr<Batch> Empty() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_empty.empty() && m_made < m_limit) {
            ++m_made;
            lock.unlock();
            return std::make_unique<Batch>();
        }
        m_changed.wait(lock, [this] { return !m_empty.empty(); });
        std::unique_ptr<Batch> batch = std::move(m_empty.back());
        m_empty.pop_back();
        return batch;
    }

    void PushFull(std::unique_ptr<Batch> batch) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_full.push_back(std::move(batch));
        }
        m_changed.notify_all();
    }

    // No more full batches will come.
    void Close() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
    }

    // The oldest full batch, or null once the queue is closed and drained.
    std::unique_ptr<Batch> PopFull() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_full.empty() || m_closed; });
        if (m_full.empty())
            return nullptr;
        std::unique_ptr<Batch> batch = std::move(m_full.front());
        m_full.pop_front();
        return batch;
    }

    void PushEmpty(std::unique_ptr<Batch> batch) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_empty.push_back(std::move(batch));
        }
        m_changed.notify_all();
    }

private:
    const std::size_t m_limit;
    std::size_t m_made = 0;
    bool m_closed = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_full;
    std::vector<std::unique_ptr<Batch>> m_empty;
};

} // namespace mv72::host
