// CDiagStream: a bounded queue of diagnostic text in front of one output descriptor, written
// by a thread of its own.
//
// Why a writer thread: a write to standard output blocks for as long as its reader does not
// drain it (a pipe into a stalled program, a terminal held by flow control), and the window
// thread must never wait on that. Non-blocking writes from the window thread would need
// O_NONBLOCK, which belongs to the open file description: on a terminal it is shared with
// the shell that started the console and would break the shell's own reads. So the calling
// thread only formats and queues; the writer thread does the ordinary blocking writes, and
// a stalled reader stalls only it.
//
// When the queue is full, text is dropped whole and counted; once output moves again, the
// count is written in its place as "(N diagnostic lines dropped)\n". Text that the
// descriptor refuses (a reader that has gone: EPIPE) is counted the same way. The writer
// thread blocks every signal, so such a write never raises SIGPIPE whatever the process's
// disposition, and signals meant for the process reach its other threads.
//
// Add and the counters may be called from any thread. Order of text is kept.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class CDiagStream {
public:
    // Writes to `fd` (not owned; it must stay open for the life of the object), queueing at
    // most `capacityBytes` of text besides the text being written.
    CDiagStream(int fd, size_t capacityBytes);
    // Waits for the writer thread: text still queued is written first, so a reader that
    // never drains holds it. Drain or close the reader's end before.
    ~CDiagStream();
    CDiagStream(const CDiagStream&) = delete;
    CDiagStream& operator=(const CDiagStream&) = delete;

    // Queues `text` (one or more whole lines, written exactly as given) and returns at once:
    // true when queued, false when dropped because the queue is full.
    bool Add(std::string text);

    // Waits at most timeoutMs for everything queued, and any count of dropped text, to be
    // written (or refused by the descriptor). True when nothing is left.
    bool Flush(int timeoutMs);

    // Texts dropped (queue full) or refused by the descriptor, since the object was made.
    long long Dropped() const;
    // Texts written whole, dropped counts included.
    long long Written() const;

private:
    void WriterLoop();
    // Whether the writer has text to write, or a count to write now that output moves.
    // Called with m_mutex held.
    bool HasWork() const;

    struct Entry {
        std::string text;
        long long dropCount = 0;  // > 0: the text is the count of that many dropped texts
    };
    static Entry DroppedEntry(long long count);

    const int m_fd;
    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // the writer waits on it for text
    std::condition_variable m_idle;  // Flush waits on it for the queue to empty
    std::deque<Entry> m_queue;
    size_t m_queuedBytes = 0;
    long long m_dropPending = 0;  // dropped since the last count was queued or written
    long long m_dropped = 0;
    long long m_written = 0;
    bool m_bWriting = false;  // the writer holds text taken off the queue
    // The last write went through: a pending count is written even with nothing queued.
    // After a refusal it waits for the next text, so a reader that has gone costs one
    // write per text and no more.
    bool m_bMoving = true;
    bool m_bStop = false;
    std::thread m_writer;  // last: starts once the members above exist
};
