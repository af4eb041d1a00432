// Position sentences, CTD records and depth lines that fail their checks, as a garbled
// line or a peer out of step sends them, through the whole console.
#include <sys/socket.h>

#include <string>
#include <vector>

#include "nav/opinput.h"
#include "relays/datdepthmsg.h"
#include "tests/faults/faultrig.h"

namespace faults {
namespace {

constexpr int kNavPort = 1;
constexpr int kWinfrogPort = 8;
constexpr int kCommandCycleTicks = 21;
constexpr size_t kOpInputFrameBytes = 3 + kOpInputPayloadSize + 1;

std::string Sentence(const std::string& lat, const std::string& lon) {
    return "$USBL1,123456.00," + lat + "," + lon + ",1.0,2.0,3.0,4.0,5.0,150.2\r\n";
}

std::string Repeated(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

// Bytes the lidar unit has received, without waiting: the console sends within the tick
// and loopback delivers at once.
size_t LidarBytes(const testpeer::CFd& lidar, std::vector<uint8_t>& last) {
    size_t total = 0;
    uint8_t buf[512];
    ssize_t n;
    while ((n = recv(lidar.Get(), buf, sizeof buf, MSG_DONTWAIT)) > 0) {
        total += static_cast<size_t>(n);
        last.assign(buf, buf + n);
    }
    return total;
}

// One input per command cycle, good ones and refused ones. A refused sentence is listed as
// it came but is no fix; a refused record changes neither the salinity nor what the lidar
// unit is sent; a refused depth line is not relayed. None of them is valid in the aiding
// message that follows, each is counted in the status file, and each run of them is said
// once on standard error. The good ones around them go through as always.
TEST_F(FaultTest, RefusedInputNeitherAidsTheNavigatorNorIsRelayed) {
    m_settings.statusFile = (m_dir / "status.json").string();
    testpeer::CPtyPort navigator(m_dir, kNavPort);
    CSerialDevice winfrog(m_dir, kWinfrogPort);
    CPeers peers(m_address);
    Core().SetLatLonValid(true);
    Core().OpenNavigator(kNavPort);
    Core().OpenPositionLine(kWinfrogPort);
    ASSERT_TRUE(Core().Navigator().IsMade());
    ASSERT_TRUE(Core().IsPositionOpen());
    OpenPeers(peers, true);
    ASSERT_GE(peers.lidar.Get(), 0);

    enum class EFeed { Position, Ctd, Depth };
    struct Row {
        const char* name;
        EFeed feed;
        std::string bytes;
        int refused;  // inputs refused; 0 for a good one
    };
    const Row rows[] = {
        {"good sentence", EFeed::Position, Sentence("4512.75,N", "00330.5,W"), 0},
        {"latitude 43nan", EFeed::Position, Sentence("43nan,N", "00330.5,W"), 1},
        {"latitude 9999.0000", EFeed::Position, Sentence("9999.0000,N", "00330.5,W"), 1},
        {"longitude 99900.0000", EFeed::Position, Sentence("4512.75,N", "99900.0000,W"), 1},
        {"hemisphere X", EFeed::Position, Sentence("4512.75,X", "00330.5,W"), 1},
        {"latitude -0-0.5", EFeed::Position, Sentence("-0-0.5,N", "00330.5,W"), 1},
        {"good record", EFeed::Ctd, "15.0, 4.2914, 0.0, 1, 2, 3, 4\r\n", 0},
        {"seven nan", EFeed::Ctd, "nan, nan, nan, nan, nan, nan, nan\r\n", 1},
        {"temperature 1e400", EFeed::Ctd, "1e400, 4.2914, 0.0, 1, 2, 3, 4\r\n", 1},
        {"conductivity inf", EFeed::Ctd, "15.0, inf, 0.0, 1, 2, 3, 4\r\n", 1},
        {"no line end: cut every 80 bytes", EFeed::Ctd, Repeated("1.0, ", 32), 2},
        {"good depth", EFeed::Depth, "*0001 1.97\r\n", 0},
        {"depth 0x10", EFeed::Depth, "*0001 0x10\r\n", 1},
        {"depth 2.5junk", EFeed::Depth, "*0001 2.5junk\r\n", 1},
        {"depth nan", EFeed::Depth, "*0001 nan\r\n", 1},
    };
    CConsoleOutput output;
    int refusedSentences = 0, refusedRecords = 0, refusedLines = 0;
    size_t listed = 0;
    const ConsoleState& state = Core().State();
    std::vector<uint8_t> lidarMessage;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool bGood = row.refused == 0;
        const double latBefore = state.m_winfrogLat;
        const double salinityBefore = state.m_salinity;
        switch (row.feed) {
            case EFeed::Position:
                winfrog.Write(row.bytes);
                ASSERT_TRUE(WaitFor([&] { return BytesWaiting(ELink::Position) > 0; }));
                refusedSentences += row.refused;
                ++listed;
                break;
            case EFeed::Ctd:
                ASSERT_TRUE(SendText(peers.ctd, row.bytes));
                ASSERT_TRUE(Arrived(ELink::Ctd));
                refusedRecords += row.refused;
                break;
            case EFeed::Depth:
                ASSERT_TRUE(SendText(peers.depth, row.bytes));
                ASSERT_TRUE(Arrived(ELink::Depth));
                refusedLines += row.refused;
                break;
        }
        Ticks(kCommandCycleTicks);

        // The aiding message of the cycle: the row's value valid only when it was good.
        const std::vector<uint8_t> frame =
            testpeer::ReadBytes(navigator.Master(), kOpInputFrameBytes);
        ASSERT_EQ(frame.size(), kOpInputFrameBytes);
        ASSERT_EQ(frame[1], kOpInputMsgId);
        const uint8_t validFlags = frame[3];
        const uint16_t salinity = GetLe16(&frame[3 + 16]);
        const bool bPositionValid = (validFlags & kOpValidPosition) != 0;
        const bool bDepthValid = (validFlags & kOpValidDepth) != 0;
        EXPECT_EQ(bPositionValid, row.feed == EFeed::Position && bGood);
        EXPECT_EQ(bDepthValid, row.feed == EFeed::Depth && bGood);
        if (row.feed == EFeed::Ctd && bGood)
            EXPECT_NEAR(salinity, 3500, 1);
        else
            EXPECT_EQ(salinity, kOpDefaultSalinity);

        // The console keeps the last good values; only a good depth is relayed.
        if (!bGood) {
            EXPECT_EQ(state.m_winfrogLat, latBefore);
            EXPECT_EQ(state.m_salinity, salinityBefore);
        }
        const std::vector<uint32_t> sonar = peers.SonarRecords();
        EXPECT_EQ(std::count(sonar.begin(), sonar.end(), kResonDepth),
                  row.feed == EFeed::Depth && bGood ? 1 : 0);
        const size_t toLidar = LidarBytes(peers.lidar, lidarMessage);
        EXPECT_EQ(toLidar, row.feed == EFeed::Depth && bGood ? kDatDepthMsgBytes : 0u);
        EXPECT_EQ(m_view.positionSentences.size(), listed);
        if (row.feed == EFeed::Position && !m_view.positionSentences.empty()) {
            EXPECT_EQ(m_view.positionSentences.back(), row.bytes) << "listed as it came";
        }
    }
    // The one lidar message carried the good record's temperature and salinity.
    ASSERT_EQ(lidarMessage.size(), kDatDepthMsgBytes);
    EXPECT_EQ(GetLeF64(&lidarMessage[3]), 15.0);
    EXPECT_NEAR(GetLeF64(&lidarMessage[11]), 35.0, 1e-4);
    EXPECT_NEAR(state.m_winfrogLat, 45.2125, 1e-5);

    Ticks(kTicksPerSecond);
    const std::string status = ReadFile(m_settings.statusFile);
    EXPECT_NE(status.find("\"refused_sentences\": " + std::to_string(refusedSentences)),
              std::string::npos)
        << status;
    EXPECT_NE(status.find("\"refused_records\": " + std::to_string(refusedRecords)),
              std::string::npos)
        << status;
    EXPECT_NE(status.find("\"implausible_depths\": " + std::to_string(refusedLines)),
              std::string::npos)
        << status;

    // Each feed's refusals came in one run: one line each, the input escaped.
    output.Take();
    EXPECT_EQ(output.Out(), "");
    EXPECT_EQ(CountOf(output.Err(), " refused ("), 3) << output.Err();
    const std::string nan = Sentence("43nan,N", "00330.5,W");
    EXPECT_NE(output.Err().find("tarvel: position sentence refused (latitude not digits and a "
                                "decimal point): \"" +
                                nan.substr(0, nan.size() - 2) + "\"; not a fix\n"),
              std::string::npos)
        << output.Err();
    EXPECT_NE(output.Err().find("tarvel: CTD record refused (not seven comma-separated plain "
                                "numbers): \"nan, nan, nan, nan, nan, nan, nan\"; not relayed or "
                                "used for salinity\n"),
              std::string::npos)
        << output.Err();
    EXPECT_NE(output.Err().find("tarvel: pressure depth line refused (more than a number on its "
                                "line): \"*0001 0x10\"; not used for aiding or relayed\n"),
              std::string::npos)
        << output.Err();
    ExpectNoSpin("refused input");
}

}  // namespace
}  // namespace faults
