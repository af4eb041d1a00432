// CTerminationPipe: turns SIGINT, SIGTERM and SIGHUP into a call on the window thread. The
// signal handler only writes a byte into a pipe; a socket notifier on the read end drains
// it and calls fn from the event loop, where any work is safe. SIGHUP (the terminal or the
// session that started the console has gone) ends the console as the other two do, not
// by the default action, which would leave no time to complete the raw log.
#pragma once

#include <signal.h>

#include <iterator>
#include <memory>

class QSocketNotifier;

class CTerminationPipe {
public:
    CTerminationPipe(void (*fn)(void*), void* arg);
    // Puts back the handlers that were installed before, then closes the pipe.
    ~CTerminationPipe();
    CTerminationPipe(const CTerminationPipe&) = delete;
    CTerminationPipe& operator=(const CTerminationPipe&) = delete;

    // False when the pipe could not be made; no handler is installed then.
    bool IsOpen() const { return m_fdRead >= 0; }

private:
    void Drain();

    void (*m_fn)(void*);
    void* m_arg;
    int m_fdRead = -1;
    int m_fdWrite = -1;
    // The signals caught, and the handlers they had before.
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_old[std::size(kSignals)]{};
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};
