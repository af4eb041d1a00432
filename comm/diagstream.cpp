/*
 * Callers and one writer thread share a queue, its byte total and the drop counts, all guarded by
 * m_mutex. Add either queues a text or counts it as dropped; WriterLoop takes entries one at a
 * time, writes each with the mutex released, then records the outcome. m_wake tells the writer of
 * new text or a stop, and m_idle tells Flush that the work has run out.
 */
#include "comm/diagstream.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "comm/writeall.h"

CDiagStream::CDiagStream(int fd, size_t capacityBytes)
    : m_fd(fd), m_capacity(capacityBytes), m_writer(&CDiagStream::WriterLoop, this) {}

CDiagStream::~CDiagStream() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so the writer cannot miss it between testing its condition and
        // going to sleep.
        m_bStop = true;
    }
    m_wake.notify_one();
    m_writer.join();
}

bool CDiagStream::Add(std::string text) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first test keeps the subtraction from wrapping below zero. With a capacity of 100
        // and 60 bytes queued, a text of 40 is taken and one of 41 dropped.
        if (text.size() > m_capacity || m_queuedBytes > m_capacity - text.size()) {
            ++m_dropPending;
            ++m_dropped;
            return false;
        }
        // The count goes where the dropped text would have been: after what was queued
        // before it, before this.
        if (m_dropPending > 0) {
            m_queue.push_back(DroppedEntry(m_dropPending));
            m_queuedBytes += m_queue.back().text.size();
            m_dropPending = 0;
        }
        m_queuedBytes += text.size();
        m_queue.push_back({std::move(text), 0});
    }
    m_wake.notify_one();
    return true;
}

bool CDiagStream::Flush(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // A text being written has already left the queue, so an empty queue alone does not mean done.
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return !m_bWriting && !HasWork(); });
}

long long CDiagStream::Dropped() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

long long CDiagStream::Written() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

bool CDiagStream::HasWork() const {
    return !m_queue.empty() || (m_dropPending > 0 && m_bMoving);
}

void CDiagStream::WriterLoop() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);

    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStop || HasWork(); });
        // Reached with no work only on a stop, so the queue is drained before the thread ends.
        if (!HasWork())
            return;
        Entry entry;
        if (!m_queue.empty()) {
            entry = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= entry.text.size();
        } else {
            entry = DroppedEntry(m_dropPending);
            m_dropPending = 0;
        }
        m_bWriting = true;
        // Released during the write, which may block for long; Add and the counters stay usable
        // meanwhile.
        lock.unlock();
        const bool bWritten = WriteAll(m_fd, entry.text.data(), entry.text.size(), ::write).IsOk();
        lock.lock();
        m_bWriting = false;
        m_bMoving = bWritten;
        if (bWritten) {
            ++m_written;
        } else if (entry.dropCount > 0) {
            // A refused count returns to the pending total but not to m_dropped, which already
            // includes its texts.
            m_dropPending += entry.dropCount;
        } else {
            ++m_dropPending;
            ++m_dropped;
        }
        if (!HasWork())
            m_idle.notify_all();
    }
}

CDiagStream::Entry CDiagStream::DroppedEntry(long long count) {
    // At most 19 digits, 28 fixed characters and the terminator make 48 bytes, so the text is
    // never cut.
    char text[64];
    std::snprintf(text, sizeof text, "(%lld diagnostic lines dropped)\n", count);
    return {text, count};
}
