// The Track window driven through the dialog: a navigator on a pseudo-terminal, command
// cycles ticked by the test, the pose peer on the test's loopback address.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "console/controlids.h"
#include "nav/angles.h"
#include "nav/navpayload.h"
#include "relays/utm.h"
#include "tests/console/consolefixture.h"
#include "tests/platform/operatorinput.h"
#include "tests/suite/farend.h"

namespace {

using testpeer::CFd;
using testpeer::CPtyPort;
using testpeer::CTcpListener;
using testpeer::CUdpReceiver;

constexpr int kCycleTicks = 21;

// The point `fix` lies from `origin`, both frames' positions as the navigator link
// decodes them, in UTM metres.
TrackPoint MetresBetween(double originLat, double originLon, double lat, double lon) {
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
    return TrackPoint{e - e0, n - n0};
}

class TrackTest : public ConsoleTest {
protected:
    // The navigator's device end on serial port 1, the link opened.
    CtarvelDlg& OpenNavigator() {
        m_pNavigator = std::make_unique<CPtyPort>(m_dir, 1);
        CtarvelDlg& dlg = Dialog();
        dlg.OnBnClickedKearfottPort();
        EXPECT_EQ(BackOf(kIdKearfottPort), CLR_LINK_OPEN);
        return dlg;
    }
    // One fix from the navigator, handled by the console, then a command cycle.
    void FixThenCycle(double lat, double lon, int32_t depthCm = 2000) {
        const long long before = Core().Health(ELink::Navigator).Count();
        ASSERT_TRUE(farend::Put(m_pNavigator->Master(), farend::NavFrameAt(lat, lon, depthCm)));
        ASSERT_TRUE(ServeDeliveries(ELink::Navigator, before));
        Tick(kCycleTicks);
    }
    std::vector<TrackPoint> Track() { return Dialog().TrackView().Track().Points(); }

