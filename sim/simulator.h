// CSimulator: every device and peer of the console on this machine, driven by one event
// loop: the navigator and the position sentences on pseudo-terminals linked as COM1 and
// COM8 in the serial-device directory, the pressure depth and CTD servers, and the sonar
// host, robotics peer and lidar unit that receive the console's relays.
#pragma once

#include <memory>
#include <string>

#include "sim/eventloop.h"
#include "sim/feedserver.h"
#include "sim/lidarpeer.h"
#include "sim/modelnavigator.h"
#include "sim/navigatordevice.h"
#include "sim/posepeer.h"
#include "sim/positiondevice.h"
#include "sim/ptyline.h"
#include "sim/replaynavigator.h"
#include "sim/simoptions.h"
#include "sim/simrecorder.h"
#include "sim/simreport.h"
#include "sim/sonarpeer.h"
#include "sim/tcpserver.h"
#include "sim/udpreceiver.h"
#include "sim/vehiclemodel.h"

class CSimulator {
public:
    // Serial port numbers the console selects by default.
    static constexpr int kNavigatorPort = 1;
    static constexpr int kPositionPort = 8;

    explicit CSimulator(const SimOptions& options);

    // Makes the lines and links, binds every port and starts the devices. Returns false
    // with a reason in `error`; nothing is left running then.
    bool Setup(std::string& error);

    CEventLoop& Loop() { return m_loop; }
    const SimCounters& Counters() const { return m_counters; }

private:
    VehicleState StateAt(double t) const;

    SimOptions m_options;
    CEventLoop m_loop;
    CSimRecorder m_recorder;
    SimCounters m_counters;
    CVehicleModel m_model;
    bool m_bReplay;
    VehicleState m_replayState{};
    long m_ctdCounter = 0;

    CPtyLine m_navLine;
    CPtyLine m_positionLine;
    CTcpServer m_depthServer;
    CTcpServer m_ctdServer;
    CTcpServer m_lidarServer;
    CUdpReceiver m_sonarSocket;
    CUdpReceiver m_poseSocket;

    std::unique_ptr<CNavigatorDevice> m_pNavigator;
    std::unique_ptr<CModelNavigator> m_pModelNavigator;
    std::unique_ptr<CReplayNavigator> m_pReplayNavigator;
    std::unique_ptr<CPositionDevice> m_pPosition;
    std::unique_ptr<CFeedServer> m_pDepthFeed;
    std::unique_ptr<CFeedServer> m_pCtdFeed;
    std::unique_ptr<CSonarPeer> m_pSonar;
    std::unique_ptr<CPosePeer> m_pPose;
    std::unique_ptr<CLidarPeer> m_pLidar;
};
