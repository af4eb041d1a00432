/*
 * Runs a callback from the event loop when a termination signal arrives.
 */
#include "platform/terminationpipe.h"

#include <QSocketNotifier>

CTerminationPipe::CTerminationPipe(void (*fn)(void*), void* arg) : m_fn(fn), m_arg(arg) {
    if (!IsOpen()) {
        return;
    }
    m_pNotifier = std::make_unique<QSocketNotifier>(m_signals.Fd(), QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] {
        // Drained first, or the level-triggered notifier would fire again for the same bytes.
        m_signals.Drain();
        m_fn(m_arg);
    });
}

CTerminationPipe::~CTerminationPipe() = default;
