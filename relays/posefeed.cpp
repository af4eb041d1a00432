/*
 * Takes a navigation record from latitude and longitude to a pose datagram. CPoseOrigin::Measure
 * converts the fix through UtmOfFix and subtracts the stored origin; the caller then passes that
 * offset to SendPoseLine, which formats the line and sends it.
 */
#include "relays/posefeed.h"

#include "nav/angles.h"
#include "relays/poseline.h"
#include "relays/utm.h"

UtmPosition UtmOfFix(const NavData& nav) {
    UtmPosition at{};
    char zone[5];
    LatLonToUtm(RadToDeg(nav.lat), RadToDeg(nav.lon), &at.northing, &at.easting, zone);
    return at;
}

PoseOffset CPoseOrigin::Measure(const NavData& nav) {
    const UtmPosition at = UtmOfFix(nav);
    // The fix that becomes the origin measures 0, 0 itself, since the subtraction below already
    // uses it.
    if (m_bResetOrigin) {
        m_northing = at.northing;
        m_easting = at.easting;
        m_bResetOrigin = 0;
    }
    return PoseOffset{at.northing - m_northing, at.easting - m_easting};
}

int BuildPoseLine(const PoseOffset& offset, const NavData& nav, double depth, char* out,
                  size_t size) {
    const double values[kPoseValues] = {
        offset.north, offset.east, depth, nav.VN, nav.VE, nav.VDOWN, nav.pr, nav.qr, nav.rr,
    };
    return FormatPoseLine(values, out, size);
}

IoResult SendPoseLine(CNetSocket& sock, const PoseOffset& offset, const NavData& nav,
                      double depth) {
    char line[kPoseLineMax + 1];
    const int length = BuildPoseLine(offset, nav, depth, line, sizeof line);
    IoResult sent;
    sock.SendTo(line, length, 0, &sent);
    return sent;
}
