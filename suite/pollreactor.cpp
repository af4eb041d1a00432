#include "suite/pollreactor.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "comm/diagout.h"
#include "comm/fd.h"

// The kernel's interest list, one entry a descriptor however many watches it has, and
// the flag that tells a pass to drop destroyed watches.
struct CPollReactor::SInterest {
    struct SEntry {
        int fd;
        int readers = 0;            // watches for reading on it
        int writers = 0;            // and for writing
        bool bAlwaysReady = false;  // epoll refused it: a regular file
        uint32_t Events() const { return (readers ? EPOLLIN : 0u) | (writers ? EPOLLOUT : 0u); }
    };

    CFd epoll{epoll_create1(EPOLL_CLOEXEC)};
    int createError = epoll.IsValid() ? 0 : errno;
    std::vector<SEntry> entries;
    int alwaysReady = 0;  // live watches on descriptors epoll refused
    bool bSomeStopped = false;

    std::vector<SEntry>::iterator Find(int fd) {
        return std::find_if(entries.begin(), entries.end(),
                            [fd](const SEntry& e) { return e.fd == fd; });
    }
    static void Count(SEntry& entry, uint32_t events, int by) {
        (events == EPOLLIN ? entry.readers : entry.writers) += by;
    }
    int Control(int op, const SEntry& entry) {
        epoll_event ev{};
        ev.events = entry.Events();
        ev.data.fd = entry.fd;
        return epoll_ctl(epoll.Get(), op, entry.fd, &ev) == 0 ? 0 : errno;
    }

    // Adds a watch for `events` (EPOLLIN or EPOLLOUT) on fd: 0, or the error number.
    // bAlwaysReady tells whether the descriptor is one epoll refused.
    int Add(int fd, uint32_t events, bool& bAlwaysReady) {
        auto it = Find(fd);
        if (it == entries.end()) {
            SEntry entry{fd};
            Count(entry, events, 1);
            if (const int error = Control(EPOLL_CTL_ADD, entry); error == EPERM)
                entry.bAlwaysReady = true;
            else if (error != 0)
                return error;
            entries.push_back(entry);
            it = entries.end() - 1;
        } else {
            // Changed even when the events are the same: the number may be another
            // descriptor's now, one closed under its watch having dropped out of the list.
            Count(*it, events, 1);
            if (!it->bAlwaysReady && Control(EPOLL_CTL_MOD, *it) != 0) {
                if (const int error = Control(EPOLL_CTL_ADD, *it); error != 0) {
                    Count(*it, events, -1);
                    return error;
                }
            }
        }
        bAlwaysReady = it->bAlwaysReady;
        alwaysReady += bAlwaysReady ? 1 : 0;
        return 0;
    }

    // Takes a watch Add made out again: 0, or the error number of the descriptor's
    // change in the list. A descriptor closed while still watched has left the list with
    // its close (the console's sockets close themselves when a send fails, before their
    // link lets go of the watch): not an error.
    int Remove(int fd, uint32_t events) {
        const auto it = Find(fd);
        const uint32_t before = it->Events();
        Count(*it, events, -1);
        alwaysReady -= it->bAlwaysReady ? 1 : 0;
        if (it->bAlwaysReady) {
            if (it->Events() == 0)
                entries.erase(it);
            return 0;
        }
        int error = 0;
        if (it->Events() == 0) {
            const SEntry gone = *it;
            entries.erase(it);
            error = Control(EPOLL_CTL_DEL, gone);
        } else if (it->Events() != before) {
            error = Control(EPOLL_CTL_MOD, *it);
        }
        return error == EBADF || error == ENOENT ? 0 : error;
    }
};

struct CPollReactor::SWatch {
    int fd;
    uint32_t events;
    std::function<void()> onReady;
    std::shared_ptr<SInterest> pInterest;
    bool bLive = false;
    bool bAlwaysReady = false;

