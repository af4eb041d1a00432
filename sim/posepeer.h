// CPosePeer: the robotics peer on UDP port 7000. Parses each datagram as one pose line,
// counts good and rejected lines and records the values.
#pragma once

#include "sim/eventloop.h"
#include "sim/simrecorder.h"
#include "sim/simreport.h"
#include "sim/udpreceiver.h"

class CPosePeer {
public:
    CPosePeer(CEventLoop& loop, CUdpReceiver& socket, CSimRecorder& recorder,
              SimCounters& counters);

private:
    void OnReadable();

    CEventLoop& m_loop;
    CUdpReceiver& m_socket;
    CSimRecorder& m_recorder;
    SimCounters& m_counters;
};
