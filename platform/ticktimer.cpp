#include "platform/ticktimer.h"

#include <QTimer>
#include <algorithm>

namespace {

std::unique_ptr<QTimer> NewOneShotTimer() {
    auto pTimer = std::make_unique<QTimer>();
    pTimer->setSingleShot(true);
    pTimer->setTimerType(Qt::PreciseTimer);
    return pTimer;
}

}  // namespace

CTickTimer::CTickTimer(int periodMs, ITickSink& sink)
    : m_pTimer(NewOneShotTimer()),
      m_driver(std::chrono::milliseconds(periodMs), CTickGridDriver::Clock::now(), sink,
               [this](CTickGridDriver::Clock::time_point due) { Arm(due); }) {
    // Connected after the first Arm, which only starts the timer: it fires from the loop.
    QObject::connect(m_pTimer.get(), &QTimer::timeout,
                     [this] { m_driver.Fire(CTickGridDriver::Clock::now()); });
}

CTickTimer::~CTickTimer() = default;

void CTickTimer::Recheck() {
    m_driver.Recheck(CTickGridDriver::Clock::now());
}

void CTickTimer::Arm(CTickGridDriver::Clock::time_point due) {
    using namespace std::chrono;
    // Rounded up: the tick must not fire before its time on the grid.
    const auto wait = ceil<milliseconds>(due - CTickGridDriver::Clock::now());
    m_pTimer->start(std::max(milliseconds(0), wait));
}
