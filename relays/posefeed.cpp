#include "relays/posefeed.h"

#include "nav/angles.h"
#include "relays/poseline.h"
#include "relays/utm.h"

static double s_originNorthing = 0.0;
static double s_originEasting = 0.0;

PoseOffset PoseOffsetFromOrigin(const NavData& nav, int& bResetOrigin) {
    double northing = 0.0;
    double easting = 0.0;
    char zone[5];
    LatLonToUtm(RadToDeg(nav.lat), RadToDeg(nav.lon), &northing, &easting, zone);
    if (bResetOrigin) {
        s_originNorthing = northing;
        s_originEasting = easting;
        bResetOrigin = 0;
    }
    return PoseOffset{northing - s_originNorthing, easting - s_originEasting};
}

int BuildPoseLine(const NavData& nav, double depth, int& bResetOrigin, char* out, size_t size) {
    const PoseOffset offset = PoseOffsetFromOrigin(nav, bResetOrigin);
    const double values[kPoseValues] = {
        offset.north, offset.east, depth, nav.VN, nav.VE, nav.VDOWN, nav.pr, nav.qr, nav.rr,
    };
    return FormatPoseLine(values, out, size);
}

int SendPoseLine(CNetSocket& sock, const NavData& nav, double depth, int& bResetOrigin) {
    char line[kPoseLineMax + 1];
    const int length = BuildPoseLine(nav, depth, bResetOrigin, line, sizeof line);
    return sock.SendTo(line, length, 0);
}
