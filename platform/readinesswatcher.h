// CReadinessWatcher: calls a function on the window thread whenever a descriptor is
// ready, readable or writable, so that a link is served the moment its bytes arrive
// instead of on the next timer tick.
//
// The watch is level-triggered: while the descriptor stays ready (bytes left unread, a
// peer that has hung up, a connect that has finished) the function is called again on
// each pass of the event loop. A handler may therefore do a bounded amount of work and
// return; the rest comes on the next call. A descriptor at end of file or hung up stays
// readable for ever, so its owner must stop the watch (destroy it) once it sees that.
//
// The owner destroys the watcher before it closes the descriptor. Window thread only.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

class CReadinessWatcher {
public:
    enum EReadiness { kReadable, kWritable };

    // Starts watching `fd` at once; `onReady` must not destroy this watcher's owner's
    // other watchers' descriptors without destroying their watchers first.
    CReadinessWatcher(int fd, EReadiness readiness, std::function<void()> onReady);
    ~CReadinessWatcher();
    CReadinessWatcher(const CReadinessWatcher&) = delete;
    CReadinessWatcher& operator=(const CReadinessWatcher&) = delete;

    int Fd() const { return m_fd; }

private:
    int m_fd;
    std::function<void()> m_onReady;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};
