// CLidarPeer: the lidar unit on TCP port 2003. Serves one connection at a time (a new
// one replaces the old), cuts its byte stream into 27-byte messages and records them.
#pragma once

#include "sim/eventloop.h"
#include "sim/lidarreader.h"
#include "sim/simrecorder.h"
#include "sim/simreport.h"
#include "sim/tcpserver.h"

class CLidarPeer {
public:
    CLidarPeer(CEventLoop& loop, CTcpServer& server, CSimRecorder& recorder, SimCounters& counters);

    // Closes the current connection; later connections are served again.
    void DropClient();

private:
    void OnAccept();
    void OnReadable();

    CEventLoop& m_loop;
    CTcpServer& m_server;
    CSimRecorder& m_recorder;
    SimCounters& m_counters;
    CLidarReader m_reader;
};
