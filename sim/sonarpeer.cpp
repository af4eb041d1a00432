/*
 * Drains the sonar socket when the loop reports it readable, and passes each decoded record to the
 * counters and the recorder.
 */
#include "sim/sonarpeer.h"

#include <poll.h>

#include <cstdint>

CSonarPeer::CSonarPeer(CEventLoop& loop, CUdpReceiver& socket, CSimRecorder& recorder,
                       SimCounters& counters)
    : m_loop(loop), m_socket(socket), m_recorder(recorder), m_counters(counters) {
    m_loop.Watch(m_socket.Fd(), POLLIN, [this](short) { OnReadable(); });
}

void CSonarPeer::OnReadable() {
    // Larger than any record, so an oversized datagram arrives whole and is rejected.
    uint8_t d[2048];
    ssize_t n;
    // Runs until Receive returns -1, so queued datagrams are handled in one wake-up. An empty
    // datagram gives 0 and still goes to the decoder.
    while ((n = m_socket.Receive(d, sizeof d)) >= 0) {
        SonarRecord r{};
        if (DecodeSonarDatagram(d, static_cast<size_t>(n), r) != 0) {
            ++m_counters.sonarBad;
            continue;
        }
        ++m_counters.sonarByType[r.type];
        m_counters.lastSonar[r.type] = r;
        m_recorder.Sonar(m_loop.Now(), r);
    }
}
