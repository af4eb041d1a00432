/*
 * Vehicle states in physical units are turned into the navigator's integer fields, and the
 * console's own decoders must get the same values back. State supplies a vehicle state, NavCounts
 * or DvlFields scales it, the Encode functions pack it and BuildFrame wraps it. On the way back a
 * frame passes through FrameOnce, which runs the console's framer with SFrameCatcher as its
 * receiver, before the payload is decoded. Other tests look at the raw counts directly, for
 * saturation, wrapping and the exact bytes of a frame.
 */
#include "sim/navencoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nav/angles.h"
#include "nav/dvlpayload.h"
#include "nav/kearfottframer.h"
#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"

namespace {

// Takes the frames the console's framer accepts, as its navigator link would.
struct SFrameCatcher {
    std::vector<KearfottMsg> msgs;
    void OnFrame(const KearfottMsg& msg, const uint8_t*, size_t) { msgs.push_back(msg); }
    void OnBadChecksum(const KearfottMsg&) {}
    void OnCutFrame(int, int) {}
};

// The one message the framer takes from `bytes`; fails the test when it is not exactly one.
bool FrameOnce(const std::vector<uint8_t>& bytes, KearfottMsg& msg) {
    CKearfottFramer framer;
    SFrameCatcher catcher;
    framer.Feed(bytes.data(), bytes.size(), catcher);
    // A frame with a wrong checksum also ends here with zero messages, because the catcher ignores
    // that callback.
    if (catcher.msgs.size() != 1)
        return false;
    msg = catcher.msgs[0];
    return true;
}

// Latitude and longitude stay in degrees while roll, pitch and heading are stored in radians. The
// fixed values have mixed signs and differ from each other, so that a swapped field or a lost sign
// shows up in the round trip. Fields not set here, such as t, are zero.
VehicleState State(double lat, double lon, double headingDeg) {
    VehicleState s{};
    s.lat = lat;
    s.lon = lon;
    s.depth = 31.337;
    s.altitude = 64.2;
    s.roll = DegToRad(-3.3);
    s.pitch = DegToRad(12.0);
    s.heading = DegToRad(headingDeg);
    s.vn = 1.25;
    s.ve = -0.75;
    s.vd = 0.125;
    s.ax = 0.05;
    s.ay = -0.02;
    s.az = 0.001;
    s.p = 0.01;
    s.q = -0.02;
    s.r = 0.1;
    return s;
}

struct NavCase {
    const char* name;
    VehicleState state;
    double expectedHeadingDeg;
};

// Each frame goes through the console's own reader and decoder; every field must come
// back within half a count of what was encoded.
TEST(NavEncoder, ConsoleDecodesWhatWasMeant) {
    // Headings are expected back within one turn from north, so -10 degrees returns as 350.
    const NavCase cases[] = {
        {"north-east", State(43.0, 5.0, 90.0), 90.0},
        {"south-west", State(-33.9, -70.6, 271.5), 271.5},
        {"heading just below north", State(60.0, 179.9, 359.999), 359.9985},
        {"heading one turn negative", State(0.001, -179.9, -10.0), 350.0},
    };
    for (const NavCase& c : cases) {
        const RawNav raw = NavCounts(c.state, 4321, 9, kMonitorDvlLocked, 45296.5);
        uint8_t payload[kNavPayloadSize];
        EncodeNavPayload(raw, payload);
        std::vector<uint8_t> line(kKearfottMaxFrame);
        // The buffer starts at the largest frame size and is then cut to the length BuildFrame
        // returns, so the framer sees no bytes behind the frame.
        line.resize(BuildFrame(kNavMsgId, payload, sizeof payload, line.data()));
        KearfottMsg msg{};
        ASSERT_TRUE(FrameOnce(line, msg)) << c.name;

        RawNav back;
        NavData nav;
        DecodeNavPayload(msg.data, msg.byteCnt, back, nav);
        const VehicleState& s = c.state;
        EXPECT_EQ(nav.cntr, 4321) << c.name;
        EXPECT_EQ(nav.mode, 9) << c.name;
        EXPECT_EQ(nav.monitor, 0x11) << c.name;
        // The tolerances are 0.6 of a count: half a count for rounding and a little for
        // floating-point error. With 1024 counts per m/s, for example, a velocity may be off by
        // 0.6 / 1024.
        EXPECT_NEAR(RadToDeg(nav.lat), s.lat, 0.6 * kNavLatLonScale) << c.name;
        EXPECT_NEAR(RadToDeg(nav.lon), s.lon, 0.6 * kNavLatLonScale) << c.name;
        EXPECT_NEAR(nav.depth, s.depth, 0.006) << c.name;
        EXPECT_NEAR(nav.height, s.altitude, 0.006) << c.name;
        EXPECT_NEAR(RadToDeg(nav.roll), RadToDeg(s.roll), 0.003) << c.name;
        EXPECT_NEAR(RadToDeg(nav.pitch), RadToDeg(s.pitch), 0.003) << c.name;
        EXPECT_NEAR(RadToDeg(nav.hdg), c.expectedHeadingDeg, 0.003) << c.name;
        EXPECT_NEAR(nav.VN, s.vn, 0.6 / 1024) << c.name;
        EXPECT_NEAR(nav.VE, s.ve, 0.6 / 1024) << c.name;
        EXPECT_NEAR(nav.VDOWN, s.vd, 0.6 / 1024) << c.name;
        EXPECT_NEAR(nav.ax, s.ax, 0.6 / 1024) << c.name;
        EXPECT_NEAR(nav.ay, s.ay, 0.6 / 1024) << c.name;
        EXPECT_NEAR(nav.az, s.az, 0.6 / 1024) << c.name;
        EXPECT_NEAR(nav.pr, s.p, 0.6 / 8192) << c.name;
        EXPECT_NEAR(nav.qr, s.q, 0.6 / 8192) << c.name;
        EXPECT_NEAR(nav.rr, s.r, 0.6 / 8192) << c.name;
        EXPECT_NEAR(nav.time, 45296.5, 0.004) << c.name;
    }
}

struct ClampCase {
    const char* name;
    double value;
    int16_t expectedVN;
    int16_t expectedQr;
};

// Out-of-range values saturate at the field's limits instead of wrapping around.
TEST(NavEncoder, ClampsToTheFieldInsteadOfWrapping) {
    // At 1024 counts per m/s, 100 would need 102400 counts and stops at 32767. The raw qr count
    // has the opposite sign to s.q, so its limits are swapped, and the round trip above shows that
    // decoding turns the sign back. Not-a-number ends at the lower limit in both fields.
    const ClampCase cases[] = {
        {"large positive", 100.0, 32767, -32768},
        {"large negative", -100.0, -32768, 32767},
        {"not a number", std::nan(""), -32768, -32768},
    };
    for (const ClampCase& c : cases) {
        VehicleState s = State(43.0, 5.0, 0.0);
        s.vn = c.value;
        s.q = c.value;
        const RawNav raw = NavCounts(s, 0, 0, 0, 0.0);
        EXPECT_EQ(raw.VN, c.expectedVN) << c.name;
        EXPECT_EQ(raw.qr, c.expectedQr) << c.name;
    }
    VehicleState s = State(43.0, 5.0, 0.0);
    s.altitude = -3.0;
    EXPECT_EQ(NavCounts(s, 0, 0, 0, 0.0).height, 0);
    // Time wraps instead of saturating. At 16384 counts per second the 32-bit field is full after
    // 262144 s, so one second more gives 16384 again.
    EXPECT_EQ(NavCounts(s, 0, 0, 0, 262144.0 + 1.0).time, 16384u);
}

TEST(NavEncoder, DvlFieldsReachTheConsoleUnscaled) {
    VehicleState s = State(43.0, 5.0, 90.0);  // heading east: body x is east
    s.t = 10.0;
    // The time of day is composed as 13:05:07.25, so each part of the split time, down to the
    // hundredths, has its own expected value.
    const DvlData dvl = DvlFields(s, 77, true, 3600.0 * 13 + 60 * 5 + 7.25, 13.5);
    uint8_t payload[kDvlPayloadSize];
    EncodeDvlPayload(dvl, payload);
    DvlData back{};
    DecodeDvlPayload(payload, sizeof payload, back);
    EXPECT_EQ(back.cntr, 77);
    // Velocities are in mm/s along the vehicle's axes. With the heading at 90 degrees, forward is
    // east and starboard is south, so ve = -0.75 gives -750 and vn = 1.25 gives -1250. The state's
    // roll and pitch have no effect on these values.
    EXPECT_EQ(back.xvel, -750);   // ve
    EXPECT_EQ(back.yvel, -1250);  // -vn
    EXPECT_EQ(back.zvel, 125);
    // The beam leans 30 degrees from the vertical, so its range is longer than the altitude: 64.2
    // / cos(30) is about 74.1.
    EXPECT_NEAR(back.bm1, 64.2 / std::cos(DegToRad(30.0)), 2.0);
    EXPECT_EQ(back.bottomStatus, 0);
    EXPECT_EQ(back.topHr, 13);
    EXPECT_EQ(back.topMin, 5);
    EXPECT_EQ(back.topSec, 7);
    EXPECT_EQ(back.topHsec, 25);
    EXPECT_EQ(back.dopplerTemp, 1350);

    // Without bottom lock all four low status bits are set, and range and velocity are zero
    // instead of keeping the vehicle's true values.
    const DvlData lost = DvlFields(s, 78, false, 0.0, 13.5);
    EXPECT_EQ(lost.bottomStatus, 0x0F);
    EXPECT_EQ(lost.bm1, 0);
    EXPECT_EQ(lost.xvel, 0);
}

TEST(NavEncoder, FrameChecksumAndItsCorruption) {
    const uint8_t payload[] = {0x10, 0x20};
    uint8_t frame[8];
    ASSERT_EQ(BuildFrame(0x01, payload, 2, frame), 6u);
    // The checksum covers id, length and payload but not the sync byte: 0x01, 0x02, 0x10 and 0x20
    // give 0x33.
    EXPECT_EQ(std::vector<uint8_t>(frame, frame + 6),
              (std::vector<uint8_t>{0xAA, 0x01, 0x02, 0x10, 0x20, 0x33}));
    ASSERT_EQ(BuildFrame(0x01, payload, 2, frame, true), 6u);
    EXPECT_NE(frame[5], 0x33);
}

}  // namespace
