// What the simulator has sent and what its peers have received, and the two texts
// made of it: a one-line summary for every second of the run and the full report.
#pragma once

#include <map>
#include <string>

#include "nav/navdata.h"
#include "sim/peerdecoders.h"

struct SimCounters {
    // navigator line, out
    long navFrames = 0;
    long dvlFrames = 0;
    long textFrames = 0;
    long corruptFrames = 0;
    long garbageBursts = 0;
    long navConnects = 0;
    // navigator line, in
    long opInputs = 0;
    long opPosValid = 0;
    long opDepthValid = 0;
    long opSalinityValid = 0;  // salinity within 30 to 40, not the default 3422
    long otherFramesIn = 0;
    long badFramesIn = 0;
    bool bHaveOpInput = false;
    OpInput lastOpInput{};
    // sensors
    long sentences = 0;
    long cutSentences = 0;
    long depthLines = 0;
    long depthClients = 0;
    long ctdRecords = 0;
    long ctdClients = 0;
    // peers
    std::map<int, long> sonarByType;
    long sonarBad = 0;
    std::map<int, SonarRecord> lastSonar;
    long poses = 0;
    long posesBad = 0;
    double lastPose[kPoseLineValues] = {};
    long lidarMsgs = 0;
    long lidarBadBytes = 0;
    long lidarClients = 0;
    LidarMsg lastLidar{};
};

// One line: time, frames sent, messages received per peer.
std::string ShortReport(const SimCounters& c, double t);
// Several lines, one block per device and peer.
std::string FullReport(const SimCounters& c, double t);
