#include "platform/ticktimer.h"

#include <QTimer>
#include <algorithm>

CTickTimer::CTickTimer(int periodMs, Handlers handlers)
    : m_grid(std::chrono::milliseconds(periodMs), CTickGrid::Clock::now()),
      m_handlers(std::move(handlers)),
      m_pTimer(std::make_unique<QTimer>()) {
    m_pTimer->setSingleShot(true);
    m_pTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_pTimer.get(), &QTimer::timeout, [this] { Fire(); });
    Arm();
}

CTickTimer::~CTickTimer() = default;

void CTickTimer::Fire() {
    m_handlers.onTick(m_grid.Fire(CTickGrid::Clock::now()));
    m_grid.Plan(m_handlers.idleTicksAhead());
    Arm();
}

void CTickTimer::Recheck() {
    const int planned = m_grid.Planned();
    if (planned == 0)
        return;  // the next tick is already the one due: nothing to cut short
    const int passed = m_grid.Settle(CTickGrid::Clock::now());
    if (passed > 0)
        m_handlers.onPassedOver(passed);
    const int left = planned - passed;
    const int idle = m_handlers.idleTicksAhead();
    m_grid.Plan(std::min(idle, left));
    if (idle < left)
        Arm();
}

void CTickTimer::Arm() {
    using namespace std::chrono;
    const auto wait = m_grid.Due() - CTickGrid::Clock::now();
    // Rounded up: the tick must not fire before its time on the grid.
    m_pTimer->start(std::max(milliseconds(0), ceil<milliseconds>(wait)));
}
