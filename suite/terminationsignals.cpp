#include "suite/terminationsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// The write end as the handler sees it; -1 while no instance catches the signals.
std::atomic<int> s_fdSignalWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free fd");

// Async-signal-safe: one write, errno preserved. A full pipe already holds a wake-up.
void OnSignal(int) {
    const int savedErrno = errno;
    const int fd = s_fdSignalWrite.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

CTerminationSignals::CTerminationSignals() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        m_error = errno;
        return;
    }
    m_fdRead.Reset(fds[0]);
    m_fdWrite.Reset(fds[1]);
    m_fdTakenOver = s_fdSignalWrite.exchange(m_fdWrite.Get());

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &m_old[i]);
}

CTerminationSignals::~CTerminationSignals() {
    if (m_error != 0) {
        return;
    }
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &m_old[i], nullptr);
    // The pipe closes after this, once the handler no longer writes to it.
    s_fdSignalWrite.store(m_fdTakenOver);
}

bool CTerminationSignals::Drain() {
    char bytes[64];
    bool bAny = false;
    while (read(m_fdRead.Get(), bytes, sizeof bytes) > 0) bAny = true;
    return bAny;
}
