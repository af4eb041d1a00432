// The pose feed: after each navigation message, the vehicle's position in metres north
// and east of a local origin, with the pressure depth, velocities and angular rates,
// as one text line per UDP datagram to the pose peer.
//
// The origin is process-wide: the UTM position of the first fix converted while the
// caller's origin flag is set. It is kept across zone changes, so a vehicle crossing a
// zone boundary jumps by the difference between the two zones' grids.
// Dialog thread only; no lock.
#pragma once

#include <cstddef>

#include "comm/netsocket.h"
#include "nav/navdata.h"

// Metres north and east of the origin: the first two values of a pose line.
struct PoseOffset {
    double north;
    double east;
};

// Converts `nav`'s position to UTM; when `bResetOrigin` is set, takes it as the new
// origin and clears the flag; returns the position from the origin. Sends nothing, so a
// view of the track gets the very numbers the pose peer does.
PoseOffset PoseOffsetFromOrigin(const NavData& nav, int& bResetOrigin);

// PoseOffsetFromOrigin, then the line from north, east, `depth` (metres, the pressure
// depth), VN, VE, VDOWN, pr, qr and rr. Like snprintf in what it writes to `out` and
// returns.
int BuildPoseLine(const NavData& nav, double depth, int& bResetOrigin, char* out, size_t size);

// BuildPoseLine, then the line's characters (no terminating zero) as one datagram on
// `sock`. The conversion and the origin update happen even when `sock` is not ready
// and nothing is sent; a failed send is left to the socket's own diagnostic. Returns
// what the socket's SendTo returned: the count sent, or negative.
int SendPoseLine(CNetSocket& sock, const NavData& nav, double depth, int& bResetOrigin);
