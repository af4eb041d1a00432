// CSonarPeer: the sonar host on UDP port 7000. Decodes each datagram, counts records by
// type (rejected ones apart) and records them.
#pragma once

#include "sim/eventloop.h"
#include "sim/simrecorder.h"
#include "sim/simreport.h"
#include "sim/udpreceiver.h"

class CSonarPeer {
public:
    CSonarPeer(CEventLoop& loop, CUdpReceiver& socket, CSimRecorder& recorder,
               SimCounters& counters);

private:
    void OnReadable();

    CEventLoop& m_loop;
    CUdpReceiver& m_socket;
    CSimRecorder& m_recorder;
    SimCounters& m_counters;
};
