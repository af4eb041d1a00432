/*
 * Two loop timers drive the sending: each tick gets the vehicle's state for its own time, builds a
 * frame and hands it to the device. Ticks while the device is not listening are dropped, but
 * counters and time fields follow the simulator time, so a silence shows up as a jump in them.
 */
#include "sim/modelnavigator.h"

#include "nav/kearfottmsg.h"
#include "sim/modelframes.h"
#include "sim/navigatorscript.h"

CModelNavigator::CModelNavigator(CEventLoop& loop, CNavigatorDevice& device, StateFn stateAt,
                                 double navHz, double timeOfDay0)
    : m_device(device), m_stateAt(std::move(stateAt)), m_navHz(navHz), m_timeOfDay0(timeOfDay0) {
    loop.AddTimer(0.0, 1.0 / navHz, [this](double t) { SendNav(t); });
    // Offset by half a navigation period so the two never share one write.
    loop.AddTimer(0.5 / navHz, 1.0 / kModelDvlHz, [this](double t) { SendDvl(t); });
}

void CModelNavigator::SendNav(double t) {
    if (!m_device.IsListening())
        return;
    uint8_t frame[kKearfottMaxFrame];
    // Alignment counts from the first listening, not from simulator time 0: with that at 2.2 s, a
    // frame at 3.0 s is 0.8 s in and carries mode 2. A later reconnect does not restart it.
    const double since = m_device.FirstListenTime() >= 0 ? t - m_device.FirstListenTime() : 0.0;
    const uint8_t mode = NavigatorModeAt(since);
    // The mode is remembered only once its text went out, so a refused text is tried again on the
    // next tick.
    if (mode != m_lastMode && m_device.SendFrame(frame, ModelModeTextFrame(mode, frame)))
        m_lastMode = mode;
    m_device.SendFrame(frame,
                       ModelNavFrame(m_stateAt(t), t, m_navHz, mode, m_timeOfDay0 + t, frame));
}

void CModelNavigator::SendDvl(double t) {
    if (!m_device.IsListening())
        return;
    uint8_t frame[kKearfottMaxFrame];
    m_device.SendFrame(frame, ModelDvlFrame(m_stateAt(t), t, m_timeOfDay0 + t, frame));
}
