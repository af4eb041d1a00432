// IReactor: what the console's core needs of an event loop, and nothing more: a watch on
// a descriptor that calls back the moment it is ready, and the 25 ms tick grid that runs
// the command cycle and passes over the ticks that would find nothing to do.
//
// Two loops implement it: a plain ppoll(2) loop that waits no longer than the next tick,
// which a headless console runs without any window library, and the window toolkit's
// loop, which the console with a window runs (platform/). The core is written against this
// interface only, so it runs, and is tested, the same under both.
//
// Everything runs on the loop's one thread; no lock.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A descriptor watched for readiness. Destroying it stops the watch at once: its owner
// destroys it before closing the descriptor. It may be destroyed from inside its own
// callback (a link that closes itself on a hang-up).
class IWatch {
public:
    virtual ~IWatch() = default;
};

// The owner of the tick grid: the core.
class ITickSink {
public:
    // How many of the coming ticks would find nothing to do (0: the next one may). The
    // loop is not woken for those; they reach OnTicksPassedOver instead.
    virtual int IdleTicksAhead() = 0;
    // A tick is due.
    virtual void OnTick() = 0;
    // `count` idle ticks went by without a call to OnTick.
    virtual void OnTicksPassedOver(int count) = 0;

protected:
    ~ITickSink() = default;
};

class IReactor {
public:
    enum class EReadiness { Readable, Writable };

    virtual ~IReactor() = default;

    // Calls `onReady` whenever `fd` is ready: level-triggered, so while it stays ready
    // (bytes left unread, a hang-up, a finished connect) the call comes again on each
    // pass of the loop, and a handler may do a bounded amount of work and return. A
    // handler may destroy any watch, its own included (a destroyed watch is never called
    // again, not even later in the pass that found it ready), and may add watches.
    [[nodiscard]] virtual std::unique_ptr<IWatch> Watch(int fd, EReadiness readiness,
                                                        std::function<void()> onReady) = 0;

    // Starts the tick grid, one tick every `periodMs`, served by `sink`, which outlives
    // the grid (StopTicks, or the reactor's end). A second call replaces the first. The
    // sink may stop, restart or recheck the ticks from inside any of its calls.
    virtual void StartTicks(int periodMs, ITickSink& sink) = 0;
    virtual void StopTicks() = 0;
    // Something outside a tick (a wake-up, a press) may have given the coming ticks work:
    // the idle ticks already gone by are counted to the sink and it is asked again. A wait
    // is cut short, never made longer.
    virtual void RecheckTicks() = 0;

    // The steady clock's time for the handlers of one wake-up: a loop that knows when
    // its wait ended gives that, read once for every handler and the tick of the pass;
    // otherwise the time now.
    virtual std::chrono::steady_clock::time_point Now() const {
        return std::chrono::steady_clock::now();
    }
};
