#include "platform/duetimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

CDueTimer::CDueTimer(std::function<void()> onDue)
    : m_fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
      m_onDue(std::move(onDue)) {
    // A disarmed timer descriptor is never readable, so the watch costs nothing between
    // waits.
    if (m_fd >= 0)
        m_pWatch = std::make_unique<CReadinessWatcher>(m_fd, CReadinessWatcher::kReadable,
                                                       [this] { OnReadable(); });
}

CDueTimer::~CDueTimer() {
    m_pWatch.reset();
    if (m_fd >= 0)
        close(m_fd);
}

bool CDueTimer::Start(std::chrono::nanoseconds after) {
    if (m_fd < 0)
        return false;
    // An it_value of zero would disarm the timer: the shortest wait is a nanosecond.
    const long long ns = after.count() > 0 ? after.count() : 1;
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    spec.it_value.tv_nsec = static_cast<long>(ns % 1000000000LL);
    if (timerfd_settime(m_fd, 0, &spec, nullptr) != 0) {
        m_bRunning = false;
        return false;
    }
    m_bRunning = true;
    return true;
}

void CDueTimer::Stop() {
    const itimerspec disarm{};
    if (m_fd >= 0)
        timerfd_settime(m_fd, 0, &disarm, nullptr);
    m_bRunning = false;
}

void CDueTimer::OnReadable() {
    // Reading clears the expiry; a timer set again since it expired reads nothing and
    // is not due yet.
    uint64_t expirations = 0;
    if (read(m_fd, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations) ||
        !m_bRunning)
        return;
    m_bRunning = false;
    // The function may start this timer again or destroy its owner: nothing of the timer
    // is touched after the call.
    const std::function<void()> fn = m_onDue;
    fn();
}
