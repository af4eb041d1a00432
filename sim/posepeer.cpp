/*
 * Each wake-up drains the socket and judges every datagram as one complete pose line, so the good
 * and bad counters together give the number received.
 */
#include "sim/posepeer.h"

#include <poll.h>

#include <string_view>

CPosePeer::CPosePeer(CEventLoop& loop, CUdpReceiver& socket, CSimRecorder& recorder,
                     SimCounters& counters)
    : m_loop(loop), m_socket(socket), m_recorder(recorder), m_counters(counters) {
    m_loop.Watch(m_socket.Fd(), POLLIN, [this](short) { OnReadable(); });
}

void CPosePeer::OnReadable() {
    char d[2048];
    ssize_t n;
    // An empty datagram returns 0 and is counted as bad; only a negative result ends the loop.
    while ((n = m_socket.Receive(d, sizeof d)) >= 0) {
        double v[kPoseLineValues];
        if (!ParsePoseLine(std::string_view(d, static_cast<size_t>(n)), v)) {
            ++m_counters.posesBad;
            continue;
        }
        ++m_counters.poses;
        // Copied only after the whole line has parsed, because a rejected line may have filled
        // part of `v`.
        for (int i = 0; i < kPoseLineValues; ++i) m_counters.lastPose[i] = v[i];
        m_recorder.Pose(m_loop.Now(), v);
    }
}