    void Stop() {
        if (!bLive)
            return;
        bLive = false;
        pInterest->bSomeStopped = true;
        if (const int error = pInterest->Remove(fd, events); error != 0)
            DiagErr("tarvel: descriptor %d: its watch cannot be stopped: %s\n", fd,
                    std::strerror(error));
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

CPollReactor::CPollReactor() : m_pInterest(std::make_shared<SInterest>()) {}

CPollReactor::~CPollReactor() {
    if (m_pSignals) {
        // A signal still pending is handled by the handler still installed, into the pipe.
        pthread_sigmask(SIG_SETMASK, &m_maskBefore, nullptr);
        m_pSignals.reset();
    }
}

std::unique_ptr<IWatch> CPollReactor::Watch(int fd, EReadiness readiness,
                                            std::function<void()> onReady) {
    const uint32_t events = readiness == EReadiness::Readable ? EPOLLIN : EPOLLOUT;
    auto pEntry = std::make_shared<SWatch>(SWatch{fd, events, std::move(onReady), m_pInterest});
    if (const int error = m_pInterest->Add(fd, events, pEntry->bAlwaysReady); error != 0)
        DiagErr("tarvel: descriptor %d cannot be watched: %s\n", fd, std::strerror(error));
    else
        pEntry->bLive = true;
    m_watches.push_back(pEntry);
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
    if (m_pInterest->bSomeStopped) {
        m_pInterest->bSomeStopped = false;
        std::erase_if(m_watches, [](const auto& pWatch) { return !pWatch->bLive; });
    }
    const size_t watchCount = m_watches.size();

    // The wait ends at the caller's limit or at the tick's due time, whichever comes first;
    // at once when a watched descriptor is always ready.
    std::optional<std::chrono::nanoseconds> limit;
    if (timeoutMs >= 0)
        limit = std::chrono::milliseconds(timeoutMs);
    if (m_tickDue) {
        const std::chrono::nanoseconds untilTick =
            std::max<std::chrono::nanoseconds>(*m_tickDue - begun, {});
        limit = limit ? std::min(*limit, untilTick) : untilTick;
    }
    if (m_pInterest->alwaysReady > 0)
        limit = std::chrono::nanoseconds::zero();
    timespec wait{};
    if (limit)
        wait = ToTimespec(*limit);
    int ready = -1;
    int waitError = m_pInterest->createError;  // a loop without its list fails every pass
    if (waitError == 0) {
        ready =
            epoll_pwait2(m_pInterest->epoll.Get(), m_ready.data(), static_cast<int>(m_ready.size()),
                         limit ? &wait : nullptr, m_pSignals ? &m_waitMask : nullptr);
        waitError = ready < 0 ? errno : 0;
    }
    m_passTime = Clock::now();
    m_bInPass = true;
    if (ready < 0) {
        if (waitError == EINTR) {
            ServeSignals();
        } else {
            DiagErr("tarvel: epoll: %s\n", std::strerror(waitError));
            Quit(-1);
        }
    }
    // Callbacks only append to m_watches, so the first watchCount are the watches the wait
    // was for. The vector holds every entry until the next pass, so an entry outlives its
    // function's call even when the function destroys its watch. A hang-up or an error
    // is told to every watch on the descriptor, as poll(2) tells it.
    for (int e = 0; e < ready; ++e) {
        const int fd = m_ready[e].data.fd;
        const uint32_t got = m_ready[e].events;
        for (size_t i = 0; i < watchCount; ++i) {
            SWatch& watch = *m_watches[i];
            if (watch.fd == fd && watch.bLive && (got & (watch.events | EPOLLERR | EPOLLHUP)))
                watch.onReady();
        }
    }
    for (size_t i = 0; m_pInterest->alwaysReady > 0 && i < watchCount; ++i) {
        SWatch& watch = *m_watches[i];
        if (watch.bAlwaysReady && watch.bLive)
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
