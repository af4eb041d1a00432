/*
 * Runs timers and descriptor callbacks in turn on the calling thread. A pass of Run first calls
 * the due timers, then polls no longer than the earliest remaining one allows, then calls the
 * ready watches. Callbacks may change both maps, so the passes work from snapshots and look
 * entries up again.
 */
#include "sim/eventloop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

CEventLoop::CEventLoop() : m_start(std::chrono::steady_clock::now()) {}

double CEventLoop::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void CEventLoop::Watch(int fd, short events, WatchFn fn) {
    m_watches[fd] = SWatch{events, std::move(fn)};
}

void CEventLoop::Unwatch(int fd) {
    m_watches.erase(fd);
}

int CEventLoop::AddTimer(double first, double period, TimerFn fn) {
    const int id = m_nextTimerId++;
    m_timers[id] = STimer{first, period, std::move(fn)};
    return id;
}

void CEventLoop::CancelTimer(int id) {
    m_timers.erase(id);
}

void CEventLoop::RunDueTimers() {
    const double now = Now();
    // Ids are collected first, since a callback that adds or cancels timers would disturb a walk
    // over the map.
    std::vector<int> due;
    for (const auto& [id, timer] : m_timers) {
        if (timer.due <= now)
            due.push_back(id);
    }
    for (int id : due) {
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            continue;  // cancelled by an earlier callback
        const double at = it->second.due;
        // A copy, because a callback that cancels its own timer destroys the stored function while
        // it runs.
        TimerFn fn = it->second.fn;
        if (it->second.period > 0) {
            const double period = it->second.period;
            // With at = 2.0, period = 0.5 and now = 3.2, missed is 2 and the next due time 3.5;
            // the callback still gets 2.0.
            const double missed = std::floor((now - at) / period);
            it->second.due = at + (missed + 1) * period;
        } else {
            m_timers.erase(it);
        }
        fn(at);
        if (m_bStop)
            return;
    }
}

void CEventLoop::Run() {
    m_bStop = false;
    while (!m_bStop) {
        RunDueTimers();
        if (m_bStop)
            break;

        int timeoutMs = -1;
        if (!m_timers.empty()) {
            double next = m_timers.begin()->second.due;
            for (const auto& [id, timer] : m_timers) next = std::min(next, timer.due);
            const double wait = next - Now();
            // Rounded up: a wait of 0.4 ms cut to 0 would spin until the timer falls due.
            timeoutMs = wait <= 0 ? 0 : static_cast<int>(std::ceil(wait * 1000.0));
        }

        std::vector<pollfd> fds;
        fds.reserve(m_watches.size());
        for (const auto& [fd, watch] : m_watches) fds.push_back(pollfd{fd, watch.events, 0});
        const int n = ::poll(fds.data(), fds.size(), timeoutMs);
        // After a signal revents are still 0, so no watch is called and the loop goes round again.
        if (n < 0 && errno != EINTR) {
            std::perror("tarvel-sim: poll");
            break;
        }
        for (const pollfd& p : fds) {
            if (p.revents == 0 || m_bStop)
                continue;
            auto it = m_watches.find(p.fd);
            if (it == m_watches.end())
                continue;  // unwatched by an earlier callback
            WatchFn fn = it->second.fn;
            fn(p.revents);
        }
    }
}
