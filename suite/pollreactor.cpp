#include "suite/pollreactor.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "comm/diagout.h"

struct CPollReactor::SWatch {
    int fd;
    short events;
    std::function<void()> onReady;
    // Raised when any watch of the reactor stops, so that a pass looks for stopped
    // entries only then. Shared, because a watch may outlive its reactor.
    std::shared_ptr<bool> pSomeStopped;
    bool bLive = true;

    void Stop() {
        bLive = false;
        *pSomeStopped = true;
    }
};

// The watch a caller holds. The reactor keeps the entry too, so that the entry and its
// function live on while the function runs, even when the function destroys this.
class CPollReactor::CWatch : public IWatch {
public:
    explicit CWatch(std::shared_ptr<SWatch> pEntry) : m_pEntry(std::move(pEntry)) {}
    ~CWatch() override { m_pEntry->Stop(); }

private:
    std::shared_ptr<SWatch> m_pEntry;
};

CPollReactor::CPollReactor() = default;

CPollReactor::~CPollReactor() {
    if (m_pSignals) {
        // A signal still pending is handled by the handler still installed, into the pipe.
        pthread_sigmask(SIG_SETMASK, &m_maskBefore, nullptr);
        m_pSignals.reset();
    }
}

std::unique_ptr<IWatch> CPollReactor::Watch(int fd, EReadiness readiness,
                                            std::function<void()> onReady) {
    const short events = readiness == EReadiness::Readable ? POLLIN : POLLOUT;
    auto pEntry = std::make_shared<SWatch>(SWatch{fd, events, std::move(onReady), m_pSomeStopped});
    m_watches.push_back(pEntry);
    m_bWatchesChanged = true;
    return std::make_unique<CWatch>(std::move(pEntry));
}

void CPollReactor::StartTicks(int periodMs, ITickSink& sink) {
    // The new grid sets the due time before the old one goes; the old one never touches it.
    m_pTicks =
        std::make_unique<CTickGridDriver>(std::chrono::milliseconds(periodMs), Clock::now(), sink,
                                          [this](Clock::time_point due) { m_tickDue = due; });
}

void CPollReactor::StopTicks() {
    m_pTicks.reset();
    m_tickDue.reset();
}

void CPollReactor::RecheckTicks() {
    if (m_pTicks)
        m_pTicks->Recheck(Now());
}

CPollReactor::Clock::time_point CPollReactor::Now() const {
    return m_bInPass ? m_passTime : Clock::now();
}

int CPollReactor::Run() {
    // Each pass counts its wait for the tick from the time the pass before it woke at,
    // which saves a clock reading a pass: the tick comes later by what that pass's
    // handlers took, tenths of a millisecond, less than a window toolkit's coarse timer
    // may be late by.
    for (Clock::time_point begun = Clock::now(); !m_quitCode; begun = m_passTime) Pass(-1, begun);
    return *TakeQuit();
}

void CPollReactor::Quit(int code) {
    m_quitCode = code;
}

std::optional<int> CPollReactor::RunFor(int ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!m_quitCode) {
        const Clock::time_point now = Clock::now();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if (left.count() <= 0)
            break;
        Pass(static_cast<int>(left.count()), now);
    }
    return TakeQuit();
}

void CPollReactor::ServeReady() {
    Pass(0, Clock::now());
}

std::optional<int> CPollReactor::TakeQuit() {
    return std::exchange(m_quitCode, std::nullopt);
}

int CPollReactor::OnTerminationSignal(std::function<void()> fn) {
    m_onTermination = std::move(fn);
    if (m_pSignals)
        return 0;
    auto pSignals = std::make_unique<CTerminationSignals>();
    if (const int error = pSignals->Error(); error != 0)
        return error;
    sigset_t caught;
    sigemptyset(&caught);
    for (const int sig : CTerminationSignals::kSignals) sigaddset(&caught, sig);
    pthread_sigmask(SIG_BLOCK, &caught, &m_maskBefore);
    m_waitMask = m_maskBefore;
    for (const int sig : CTerminationSignals::kSignals) sigdelset(&m_waitMask, sig);
    m_pSignals = std::move(pSignals);
    return 0;
}

namespace {

timespec ToTimespec(std::chrono::nanoseconds ns) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ns.count() / 1000000000);
    t.tv_nsec = static_cast<long>(ns.count() % 1000000000);
    return t;
}

}  // namespace

void CPollReactor::Pass(int timeoutMs, Clock::time_point begun) {
    if (m_bInPass) {
        // A fault in the code, not in the input: the diagnostic queue would not outlive abort.
        std::fprintf(stderr, "tarvel: the event loop was run from inside one of its callbacks\n");
        std::abort();
    }
    if (*m_pSomeStopped) {
        *m_pSomeStopped = false;
        std::erase_if(m_watches, [](const auto& pWatch) { return !pWatch->bLive; });
        m_bWatchesChanged = true;
    }
    if (m_bWatchesChanged) {
        m_pollFds.clear();
        for (const auto& pWatch : m_watches) m_pollFds.push_back({pWatch->fd, pWatch->events, 0});
        m_bWatchesChanged = false;
    }
    const size_t watchCount = m_pollFds.size();

    // The wait ends at the caller's limit or at the tick's due time, whichever comes first.
    std::optional<std::chrono::nanoseconds> limit;
    if (timeoutMs >= 0)
        limit = std::chrono::milliseconds(timeoutMs);
    if (m_tickDue) {
        const std::chrono::nanoseconds untilTick =
            std::max<std::chrono::nanoseconds>(*m_tickDue - begun, {});
        limit = limit ? std::min(*limit, untilTick) : untilTick;
    }
    timespec wait{};
    if (limit)
        wait = ToTimespec(*limit);
    const int ready = ppoll(m_pollFds.data(), watchCount, limit ? &wait : nullptr,
                            m_pSignals ? &m_waitMask : nullptr);
    m_passTime = Clock::now();
    m_bInPass = true;
    if (ready < 0) {
        if (errno == EINTR) {
            ServeSignals();
        } else {
            DiagErr("tarvel: poll: %s\n", std::strerror(errno));
            Quit(-1);
        }
    }
    // Callbacks only append to m_watches, so index i is still the watch polled as i. The
    // vector holds every entry until the next pass, so an entry outlives its function's
    // call even when the function destroys its watch.
    for (size_t i = 0; ready > 0 && i < watchCount; ++i) {
        const short revents = m_pollFds[i].revents;
        if (revents == 0)
            continue;
        SWatch& watch = *m_watches[i];
        if (!watch.bLive)
            continue;
        if (revents & POLLNVAL) {
            watch.Stop();
            DiagErr("tarvel: descriptor %d was closed while watched; its watch is stopped\n",
                    watch.fd);
            continue;
        }
        watch.onReady();
    }
    ServeTick();
    m_bInPass = false;
}

void CPollReactor::ServeSignals() {
    // Another signal's handler may have cut the wait short; only a termination signal
    // leaves a byte in the pipe.
    if (!m_pSignals || !m_pSignals->Drain())
        return;
    const std::function<void()> fn = m_onTermination;  // it may replace itself
    if (fn)
        fn();
}

void CPollReactor::ServeTick() {
    if (!m_tickDue || m_passTime < *m_tickDue)
        return;
    m_tickDue.reset();  // the grid sets the next one
    m_pTicks->Fire(m_passTime);
}
