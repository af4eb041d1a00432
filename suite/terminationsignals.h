// CTerminationSignals: SIGINT, SIGTERM and SIGHUP caught into a pipe, so that a loop turns
// them into a call on its own thread, where any work is safe: the window's loop watches
// Fd(), the poll loop drains it when a signal cuts its wait short. The handler only writes
// a byte. SIGHUP (the terminal or the session that started the console has gone) ends the
// console as the other two do, not by the default action, which would leave no time to
// complete the raw log.
//
// The destructor puts back the handlers that were installed before. One instance
// catches the signals at a time: a later one takes them over and hands them back when it
// goes, so instances end in the reverse order of their making.
#pragma once

#include <signal.h>

#include <iterator>

#include "comm/fd.h"

class CTerminationSignals {
public:
    CTerminationSignals();
    ~CTerminationSignals();
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    // 0, or the error number from making the pipe: no handler is installed then.
    int Error() const { return m_error; }
    // The pipe's read end, readable while a signal waits to be handled; -1 on an Error().
    int Fd() const { return m_fdRead.Get(); }
    // Empties the pipe: signals that arrived together are handled as one. True when it
    // held anything.
    bool Drain();

    // The signals caught.
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

private:
    int m_error = 0;
    CFd m_fdRead;
    CFd m_fdWrite;
    int m_fdTakenOver = -1;  // the write end the handler wrote to before this instance
    // The handlers the signals had before.
    struct sigaction m_old[std::size(kSignals)]{};
};
