// The pose feed: after each navigation message, the vehicle's position in metres north
// and east of a local origin, with the pressure depth, velocities and angular rates,
// as one text line per UDP datagram to the pose peer.
//
// The origin is the UTM position of the first fix measured after the origin was reset
// (CPoseOrigin); one origin serves the pose line and the view of the track, so both get
// the very same numbers. It is kept across zone changes, so a vehicle crossing a zone
// boundary jumps by the difference between the two zones' grids.
// The loop's thread only; no lock.
#pragma once

#include <cstddef>

#include "comm/netsocket.h"
#include "nav/navdata.h"

// Metres north and east of the origin: the first two values of a pose line.
struct PoseOffset {
    double north;
    double east;
};

// A fix's UTM position in metres, in its own zone's grid.
struct UtmPosition {
    double northing;
    double easting;
};
// `nav`'s position converted as CPoseOrigin converts it, so that the same fix gives the
// very same numbers.
UtmPosition UtmOfFix(const NavData& nav);

class CPoseOrigin {
public:
    // Converts `nav`'s position to UTM; when the origin was reset since the last fix,
    // takes this one as the new origin; returns the position from the origin.
    PoseOffset Measure(const NavData& nav);
    // The next fix measured becomes the origin.
    void Reset() { m_bResetOrigin = 1; }
    // True until a fix has been taken as the origin since the last Reset.
    bool IsResetPending() const { return m_bResetOrigin != 0; }

private:
    int m_bResetOrigin = 1;  // the next fix becomes the origin
    double m_northing = 0.0;
    double m_easting = 0.0;
};

// The line from `offset` (north, east), `depth` (metres, the pressure depth), VN, VE,
// VDOWN, pr, qr and rr. Like snprintf in what it writes to `out` and returns.
int BuildPoseLine(const PoseOffset& offset, const NavData& nav, double depth, char* out,
                  size_t size);

// BuildPoseLine, then the line's characters (no terminating zero) as one datagram on
// `sock`; a failed send is left to the socket's own diagnostic. Returns the result of the
// socket's SendTo: Ok with the count sent, or Failed with its error number (ENOTCONN when
// `sock` was not ready).
IoResult SendPoseLine(CNetSocket& sock, const PoseOffset& offset, const NavData& nav, double depth);
