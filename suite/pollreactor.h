// CPollReactor: the event loop of a console without a window. One thread waits in
// ppoll(2) on the watched descriptors, for no longer than the tick grid's next due time
// (the steady clock, CLOCK_MONOTONIC); no window library is involved. The wait is the
// only system call a pass makes of its own: the tick needs no timer descriptor, and the
// termination signals interrupt the wait instead of being watched, so every wake-up
// polls the links' descriptors and nothing else.
//
// A pass of the loop waits, then calls each watch found ready, then runs the tick if its
// timer has gone off. The clock is read once when the wait ends, and that time serves the
// whole pass (Now): each reading of it costs more than the handlers' own work does, and a
// tick that falls due while the handlers run is served by the next pass, which then does
// not wait. Watches are level-triggered (IReactor::Watch): a descriptor that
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
#include <signal.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "suite/reactor.h"
#include "suite/terminationsignals.h"
#include "suite/tickgriddriver.h"

class CPollReactor : public IReactor {
public:
    using Clock = CTickGridDriver::Clock;

    CPollReactor();
    // Puts back the signal handlers OnTerminationSignal replaced. Watches may outlive the
    // reactor; they are never called again.
    ~CPollReactor() override;
    CPollReactor(const CPollReactor&) = delete;
    CPollReactor& operator=(const CPollReactor&) = delete;

    [[nodiscard]] std::unique_ptr<IWatch> Watch(int fd, EReadiness readiness,
                                                std::function<void()> onReady) override;
    void StartTicks(int periodMs, ITickSink& sink) override;
    void StopTicks() override;
    void RecheckTicks() override;
    // In a pass, the time its wait ended; outside one, the time now.
    Clock::time_point Now() const override;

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
    //
    // From the first call until the reactor goes, the calling thread (the loop's) blocks
    // the three signals except while it waits, so that one arriving between two waits
    // cuts the next wait short instead of waiting with it. Threads started later from it
    // inherit the block; the console's own threads block every signal.
    int OnTerminationSignal(std::function<void()> fn);

private:
    struct SWatch;
    class CWatch;

    // One wait and what it brings. `begun` is the time the wait for the tick is counted
    // from: the time now, or in the loop the time the pass before woke at.
    void Pass(int timeoutMs, Clock::time_point begun);
    void ServeSignals();
    void ServeTick();
    std::optional<int> TakeQuit();

    std::unique_ptr<CTickGridDriver> m_pTicks;
    std::optional<Clock::time_point> m_tickDue;  // when the grid's timer goes off
    // Every watch made, in the order made; a destroyed one is dropped at the next pass.
    std::vector<std::shared_ptr<SWatch>> m_watches;
    std::shared_ptr<bool> m_pSomeStopped = std::make_shared<bool>(false);
    std::vector<pollfd> m_pollFds;  // the watches', in their order; rebuilt when they change
    bool m_bWatchesChanged = false;
    bool m_bInPass = false;
    Clock::time_point m_passTime;  // when the wait of the pass under way ended
    std::optional<int> m_quitCode;
    std::function<void()> m_onTermination;
    std::unique_ptr<CTerminationSignals> m_pSignals;
    // The loop thread's signal mask before the block, and the one it waits with.
    sigset_t m_maskBefore{};
    sigset_t m_waitMask{};
};
