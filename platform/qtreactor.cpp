/*
 * Adapts the reactor interface to Qt by wrapping a readiness watcher for each watch and holding at
 * most one tick timer.
 */
#include "platform/qtreactor.h"

#include "platform/readinesswatcher.h"
#include "platform/ticktimer.h"

namespace {

class CQtWatch : public IWatch {
public:
    // Destroying the returned watch destroys the watcher and so ends the watching.
    CQtWatch(int fd, IReactor::EReadiness readiness, std::function<void()> onReady)
        : m_watcher(fd,
                    readiness == IReactor::EReadiness::Readable ? CReadinessWatcher::kReadable
                                                                : CReadinessWatcher::kWritable,
                    std::move(onReady)) {}

private:
    CReadinessWatcher m_watcher;
};

}  // namespace

CQtReactor::CQtReactor() = default;

// Defined here, where CTickTimer is a complete type, as unique_ptr needs to delete it.
CQtReactor::~CQtReactor() = default;

std::unique_ptr<IWatch> CQtReactor::Watch(int fd, EReadiness readiness,
                                          std::function<void()> onReady) {
    return std::make_unique<CQtWatch>(fd, readiness, std::move(onReady));
}

void CQtReactor::StartTicks(int periodMs, ITickSink& sink) {
    // A second call replaces the running timer; the new one is built before the old is destroyed.
    m_pTicks = std::make_unique<CTickTimer>(periodMs, sink);
}

void CQtReactor::StopTicks() {
    m_pTicks.reset();
}

void CQtReactor::RecheckTicks() {
    if (m_pTicks)
        m_pTicks->Recheck();
}
