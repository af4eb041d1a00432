#include "relays/posefeed.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "nav/angles.h"
#include "relays/utm.h"
#include "tests/peers/servers.h"

namespace {

NavData NavAt(double latDeg, double lonDeg) {
    NavData nav{};
    nav.lat = DegToRad(latDeg);
    nav.lon = DegToRad(lonDeg);
    nav.VN = 0.5f;
    nav.VE = -0.25f;
    nav.VDOWN = 0.125f;
    nav.pr = 0.0f;
    nav.qr = 0.01f;
    nav.rr = -0.02f;
    return nav;
}

std::string Line(CPoseOrigin& origin, const NavData& nav, double depth) {
    char out[1024];
    BuildPoseLine(origin.Measure(nav), nav, depth, out, sizeof out);
    return out;
}

// The line's first two values, north and east of the origin.
void NorthEast(const std::string& line, double* north, double* east) {
    ASSERT_EQ(std::sscanf(line.c_str(), "[%lf, %lf,", north, east), 2) << line;
}

void Utm(double latDeg, double lonDeg, double* northing, double* easting) {
    char zone[5];
    LatLonToUtm(RadToDeg(DegToRad(latDeg)), RadToDeg(DegToRad(lonDeg)), northing, easting, zone);
}

// A walk across fixes with the origin reset before some of them: each line is measured
// from the first fix after the last reset, and the reset is used up once taken.
TEST(BuildPoseLine, OriginIsTheFirstFixAfterAReset) {
    struct Row {
        const char* name;
        double lat, lon;
        int bResetOrigin;
        double originLat, originLon;
    };
    const Row rows[] = {
        {"first fix becomes the origin", 45.0, 9.0, 1, 45.0, 9.0},
        {"later fix is measured from it", 45.001, 9.002, 0, 45.0, 9.0},
        {"and the next", 44.999, 8.998, 0, 45.0, 9.0},
        {"flag set again re-takes the origin", 45.01, 9.01, 1, 45.01, 9.01},
        {"later fix is measured from the new origin", 45.0, 9.0, 0, 45.01, 9.01},
    };
    CPoseOrigin origin;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.bResetOrigin)
            origin.Reset();
        const std::string line = Line(origin, NavAt(row.lat, row.lon), 101.2);
        EXPECT_FALSE(origin.IsResetPending());
        double north = 0, east = 0, n = 0, e = 0, n0 = 0, e0 = 0;
        NorthEast(line, &north, &east);
        Utm(row.lat, row.lon, &n, &e);
        Utm(row.originLat, row.originLon, &n0, &e0);
        // %g keeps six significant digits
        EXPECT_NEAR(north, n - n0, 1e-5 * std::abs(n - n0) + 1e-9);
        EXPECT_NEAR(east, e - e0, 1e-5 * std::abs(e - e0) + 1e-9);
        if (row.bResetOrigin) {
            EXPECT_EQ(line, "[0, 0, 101.2, 0.5, -0.25, 0.125, 0, 0.01, -0.02]");
        }
    }
}

TEST(BuildPoseLine, FarFromTheOriginPrintsInExponentForm) {
    CPoseOrigin origin;
    Line(origin, NavAt(0.0, 9.0), 0.0);
    // about 1,233,730 m further north on the same central meridian
    const std::string line = Line(origin, NavAt(11.1605, 9.0), 0.0);
    EXPECT_EQ(line, "[1.23373e+006, 0, 0, 0.5, -0.25, 0.125, 0, 0.01, -0.02]");
}

// The origin is the pose line's and the track's alike: a fix measured without a line
// takes it as a line would, and measuring the same fix again gives the numbers the line
// carried.
TEST(CPoseOrigin, OneOriginForTheLineAndTheTrack) {
    struct Row {
        const char* name;
        bool bLine;  // built as a line, or only measured
        double lat, lon;
        int bResetOrigin;
        double originLat, originLon;
    };
    const Row rows[] = {
        {"measured_fix_takes_the_origin", false, 45.0, 9.0, 1, 45.0, 9.0},
        {"line_measured_from_it", true, 45.001, 9.002, 0, 45.0, 9.0},
        {"line_takes_a_new_origin", true, 45.01, 9.01, 1, 45.01, 9.01},
        {"measured_from_the_line's_origin", false, 44.99, 9.03, 0, 45.01, 9.01},
    };
    CPoseOrigin origin;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const NavData nav = NavAt(row.lat, row.lon);
        if (row.bResetOrigin)
            origin.Reset();
        double north = 0, east = 0;
        if (row.bLine) {
            NorthEast(Line(origin, nav, 101.2), &north, &east);
        } else {
            const PoseOffset offset = origin.Measure(nav);
            north = offset.north;
            east = offset.east;
        }
        EXPECT_FALSE(origin.IsResetPending());
        const PoseOffset again = origin.Measure(nav);
        EXPECT_NEAR(again.north, north, 1e-5 * std::abs(north) + 1e-9);
        EXPECT_NEAR(again.east, east, 1e-5 * std::abs(east) + 1e-9);
        double n = 0, e = 0, n0 = 0, e0 = 0;
        Utm(row.lat, row.lon, &n, &e);
        Utm(row.originLat, row.originLon, &n0, &e0);
        EXPECT_DOUBLE_EQ(again.north, n - n0);
        EXPECT_DOUBLE_EQ(again.east, e - e0);
    }
}

// A socket that cannot send sends nothing; the datagram is the line's characters alone.
TEST(SendPoseLine, NothingWhileNotReadyThenTheLine) {
    testpeer::CUdpReceiver rx("127.0.0.1", 0);
    CPoseOrigin origin;
    const PoseOffset offset = origin.Measure(NavAt(60.0, 5.0));
    CNetSocket notReady;
    IoResult sent = SendPoseLine(notReady, offset, NavAt(60.0, 5.0), 101.2);
    EXPECT_EQ(sent.status, EIo::Failed);
    EXPECT_EQ(sent.error, ENOTCONN);

    CNetSocket sock;
    ASSERT_EQ(sock.OpenDatagramClient(rx.Port(), "127.0.0.1", AF_INET), 0);
    sent = SendPoseLine(sock, offset, NavAt(60.0, 5.0), 101.2);
    EXPECT_EQ(sent.status, EIo::Ok);
    const std::vector<uint8_t> d = rx.Receive();
    EXPECT_EQ(std::string(d.begin(), d.end()), "[0, 0, 101.2, 0.5, -0.25, 0.125, 0, 0.01, -0.02]");
    EXPECT_EQ(sent.count, static_cast<int>(d.size()));
}

}  // namespace
