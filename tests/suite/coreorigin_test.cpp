// The one pose origin: every fix is measured from it once, and the pose line and the view
// of the track get the very same numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "nav/angles.h"
#include "relays/poseline.h"
#include "relays/utm.h"
#include "tests/suite/corefixture.h"
#include "tests/suite/farend.h"

namespace {

using testpeer::CPtyPort;
using testpeer::CUdpReceiver;

// Where `lat`, `lon` lies from the origin at `originLat`, `originLon`, both positions as
// the navigator link decodes a frame's counts, in UTM metres.
PoseOffset MetresBetween(double originLat, double originLon, double lat, double lon) {
    auto utm = [](double latDeg, double lonDeg, double* n, double* e) {
        // What the link makes of the frame's counts, degrees to radians and back.
        const double la = std::lround(latDeg / kNavLatLonScale) * kNavLatLonScale;
        const double lo = std::lround(lonDeg / kNavLatLonScale) * kNavLatLonScale;
        char zone[5];
        LatLonToUtm(RadToDeg(DegToRad(la)), RadToDeg(DegToRad(lo)), n, e, zone);
    };
    double n0, e0, n, e;
    utm(originLat, originLon, &n0, &e0);
    utm(lat, lon, &n, &e);
    return PoseOffset{n - n0, e - e0};
}

std::string G(double value) {
    char text[32];
    FormatG(value, text, sizeof text);
    return text;
}

class OriginTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        m_pNavigator = std::make_unique<CPtyPort>(m_dir, 1);
    }
    void TearDown() override {
        m_pCore.reset();
        m_pNavigator.reset();
        CoreTest::TearDown();
    }
    // One fix from the navigator on serial port 1, served by the core.
    void Fix(double lat, double lon) {
        const size_t before = m_view.fixes.size();
        ASSERT_TRUE(farend::Put(m_pNavigator->Master(), farend::NavFrameAt(lat, lon, 2000)));
        ASSERT_TRUE(ServeUntil([&] { return m_view.fixes.size() > before; }));
        ASSERT_EQ(m_view.fixes.size(), before + 1);
    }
    const CRecordingView::Fix& LastFix() const { return m_view.fixes.back(); }

    std::unique_ptr<CPtyPort> m_pNavigator;  // the navigator's end of serial port 1
};

// The first fix is the origin; "Rock IP" takes a new one at the next fix, and the pose
// line starts there with the numbers the view is given.
TEST_F(OriginTest, PoseOriginTakenAtTheFirstFixAndAfterEachPoseOpen) {
    CUdpReceiver rock(m_address, 7000);
    CConsoleCore& core = Core();
    core.OpenNavigator(1);
    ASSERT_EQ(core.State(ELink::Navigator), ELinkState::Live);

    Fix(45.0, 9.0);
    EXPECT_TRUE(LastFix().bNewOrigin) << "the first fix is the origin";
    EXPECT_EQ(LastFix().offset.north, 0.0);
    EXPECT_EQ(LastFix().offset.east, 0.0);
    Fix(45.0001, 9.0002);
    EXPECT_FALSE(LastFix().bNewOrigin);
    const PoseOffset moved = MetresBetween(45.0, 9.0, 45.0001, 9.0002);
    EXPECT_NEAR(LastFix().offset.north, moved.north, 1e-6);
    EXPECT_NEAR(LastFix().offset.east, moved.east, 1e-6);

    ASSERT_TRUE(core.OpenPose(m_address));
    ASSERT_EQ(core.State(ELink::Pose), ELinkState::Live);
    Tick(21);
    EXPECT_EQ(m_view.fixes.size(), 2u) << "the origin is retaken at the next fix, not before";

    Fix(45.0003, 9.0001);
    EXPECT_TRUE(LastFix().bNewOrigin);
    EXPECT_EQ(LastFix().offset.north, 0.0);
    EXPECT_EQ(LastFix().offset.east, 0.0);
    std::vector<uint8_t> line = rock.Receive();
    EXPECT_EQ(std::string(line.begin(), line.end()).rfind("[0, 0, ", 0), 0u)
        << "the pose peer's first line starts at the origin";

    Fix(44.9998, 9.0004);
    EXPECT_FALSE(LastFix().bNewOrigin);
    const PoseOffset fromNewOrigin = MetresBetween(45.0003, 9.0001, 44.9998, 9.0004);
    EXPECT_NEAR(LastFix().offset.north, fromNewOrigin.north, 1e-6);
    EXPECT_NEAR(LastFix().offset.east, fromNewOrigin.east, 1e-6);
    line = rock.Receive();
    const std::string text(line.begin(), line.end());
    EXPECT_EQ(
        text.rfind("[" + G(LastFix().offset.north) + ", " + G(LastFix().offset.east) + ", ", 0), 0u)
        << text << ": the view's numbers are the pose line's";
}

// A pose press that is refused, or a second one, with no fix between, leaves one origin.
TEST_F(OriginTest, OriginResetOnlyByAPoseSenderThatOpened) {
    CConsoleCore& core = Core();
    core.OpenNavigator(1);
    Fix(45.0, 9.0);
    EXPECT_FALSE(core.OpenPose("127.0.0"));
    Fix(45.0001, 9.0);
    EXPECT_FALSE(LastFix().bNewOrigin) << "a refused address keeps the origin";
    ASSERT_TRUE(core.OpenPose(m_address));
    ASSERT_TRUE(core.OpenPose(m_address));
    Fix(45.0002, 9.0);
    EXPECT_TRUE(LastFix().bNewOrigin);
    Fix(45.0003, 9.0);
    EXPECT_FALSE(LastFix().bNewOrigin) << "two presses, one new origin";
}

}  // namespace
