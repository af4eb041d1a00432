#include "relays/posefeed.h"

#include "nav/angles.h"
#include "relays/poseline.h"
#include "relays/utm.h"

PoseOffset CPoseOrigin::Measure(const NavData& nav) {
    double northing = 0.0;
    double easting = 0.0;
    char zone[5];
    LatLonToUtm(RadToDeg(nav.lat), RadToDeg(nav.lon), &northing, &easting, zone);
    if (m_bResetOrigin) {
        m_northing = northing;
        m_easting = easting;
        m_bResetOrigin = 0;
    }
    return PoseOffset{northing - m_northing, easting - m_easting};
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
