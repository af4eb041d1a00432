// CDueTimer: calls a function once, on the window thread, when a span given to the
// microsecond has passed. The toolkit's timers count whole milliseconds, which is coarse
// beside the 95 µs a byte takes on a 115200-baud line; this one is a timer descriptor
// under a readiness watch, so it wakes the event loop like any link.
//
// Window thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/readinesswatcher.h"

class CDueTimer {
public:
    explicit CDueTimer(std::function<void()> onDue);
    ~CDueTimer();
    CDueTimer(const CDueTimer&) = delete;
    CDueTimer& operator=(const CDueTimer&) = delete;

    // Calls onDue once, `after` from now (at once for 0 or less), replacing a wait
    // already running. False when the system has no timer to give (the descriptor could
    // not be made or set); nothing is called then.
    bool Start(std::chrono::nanoseconds after);
    // Nothing is called for a wait that was running.
    void Stop();
    bool IsRunning() const { return m_bRunning; }

private:
    void OnReadable();

    int m_fd;
    bool m_bRunning = false;
    std::function<void()> m_onDue;
    std::unique_ptr<CReadinessWatcher> m_pWatch;
};
