// CTerminationPipe: turns SIGINT, SIGTERM and SIGHUP into a call on the window thread
// (see CTerminationSignals): a socket notifier on the signals' pipe drains it and calls
// fn from the event loop, where any work is safe.
#pragma once

#include <memory>

#include "suite/terminationsignals.h"

class QSocketNotifier;

class CTerminationPipe {
public:
    CTerminationPipe(void (*fn)(void*), void* arg);
    // Puts back the handlers that were installed before, then closes the pipe.
    ~CTerminationPipe();
    CTerminationPipe(const CTerminationPipe&) = delete;
    CTerminationPipe& operator=(const CTerminationPipe&) = delete;

    // False when the pipe could not be made; no handler is installed then.
    bool IsOpen() const { return m_signals.Error() == 0; }

private:
    void (*m_fn)(void*);
    void* m_arg;
    CTerminationSignals m_signals;
    // Declared after m_signals: the notifier goes before the pipe closes.
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};
