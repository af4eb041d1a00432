/*
 * A 5 ms timer compares the loop's clock with the due times and sends what has come due, in log
 * order. Time zero is the first tick that finds the device listening; playback does not wait for a
 * listener again after that. The first state goes to onState during construction, so the sink must
 * be usable by then.
 */
#include "sim/replaynavigator.h"

#include <cstdio>

#include "nav/angles.h"
#include "nav/navpayload.h"

CReplayNavigator::CReplayNavigator(CEventLoop& loop, CNavigatorDevice& device,
                                   std::vector<ReplayFrame> frames, StateSink onState)
    : m_loop(loop), m_device(device), m_frames(std::move(frames)), m_onState(std::move(onState)) {
    m_timer = m_loop.AddTimer(0.0, 0.005, [this](double) { Tick(); });
    // Until the first frame is due the sensors already see the dive's first position.
    for (const ReplayFrame& f : m_frames) {
        // Byte 1 of a frame is the ID, byte 2 the payload length, and the payload starts at byte
        // 3.
        if (f.bytes[1] == kNavMsgId) {
            m_onState(StateFromNavPayload(f.bytes.data() + 3, f.bytes[2]));
            break;
        }
    }
}

VehicleState CReplayNavigator::StateFromNavPayload(const uint8_t* payload, size_t n) {
    RawNav raw;
    NavData nav;
    DecodeNavPayload(payload, n, raw, nav);
    VehicleState st{};
    // Latitude and longitude become degrees; roll, pitch and heading stay as decoded.
    st.lat = RadToDeg(nav.lat);
    st.lon = RadToDeg(nav.lon);
    st.depth = nav.depth;
    st.altitude = nav.height;
    st.roll = nav.roll;
    st.pitch = nav.pitch;
    st.heading = nav.hdg;
    st.vn = nav.VN;
    st.ve = nav.VE;
    st.vd = nav.VDOWN;
    return st;
}

void CReplayNavigator::Tick() {
    const double now = m_loop.Now();
    if (m_start < 0) {
        if (!m_device.IsListening())
            return;
        m_start = now;
    }
    // Frames that came due since the last tick, or share a due time, go out together.
    while (m_next < m_frames.size() && m_start + m_frames[m_next].at <= now) {
        const ReplayFrame& f = m_frames[m_next++];
        m_device.SendFrame(f.bytes.data(), f.bytes.size());
        if (f.bytes[1] == kNavMsgId)
            m_onState(StateFromNavPayload(f.bytes.data() + 3, f.bytes[2]));
    }
    if (IsFinished()) {
        std::printf("replay: all %zu frames played\n", m_frames.size());
        m_loop.CancelTimer(m_timer);
    }
}
