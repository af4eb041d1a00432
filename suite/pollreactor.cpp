#include "suite/pollreactor.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "comm/diagout.h"

using Clock = CTickGridDriver::Clock;

struct CPollReactor::SWatch {
    int fd;
    short events;
    std::function<void()> onReady;
    bool bLive = true;
};

// The watch a caller holds. The reactor keeps the entry too, so that the entry and its
// function live on while the function runs, even when the function destroys this.
class CPollReactor::CWatch : public IWatch {
public:
    explicit CWatch(std::shared_ptr<SWatch> pEntry) : m_pEntry(std::move(pEntry)) {}
    ~CWatch() override { m_pEntry->bLive = false; }

private:
    std::shared_ptr<SWatch> m_pEntry;
};

CPollReactor::CPollReactor()
    : m_fdTimer(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (!m_fdTimer.IsValid())
        m_timerError = errno;
}

CPollReactor::~CPollReactor() = default;

std::unique_ptr<IWatch> CPollReactor::Watch(int fd, EReadiness readiness,
                                            std::function<void()> onReady) {
    const short events = readiness == EReadiness::Readable ? POLLIN : POLLOUT;
    auto pEntry = std::make_shared<SWatch>(SWatch{fd, events, std::move(onReady)});
    m_watches.push_back(pEntry);
    return std::make_unique<CWatch>(std::move(pEntry));
}

void CPollReactor::StartTicks(int periodMs, ITickSink& sink) {
    // The new grid arms the timer before the old one goes; the old one never touches it.
    m_pTicks =
        std::make_unique<CTickGridDriver>(std::chrono::milliseconds(periodMs), Clock::now(), sink,
                                          [this](Clock::time_point due) { ArmTimer(due); });
}

void CPollReactor::StopTicks() {
    m_pTicks.reset();
    if (m_fdTimer.IsValid()) {
        const itimerspec disarmed{};
        timerfd_settime(m_fdTimer.Get(), 0, &disarmed, nullptr);
    }
}

void CPollReactor::RecheckTicks() {
    if (m_pTicks)
        m_pTicks->Recheck(Clock::now());
}

// The grid's times are the steady clock's, which is CLOCK_MONOTONIC on Linux: the timer
// is set to the grid's own time point, so no rounding or drift comes between them.
void CPollReactor::ArmTimer(Clock::time_point due) {
    if (!m_fdTimer.IsValid())
        return;  // said by Error() when the reactor was made
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch());
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(ns.count() / 1000000000);
    spec.it_value.tv_nsec = static_cast<long>(ns.count() % 1000000000);
    if (ns.count() <= 0)
        spec.it_value.tv_nsec = 1;  // an all-zero time would disarm; this one is past
    if (timerfd_settime(m_fdTimer.Get(), TFD_TIMER_ABSTIME, &spec, nullptr) != 0)
        DiagErr("tarvel: tick timer: %s\n", std::strerror(errno));
}

int CPollReactor::Run() {
    while (!m_quitCode) Pass(-1);
    return *TakeQuit();
}

void CPollReactor::Quit(int code) {
    m_quitCode = code;
}

std::optional<int> CPollReactor::RunFor(int ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!m_quitCode) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        Pass(static_cast<int>(left.count()));
    }
    return TakeQuit();
}

void CPollReactor::ServeReady() {
    Pass(0);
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
    m_pSignals = std::move(pSignals);
    m_pSignalWatch = Watch(m_pSignals->Fd(), EReadiness::Readable, [this] {
        m_pSignals->Drain();
        const std::function<void()> fn = m_onTermination;  // it may replace itself
        if (fn)
            fn();
    });
    return 0;
}

void CPollReactor::Pass(int timeoutMs) {
    if (m_bInPass) {
        // A fault in the code, not in the input: the diagnostic queue would not outlive abort.
        std::fprintf(stderr, "tarvel: the event loop was run from inside one of its callbacks\n");
        std::abort();
    }
    std::erase_if(m_watches, [](const auto& pWatch) { return !pWatch->bLive; });
    m_pollFds.clear();
    for (const auto& pWatch : m_watches) m_pollFds.push_back({pWatch->fd, pWatch->events, 0});
    const size_t watchCount = m_pollFds.size();
    m_pollFds.push_back({m_fdTimer.Get(), POLLIN, 0});

    const int ready = poll(m_pollFds.data(), m_pollFds.size(), timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) {
            DiagErr("tarvel: poll: %s\n", std::strerror(errno));
            Quit(-1);
        }
        return;
    }
    if (ready == 0)
        return;

    m_bInPass = true;
    // Callbacks only append to m_watches, so index i is still the watch polled as i.
    for (size_t i = 0; i < watchCount; ++i) {
        const short revents = m_pollFds[i].revents;
        if (revents == 0)
            continue;
        const std::shared_ptr<SWatch> pWatch = m_watches[i];  // kept while its function runs
        if (!pWatch->bLive)
            continue;
        if (revents & POLLNVAL) {
            pWatch->bLive = false;
            DiagErr("tarvel: descriptor %d was closed while watched; its watch is stopped\n",
                    pWatch->fd);
            continue;
        }
        pWatch->onReady();
    }
    if (m_pollFds[watchCount].revents != 0)
        ServeTimer();
    m_bInPass = false;
}

void CPollReactor::ServeTimer() {
    uint64_t expirations;
    // Nothing to read when a callback of this pass re-armed or stopped the timer.
    if (read(m_fdTimer.Get(), &expirations, sizeof expirations) != sizeof expirations)
        return;
    if (m_pTicks)
        m_pTicks->Fire(Clock::now());
}