    std::unique_ptr<CPtyPort> m_pNavigator;
};

// The leading north and east of a pose line "[north, east, ...".
PlotPoint PoseNorthEast(const std::vector<uint8_t>& line) {
    const std::string text(line.begin(), line.end());
    PlotPoint northEast{NAN, NAN};
    std::sscanf(text.c_str(), "[%lf, %lf,", &northEast.x, &northEast.y);
    return northEast;
}

// Without a pose peer the track is measured from the first fix, as the pose feed would
// measure it. "Rock IP" takes a new origin at the next fix: the track keeps every point
// and is drawn from then on about the new origin, with the numbers the pose peer
// receives.
TEST_F(TrackTest, OriginResetKeepsTheTrack) {
    CUdpReceiver rock(m_address, 7000);
    CtarvelDlg& dlg = OpenNavigator();
    Tick(kCycleTicks);
    EXPECT_TRUE(Track().empty()) << "no fix, no point";

    FixThenCycle(45.0, 9.0);
    FixThenCycle(45.0001, 9.0002);
    TrackPlan plan = dlg.TrackView().Plan();
    ASSERT_EQ(plan.track.size(), 2u);
    EXPECT_EQ(plan.track[0].x, 0.0);
    EXPECT_EQ(plan.track[0].y, 0.0);
    const TrackPoint moved = MetresBetween(45.0, 9.0, 45.0001, 9.0002);
    EXPECT_NEAR(plan.track[1].x, moved.east, 1e-6);
    EXPECT_NEAR(plan.track[1].y, moved.north, 1e-6);

    dlg.OnBnClickedRockIp();
    ASSERT_EQ(BackOf(kIdRockIp), CLR_LINK_OPEN);
    Tick(kCycleTicks);
    EXPECT_EQ(Track().size(), 2u);
    EXPECT_EQ(dlg.TrackView().Plan().track[1].x, plan.track[1].x)
        << "the origin is retaken at the next fix, not before";

    FixThenCycle(45.0003, 9.0001);
    FixThenCycle(44.9998, 9.0004);
    plan = dlg.TrackView().Plan();
    ASSERT_EQ(plan.track.size(), 4u) << "the track before the new origin is kept";
    const double fixes[][2] = {
        {45.0, 9.0}, {45.0001, 9.0002}, {45.0003, 9.0001}, {44.9998, 9.0004}};
    for (size_t i = 0; i < plan.track.size(); ++i) {
        const TrackPoint expected = MetresBetween(45.0003, 9.0001, fixes[i][0], fixes[i][1]);
        EXPECT_NEAR(plan.track[i].x, expected.east, 1e-6) << "point " << i;
        EXPECT_NEAR(plan.track[i].y, expected.north, 1e-6) << "point " << i;
    }
    EXPECT_EQ(plan.track[2].x, 0.0) << "the new origin";
    EXPECT_EQ(plan.track[2].y, 0.0) << "the new origin";
    EXPECT_EQ(plan.caption.find("Last fix"), 0u);

    const PlotPoint atOrigin = PoseNorthEast(rock.Receive());
    EXPECT_EQ(atOrigin.x, 0.0) << "the pose peer's first line starts at the origin";
    EXPECT_EQ(atOrigin.y, 0.0);
    const PlotPoint last = PoseNorthEast(rock.Receive());
    EXPECT_NEAR(plan.track[3].y, last.x, 1e-4) << "the track's point is the pose line's";
    EXPECT_NEAR(plan.track[3].x, last.y, 1e-4) << "the track's point is the pose line's";
}

// However often the origin is taken again, each point is drawn where it lies from the
// origin of the moment, the very numbers the pose feed measures from it.
TEST(TrackView, EveryOriginRedrawsTheWholeTrack) {
    struct Row {
        const char* name;
        const char* resets;  // one character a fix: 'o' the origin is reset before it
    };
    const Row rows[] = {
        {"first_fix_only", "o....."},
        {"reset_midway", "o..o.."},
        {"reset_at_the_last_fix", "o....o"},
        {"reset_twice_in_a_row", "o.oo.."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTrackView view;
        CPoseOrigin origin;
        std::vector<NavData> fixes;
        PoseOffset now{};
        for (size_t k = 0; row.resets[k] != '\0'; ++k) {
            NavData nav{};
            nav.lat = DegToRad(45.0 + 0.0003 * k);
            nav.lon = DegToRad(9.0 - 0.0005 * k * k);
            if (row.resets[k] == 'o')
                origin.Reset();
            const bool bNew = origin.IsResetPending();
            now = origin.Measure(nav);
            view.NoteFix(nav, now, bNew);
            view.RecordCycle(1000.0 + k * 0.525, false, 0.0);
            fixes.push_back(nav);
        }
        // Each fix measured from the origin of the moment, as the pose feed would.
        const TrackPlan plan = view.Plan();
        ASSERT_EQ(plan.track.size(), fixes.size());
        for (size_t i = 0; i < fixes.size(); ++i) {
            const PoseOffset expected = origin.Measure(fixes[i]);
            EXPECT_NEAR(plan.track[i].x, expected.east, 1e-6) << "point " << i;
            EXPECT_NEAR(plan.track[i].y, expected.north, 1e-6) << "point " << i;
        }
    }
}

// One depth sample per command cycle: the navigator's depth only after a fix, the
// pressure depth only after a new depth line. A depth feed that went quiet adds nothing,
// however long the link stays open.
TEST_F(TrackTest, DepthOnlyWhenANewOneCame) {
    CTcpListener depthPeer(m_address, 0);
    CtarvelDlg& dlg = OpenNavigator();
    FixThenCycle(45.0, 9.0, 1234);
    Tick(kCycleTicks);
    SetPortList(kIdParosciPortList, std::to_string(depthPeer.Port()));
    dlg.OnBnClickedParosciPort();
    CFd depth = depthPeer.Accept();
    long long lines = 0;
    const auto lineThenCycle = [&](const char* line) {
        ASSERT_TRUE(farend::Put(depth.Get(), line));
        ASSERT_TRUE(ServeDeliveries(ELink::Depth, lines++));
        Tick(kCycleTicks);
    };
    lineThenCycle("*0001 2.2\r\n");  // 12.209 m
    Tick(kCycleTicks);
    Tick(kCycleTicks);
    lineThenCycle("*0001 2.3\r\n");

    const CDepthRing& depths = dlg.TrackView().Depths();
    ASSERT_EQ(depths.Size(), 6u);
    EXPECT_FLOAT_EQ(depths.At(0).navDepth, 12.34f);
    EXPECT_TRUE(std::isnan(depths.At(0).pressureDepth));
    EXPECT_TRUE(std::isnan(depths.At(1).navDepth)) << "no fix since the last cycle";
    EXPECT_NEAR(depths.At(2).pressureDepth, 12.209f, 0.001f);
    EXPECT_TRUE(std::isnan(depths.At(3).pressureDepth)) << "the link open, no new line";
    EXPECT_TRUE(std::isnan(depths.At(4).pressureDepth)) << "the link open, no new line";
    EXPECT_GT(depths.At(5).pressureDepth, depths.At(2).pressureDepth) << "the second line";
    EXPECT_LE(depths.At(0).utc, depths.At(5).utc);
    EXPECT_EQ(Track().size(), 1u) << "a cycle without a fix adds no track point";
}

// A depth a float cannot hold is no depth on the plot.
TEST(TrackView, DepthAFloatCannotHoldIsNoDepth) {
    CTrackView view;
    view.RecordCycle(1000.0, true, 1e300);
    view.RecordCycle(1001.0, true, 12.5);
    ASSERT_EQ(view.Depths().Size(), 2u);
    EXPECT_TRUE(std::isnan(view.Depths().At(0).pressureDepth));
    EXPECT_EQ(view.Depths().At(1).pressureDepth, 12.5f);
}

class TrackWindowTest : public TrackTest {
protected:
    CtarvelDlg& ShownDialog() {
        CtarvelDlg& dlg = Dialog();
        dlg.SetExitFunction(RecordExit);
        s_exitCode = -1;
        ShowForOperator(dlg);
        return dlg;
    }
    static void RecordExit(int code) { s_exitCode = code; }
    static int s_exitCode;
};
int TrackWindowTest::s_exitCode = -1;

// With a link open, every way out of the console asks first; closing the Track window
// is none of them.
TEST_F(TrackWindowTest, ClosingTheTrackWindowDoesNotEndTheConsole) {
    OpenNavigator();
    CtarvelDlg& dlg = ShownDialog();
    Click(dlg, kIdTrack);
    CTrackWindow* pWindow = dlg.TrackView().Window();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(pWindow->IsOnScreen());

    CloseWindow(*pWindow);
    EXPECT_FALSE(pWindow->IsOnScreen());
    EXPECT_TRUE(IsWindowShown(dlg));
    EXPECT_FALSE(dlg.IsAsking());
    EXPECT_EQ(s_exitCode, -1);
    FixThenCycle(45.0, 9.0);
    EXPECT_EQ(Track().size(), 1u) << "the console runs on";

    Click(dlg, kIdTrack);
    EXPECT_EQ(dlg.TrackView().Window(), pWindow) << "the same window opens again";
    EXPECT_TRUE(pWindow->IsOnScreen());
}

// A closed or minimised window is given no plots and never repainted; an open one gets
// one plot a cycle and is painted at most that often.
TEST_F(TrackWindowTest, CostsNothingUnlessOnScreen) {
    OpenNavigator();
    CtarvelDlg& dlg = ShownDialog();
    Click(dlg, kIdTrack);
    CTrackWindow& window = *dlg.TrackView().Window();
    CApplication::ProcessEvents(0);
    ASSERT_TRUE(window.IsOnScreen());

    constexpr int kCycles = 4;
    struct Row {
        const char* name;
        void (*arrange)(CtarvelDlg&, CTrackWindow&);
        int plots;  // plots given while the cycles ran
        int mostPaints;
    };
    const Row rows[] = {
        {"open", [](CtarvelDlg&, CTrackWindow&) {}, kCycles, kCycles},
        {"minimised", [](CtarvelDlg&, CTrackWindow& w) { MinimiseWindow(w); }, 0, 0},
        {"closed", [](CtarvelDlg&, CTrackWindow& w) { CloseWindow(w); }, 0, 0},
        // Opening gives the plots at once, then one a cycle.
        {"opened_again", [](CtarvelDlg& d, CTrackWindow&) { Click(d, kIdTrack); }, kCycles + 1,
         kCycles + 1},
    };
    double lat = 45.0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CApplication::ProcessEvents(0);
        const int plotsBefore = window.PlotsTaken();
        const int paintsBefore = window.PaintCount();
        row.arrange(dlg, window);
        for (int i = 0; i < kCycles; ++i) {
            lat += 0.0001;
            FixThenCycle(lat, 9.0);
            CApplication::ProcessEvents(0);
        }
        EXPECT_EQ(window.PlotsTaken() - plotsBefore, row.plots);
        const int paints = window.PaintCount() - paintsBefore;
        EXPECT_LE(paints, row.mostPaints);
        if (row.plots > 0) {
            EXPECT_GE(paints, 1) << "an open window shows the new plots";
        }
    }
}

// The picture of the window is written whether it is shown or not; a file that cannot
// be written is reported.
TEST_F(TrackTest, ScreenshotShownOrNot) {
    CtarvelDlg& dlg = OpenNavigator();
    FixThenCycle(45.0, 9.0);
    const std::string path = (m_dir / "track.png").string();
    EXPECT_TRUE(dlg.SaveTrackScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    EXPECT_FALSE(dlg.TrackView().Window()->IsOnScreen()) << "a headless console shows nothing";
    EXPECT_FALSE(dlg.SaveTrackScreenshot((m_dir / "missing" / "track.png").string()));
}

}  // namespace
