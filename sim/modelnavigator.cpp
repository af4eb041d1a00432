#include "sim/modelnavigator.h"

#include <cmath>
#include <cstring>

#include "nav/dvlpayload.h"
#include "nav/kearfottmsg.h"
#include "nav/navdisplay.h"
#include "nav/navpayload.h"
#include "sim/navencoder.h"
#include "sim/navigatorscript.h"
#include "sim/watercolumn.h"

namespace {
constexpr double kDvlHz = 5.0;
constexpr uint8_t kTextMsgId = 7;
}  // namespace

CModelNavigator::CModelNavigator(CEventLoop& loop, CNavigatorDevice& device, StateFn stateAt,
                                 double navHz, double timeOfDay0)
    : m_device(device), m_stateAt(std::move(stateAt)), m_navHz(navHz), m_timeOfDay0(timeOfDay0) {
    loop.AddTimer(0.0, 1.0 / navHz, [this](double t) { SendNav(t); });
    // Offset by half a navigation period so the two never share one write.
    loop.AddTimer(0.5 / navHz, 1.0 / kDvlHz, [this](double t) { SendDvl(t); });
}

void CModelNavigator::SendNav(double t) {
    if (!m_device.IsListening())
        return;
    uint8_t frame[kKearfottMaxFrame];
    const double since = m_device.FirstListenTime() >= 0 ? t - m_device.FirstListenTime() : 0.0;
    const uint8_t mode = NavigatorModeAt(since);
    if (mode != m_lastMode) {
        const char* name = ModeName(mode);
        const size_t n = BuildFrame(kTextMsgId, reinterpret_cast<const uint8_t*>(name),
                                    std::strlen(name) + 1, frame);
        if (m_device.SendFrame(frame, n))
            m_lastMode = mode;
    }

    const VehicleState st = m_stateAt(t);
    const uint8_t monitor = DvlLockedAt(st) ? kMonitorDvlLocked : 0;
    const auto cntr = static_cast<uint16_t>(std::llround(t * m_navHz));
    const RawNav raw = NavCounts(st, cntr, mode, monitor, m_timeOfDay0 + t);
    uint8_t payload[kNavPayloadSize];
    EncodeNavPayload(raw, payload);
    m_device.SendFrame(frame, BuildFrame(kNavMsgId, payload, sizeof payload, frame));
}

void CModelNavigator::SendDvl(double t) {
    if (!m_device.IsListening())
        return;
    const VehicleState st = m_stateAt(t);
    const auto cntr = static_cast<uint16_t>(std::llround(t * kDvlHz));
    const DvlData dvl =
        DvlFields(st, cntr, DvlLockedAt(st), m_timeOfDay0 + t, WaterAt(st.depth).temperature);
    uint8_t payload[kDvlPayloadSize];
    EncodeDvlPayload(dvl, payload);
    uint8_t frame[kKearfottMaxFrame];
    m_device.SendFrame(frame, BuildFrame(kDvlMsgId, payload, sizeof payload, frame));
}
