#include "platform/readinesswatcher.h"

#include <QSocketNotifier>

CReadinessWatcher::CReadinessWatcher(int fd, EReadiness readiness, std::function<void()> onReady)
    : m_fd(fd),
      m_onReady(std::move(onReady)),
      m_pNotifier(std::make_unique<QSocketNotifier>(
          fd, readiness == kReadable ? QSocketNotifier::Read : QSocketNotifier::Write)) {
    // The function may destroy this watcher (a link that closes itself on a hang-up):
    // it is copied first, so nothing of the watcher is touched after the call.
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] {
        const std::function<void()> fn = m_onReady;
        fn();
    });
}

CReadinessWatcher::~CReadinessWatcher() {
    m_pNotifier->setEnabled(false);
}
