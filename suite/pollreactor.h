// CPollReactor: the event loop of a console without a window. One thread waits in
// poll(2) on the watched descriptors and on a timer descriptor (CLOCK_MONOTONIC) that
// carries the tick grid; no window library is involved.
//
// A pass of the loop waits, then calls each watch found ready, then runs the tick if its
// timer has gone off. Watches are level-triggered (IReactor::Watch): a descriptor that
// stays ready is called again on the next pass. A callback may destroy any watch, its own
// included: a destroyed watch is never called again, not even later in the pass that
// found it ready. A callback may add watches: a new watch is first polled on the next
// pass. The sink's calls may stop, restart or recheck the ticks.
//
// A descriptor closed while still watched (its owner broke IWatch's contract) reports
// itself invalid to poll: its watch is stopped and that is said on standard error, rather
// than calling it on every pass for ever.
//
// One thread, no lock. The loop is not re-entrant: no callback runs the loop (Run,
// RunFor, ServeReady), and none destroys the reactor.
#pragma once

#include <poll.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "comm/fd.h"
#include "suite/reactor.h"
#include "suite/terminationsignals.h"
#include "suite/tickgriddriver.h"

class CPollReactor : public IReactor {
public:
    CPollReactor();
    // Puts back the signal handlers OnTerminationSignal replaced. Watches may outlive the
    // reactor; they are never called again.
    ~CPollReactor() override;
    CPollReactor(const CPollReactor&) = delete;
    CPollReactor& operator=(const CPollReactor&) = delete;

    // 0, or the error number from making the timer descriptor: no tick can run then.
    int Error() const { return m_timerError; }

    [[nodiscard]] std::unique_ptr<IWatch> Watch(int fd, EReadiness readiness,
                                                std::function<void()> onReady) override;
    void StartTicks(int periodMs, ITickSink& sink) override;
    void StopTicks() override;
    void RecheckTicks() override;

    // Runs the loop until Quit, and returns Quit's code.
    int Run();
    // Ends Run, or RunFor, once the pass under way is done. A Quit while neither runs is
    // kept: the next Run or RunFor returns at once. A poll(2) that fails for any reason
    // but a signal quits with -1, said on standard error.
    void Quit(int code);
    // Runs the loop for about `ms` milliseconds, or until Quit: Quit's code then.
    std::optional<int> RunFor(int ms);
    // One pass that does not wait: serves what is ready now.
    void ServeReady();

    // Calls fn on the loop's thread, from a pass of the loop and never inside the signal
    // handler, when the process receives SIGINT, SIGTERM or SIGHUP; signals that arrive
    // together may give one call. A later call replaces fn. Returns 0, or the error
    // number from making the signals' pipe (no signal is caught then).
    int OnTerminationSignal(std::function<void()> fn);

private:
    struct SWatch;
    class CWatch;
    void Pass(int timeoutMs);
    void ServeTimer();
    void ArmTimer(CTickGridDriver::Clock::time_point due);
    std::optional<int> TakeQuit();

    CFd m_fdTimer;
    int m_timerError = 0;
    std::unique_ptr<CTickGridDriver> m_pTicks;
    // Every watch made, in the order made; a destroyed one is dropped at the next pass.
    std::vector<std::shared_ptr<SWatch>> m_watches;
    std::vector<pollfd> m_pollFds;  // one pass's: the watches', then the timer's
    bool m_bInPass = false;
    std::optional<int> m_quitCode;
    std::function<void()> m_onTermination;
    std::unique_ptr<CTerminationSignals> m_pSignals;
    std::unique_ptr<IWatch> m_pSignalWatch;  // after m_pSignals: goes before the pipe closes
};
