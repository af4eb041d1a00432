#include "platform/terminationpipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace {

// The write end as the handler sees it; -1 while no pipe is installed.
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

CTerminationPipe::CTerminationPipe(void (*fn)(void*), void* arg) : m_fn(fn), m_arg(arg) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return;
    }
    m_fdRead = fds[0];
    m_fdWrite = fds[1];
    m_pNotifier = std::make_unique<QSocketNotifier>(m_fdRead, QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
    s_fdSignalWrite.store(m_fdWrite);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &m_old[i]);
}

CTerminationPipe::~CTerminationPipe() {
    if (!IsOpen()) {
        return;
    }
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &m_old[i], nullptr);
    s_fdSignalWrite.store(-1);
    m_pNotifier.reset();
    close(m_fdRead);
    close(m_fdWrite);
}

void CTerminationPipe::Drain() {
    char bytes[64];
    while (read(m_fdRead, bytes, sizeof bytes) > 0) {
    }
    m_fn(m_arg);
}
