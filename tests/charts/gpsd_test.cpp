// The chart output read by a real NMEA client: gpsd takes the console's sentences as its
// device, over UDP and through a serial line, and its reports must give back what the
// navigator said. The core runs in-process on the test's clocks: the navigator is a
// pseudo-terminal the test writes known navigation frames to, and the calendar clock that
// dates the fixes is the test's, so every expected value is known exactly. Frame by frame,
// the test waits (bounded) for gpsd's report of each fix before it writes the next.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "nav/angles.h"
#include "nav/navpayload.h"
#include "tests/charts/chartfixture.h"
#include "tests/charts/gpsdpeer.h"

namespace {

using chartpeer::CGpsd;
using chartpeer::STpv;

// One navigation message as the navigator sends it.
struct FixRow {
    const char* name;
    uint8_t mode;  // 9: Aided Navigation, the one mode that counts as navigating
    double latDeg;
    double lonDeg;
    double depthM;
    double vn;  // m/s
    double ve;
};

constexpr uint8_t kAligning = 7;
constexpr uint8_t kNavigating = 9;

// In the order sent, one every 40 ms of the navigator's time, from 23:59:59.52 on the last
// day of February (2026: no leap day) into 1 March: a fix a little before midnight that
// the console's clock sees after it keeps its own day.
const FixRow kRows[] = {
    {"north_east", kNavigating, 47.5021, 8.2058, 12.34, 1.5, 0.5},
    {"north_west", kNavigating, 47.5022, -122.3, 0.0, -1.0, 0.25},
    {"aligning_says_no_position", kAligning, 47.5023, 8.2, 12.0, 1.0, 1.0},
    {"south_east_deep", kNavigating, -33.85, 151.2, 1500.25, 0.0, 2.0},
    {"south_west_above_the_surface", kNavigating, -54.8, -68.3, -3.5, -2.0, -2.0},
    {"last_count_before_plus_180", kNavigating, 10.0, 180.0, 25.0, 0.0, -0.1},
    {"minus_180", kNavigating, -10.0, -180.0, 25.0, 0.1, 0.0},
    {"standing_still", kNavigating, 60.1, 5.3, 100.0, 0.0, 0.0},
    {"north_pole", kNavigating, 90.0, 0.0, 4000.0, 0.5, 0.0},
    {"equator_just_west_of_greenwich", kNavigating, 0.0, -0.0000001, 50.0, -0.5, -0.001},
    {"minutes_round_up_to_60", kNavigating, 47.999999999, -8.999999999, 1.0, 0.3, 0.4},
    {"full_speed", kNavigating, 47.6, 8.3, 6000.0, 31.99, -31.99},
    {"midnight_creeping", kNavigating, 47.7, 8.4, 10.0, 1.0 / 1024, 0.0},
    {"aligning_again", kAligning, 47.7, 8.4, 10.0, 0.0, 1.0},
    {"after_midnight_south", kNavigating, -0.5, 0.5, 2.5, 0.7, -0.7},
    {"after_midnight_north", kNavigating, 0.5, -0.5, 2.5, -0.7, 0.7},
};

constexpr int kFixSpacingMs = 40;
// The console's clock runs this far ahead of the navigator's time.
constexpr int kConsoleAheadMs = 300;
using charttest::kGuardMs;

// 2026-02-28T23:59:59.52Z in milliseconds since 1970.
long long FirstFixMs() {
    tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 1;
    t.tm_mday = 28;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    return static_cast<long long>(timegm(&t)) * 1000 + 520;
}

int32_t Counts(double degrees) {
    const long long counts = std::llround(degrees / kNavLatLonScale);
    return static_cast<int32_t>(std::clamp<long long>(counts, INT32_MIN, INT32_MAX));
}

RawNav RawOf(const FixRow& row, long long fixMs) {
    RawNav raw{};
    raw.mode = row.mode;
    raw.lat = Counts(row.latDeg);
    raw.lon = Counts(row.lonDeg);
    raw.depth = static_cast<int32_t>(std::lround(row.depthM * 100.0));
    raw.hdg = 12345;
    raw.VN = static_cast<int16_t>(std::lround(row.vn * 1024.0));
    raw.VE = static_cast<int16_t>(std::lround(row.ve * 1024.0));
    // UTC seconds of the day, in 1/16384 s.
    raw.time = static_cast<uint32_t>(std::llround((fixMs % 86400000) / 1000.0 * 16384.0));
    return raw;
}

double CourseDeg(double vn, double ve) {
    const double deg = RadToDeg(std::atan2(ve, vn));
    return deg < 0.0 ? deg + 360.0 : deg;
}

// The smaller angle between two directions.
double AngleApart(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

enum class EPath { Udp, Serial };
enum class ETime { Navigator, Console };

class ChartOutputThroughGpsd : public ChartCoreTest {
protected:
    // Sends every row through the console to gpsd on `path`, the fix's time taken as `time`
    // says, and checks gpsd's report of each.
    void Run(EPath path, ETime time) {
        if (!chartpeer::GpsdInstalled())
            GTEST_SKIP() << "gpsd is not installed (" << chartpeer::kGpsdExe
                         << "); scripts/setup installs it";
        m_settings.nmeaHz = kMaxNmeaHz;  // every navigation message
        m_settings.bNmeaConsoleTime = time == ETime::Console;

        // The console writes its serial sentences to one pseudo-terminal (COM2); gpsd reads
        // another, and the test carries the bytes across, as a null-modem cable would.
        std::unique_ptr<testpeer::CPtyPort> pConsoleLine;
        std::unique_ptr<testpeer::CPtyPort> pGpsdLine;
        std::string device;
        if (path == EPath::Udp) {
            const int port = FreeUdpPort();
            ASSERT_GT(port, 0);
            m_settings.nmeaOut = {{m_address, port}};
            device = "udp://" + m_address + ":" + std::to_string(port);
        } else {
            pConsoleLine = std::make_unique<testpeer::CPtyPort>(m_dir, 2);
            pGpsdLine = std::make_unique<testpeer::CPtyPort>();
            m_settings.nmeaSerial = 2;
            device = pGpsdLine->Path();
        }
        CGpsd gpsd(device, m_dir, m_settings.nmeaBaud);
        ASSERT_TRUE(gpsd.WaitReady()) << "gpsd did not open " << device << ":\n" << gpsd.Said();

        OpenOutputAndNavigator();
        ASSERT_EQ(Core().State(ELink::Nmea), ELinkState::Live)
            << Core().Health(ELink::Nmea).LastError();

        // Carries what the console wrote on its serial line over to gpsd's.
        const auto carry = [&] {
            if (pConsoleLine) {
                const std::vector<uint8_t> bytes = pConsoleLine->Drain();
                ASSERT_TRUE(charttest::WriteAll(pGpsdLine->Master(), bytes.data(), bytes.size()));
            }
        };

        const long long firstMs = FirstFixMs();
        std::vector<long long> expectedMs;
        for (size_t i = 0; i < std::size(kRows); ++i) {
            const FixRow& row = kRows[i];
            SCOPED_TRACE(row.name);
            const long long fixMs = firstMs + static_cast<long long>(i) * kFixSpacingMs;
            const long long consoleMs = fixMs + kConsoleAheadMs;
            s_utc = UtcTimeAt(consoleMs / 1000, static_cast<int>(consoleMs % 1000));
            const RawNav raw = RawOf(row, fixMs);
            const NavData nav = ScaleNav(raw);

            ASSERT_TRUE(SendFrame(raw)) << "the console did not take the frame";
            Tick(1);

            // The time gpsd must give: the navigator's (its day the console's, or the one
            // before when midnight lies between them), or the console's own.
            const long long wantMs = time == ETime::Navigator ? fixMs : consoleMs;
            expectedMs.push_back(wantMs);
            if (row.mode != kNavigating) {
                carry();
                continue;
            }
            const STpv* pTpv = nullptr;
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
            while (pTpv == nullptr && std::chrono::steady_clock::now() < deadline) {
                carry();
                gpsd.Read(5);
                pTpv = Find(gpsd.Reports(), wantMs);
            }
            ASSERT_NE(pTpv, nullptr)
                << "gpsd reported no position for the fix at " << wantMs << " ms:\n"
                << Listed(gpsd.Reports()) << gpsd.Said();
            const STpv& tpv = *pTpv;
            SCOPED_TRACE(tpv.line);
            EXPECT_EQ(tpv.mode, 3);
            EXPECT_EQ(tpv.status, 5) << "dead reckoning (GGA quality 6, estimated)";
            EXPECT_NEAR(tpv.lat, RadToDeg(nav.lat), 1e-7);
            EXPECT_NEAR(tpv.lon, RadToDeg(nav.lon), 1e-7);
            EXPECT_NEAR(tpv.altMsl, -nav.depth, 0.01);
            const double speed = std::hypot(nav.VN, nav.VE);
            EXPECT_NEAR(tpv.speed, speed, 0.01);
            if (speed == 0.0)
                EXPECT_TRUE(std::isnan(tpv.track)) << "no course while standing still";
            else
                EXPECT_LE(AngleApart(tpv.track, CourseDeg(nav.VN, nav.VE)), 0.1);
        }

        // What came of the fixes the navigator did not stand behind: no position, and no
        // position at any time but a navigating fix's.
        for (const STpv& tpv : gpsd.Reports()) {
            if (!tpv.HasPosition())
                continue;
            const auto at = std::find(expectedMs.begin(), expectedMs.end(), tpv.timeMs);
            ASSERT_NE(at, expectedMs.end()) << "a position at a time never sent: " << tpv.line;
            EXPECT_EQ(kRows[at - expectedMs.begin()].mode, kNavigating)
                << "a position for a fix while aligning: " << tpv.line;
        }
        const CNmeaLink& output = Core().ChartOutput();
        EXPECT_EQ(output.RefusedSentences(), 0);
        EXPECT_EQ(output.DroppedBatches(), 0);
        EXPECT_EQ(output.Health().Count(), static_cast<long long>(std::size(kRows)));
        EXPECT_EQ(output.Health().LastError(), "");
    }

    // The last report with a position at `timeMs`; gpsd may first report the time alone.
    static const STpv* Find(const std::vector<STpv>& reports, long long timeMs) {
        for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
            if (it->timeMs == timeMs && it->HasPosition())
                return &*it;
        }
        return nullptr;
    }

    static std::string Listed(const std::vector<STpv>& reports) {
        std::string text;
        for (const STpv& tpv : reports) text += tpv.line + "\n";
        return text;
    }

    // A UDP port free on the test's own loopback address at the time of asking.
    int FreeUdpPort() const {
        testpeer::CFd fd = testpeer::BoundSocket(SOCK_DGRAM, m_address, 0);
        return testpeer::BoundPort(fd.Get());
    }
};

TEST_F(ChartOutputThroughGpsd, OverUdpEveryFixAsTheNavigatorSaidIt) {
    Run(EPath::Udp, ETime::Navigator);
}

TEST_F(ChartOutputThroughGpsd, OverASerialLineEveryFixAsTheNavigatorSaidIt) {
    Run(EPath::Serial, ETime::Navigator);
}

TEST_F(ChartOutputThroughGpsd, TimedByTheConsolesClock) {
    Run(EPath::Udp, ETime::Console);
}

}  // namespace
