// The ports the simulator serves on its addresses, which are the console's defaults:
// the depth and CTD servers and the lidar unit over TCP, the sonar host and the
// robotics peer over UDP.
#pragma once

namespace sysbench {

constexpr int kDepthPort = 4001;  // the first entry of the console's port list
constexpr int kCtdPort = 5014;
constexpr int kLidarPort = 2003;
constexpr int kPeerUdpPort = 7000;  // the sonar host's and the robotics peer's

}  // namespace sysbench
