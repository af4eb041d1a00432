// CEventLoop: the simulator's one thread. Waits in poll() on the watched descriptors
// until the next timer falls due, then runs the ready callbacks and the due timers.
//
// Time is the steady clock in seconds since the loop was made (Now()). A periodic timer
// falls due at first + k * period for k = 0, 1, 2 ... and is handed that due time, not
// the time of the call, so whatever it derives from the time does not drift or jitter.
// A timer that has fallen behind by whole periods skips them rather than bursting.
//
// Callbacks may add or remove watches and timers, their own included.
#pragma once

#include <chrono>
#include <functional>
#include <map>

class CEventLoop {
public:
    using WatchFn = std::function<void(short revents)>;
    using TimerFn = std::function<void(double due)>;

    CEventLoop();

    double Now() const;

    // Calls fn with poll's revents whenever fd is ready for `events` (POLLIN, POLLOUT);
    // replaces an earlier watch of the same fd.
    void Watch(int fd, short events, WatchFn fn);
    void Unwatch(int fd);

    // Calls fn at `first`, then every `period` seconds; once only when period <= 0.
    // Returns the timer's id.
    int AddTimer(double first, double period, TimerFn fn);
    void CancelTimer(int id);

    // Runs until Stop() is called from a callback, or poll() fails (reported on stderr).
    void Run();
    void Stop() { m_bStop = true; }

private:
    struct SWatch {
        short events;
        WatchFn fn;
    };
    struct STimer {
        double due;
        double period;
        TimerFn fn;
    };
    void RunDueTimers();

    std::chrono::steady_clock::time_point m_start;
    std::map<int, SWatch> m_watches;
    std::map<int, STimer> m_timers;
    int m_nextTimerId = 1;
    bool m_bStop = false;
};
