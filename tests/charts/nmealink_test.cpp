// The chart output as a link of the core: the rate it sends at, an output that is down
// seen in its state for as long as it is down, the reconnect setting obeyed, and the
// sentences its builders refuse said and counted. The navigator's frames and the clocks
// are the test's (ChartCoreTest); the chart programs are UDP receivers and a
// pseudo-terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/capture.h"
#include "tests/charts/chartfixture.h"

namespace {

using namespace std::chrono_literals;

// Every datagram waiting at `fd` now; a sender on loopback has queued its datagram by the
// time its send returns.
std::vector<std::string> DatagramsWaiting(int fd) {
    std::vector<std::string> datagrams;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 0) == 1) {
        char buf[2048];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0)
            break;
        datagrams.emplace_back(buf, static_cast<size_t>(n));
    }
    return datagrams;
}

int CountOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

class ChartLink : public ChartCoreTest {
protected:
    // A datagram receiver on the test's address, and the destination that names it.
    testpeer::CFd Receiver(NmeaDestination& to) {
        testpeer::CFd fd = testpeer::BoundSocket(SOCK_DGRAM, m_address, 0);
        to = {m_address, testpeer::BoundPort(fd.Get())};
        return fd;
    }
};

struct RateRow {
    const char* name;
    double hz;
    int messages;  // at the navigator's 25 a second
    int silentMs;  // then the navigator says nothing for this long
    int messagesAfter;
    long long sends;
};

TEST_F(ChartLink, SendsAtMostTheRateAskedAndEveryMessageAt25) {
    const RateRow rows[] = {
        {"every_message_at_25", 25.0, 250, 0, 0, 250},
        {"20_a_second", 20.0, 250, 0, 0, 200},
        {"12.5_a_second", 12.5, 250, 0, 0, 125},
        {"10_a_second", 10.0, 250, 0, 0, 100},
        {"once_a_second", 1.0, 250, 0, 0, 10},
        {"once_in_ten_seconds", 0.1, 250, 0, 0, 1},
        {"no_burst_after_a_silence", 1.0, 100, 10000, 100, 8},
    };
    for (const RateRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_pCore.reset();
        NmeaDestination to{};
        testpeer::CFd receiver = Receiver(to);
        m_settings.nmeaOut = {to};
        m_settings.nmeaHz = row.hz;
        OpenOutputAndNavigator();
        RawNav raw = NavigatingFix();
        size_t datagrams = 0;
        for (int i = 0; i < row.messages + row.messagesAfter; ++i) {
            if (i == row.messages)
                AdvanceClock(std::chrono::milliseconds(row.silentMs));
            ASSERT_TRUE(SendFrame(raw));
            datagrams += DatagramsWaiting(receiver.Get()).size();
            AdvanceClock(40ms);
            raw.time += 16384 / 25;
        }
        EXPECT_EQ(Core().ChartOutput().Health().Count(), row.sends);
        EXPECT_EQ(datagrams, static_cast<size_t>(row.sends));
    }
}

TEST_F(ChartLink, ASerialLineNotThereIsLookedForOnlyWithReconnectOn) {
    for (const bool bReconnect : {true, false}) {
        SCOPED_TRACE(bReconnect ? "reconnect on" : "reconnect off");
        m_pCore.reset();
        m_settings.bReconnect = bReconnect;
        m_settings.nmeaSerial = 2;
        testing::internal::CaptureStderr();
        Core().OpenChartOutput();
        EXPECT_EQ(Core().State(ELink::Nmea),
                  bReconnect ? ELinkState::Connecting : ELinkState::Failed);
        testpeer::CPtyPort line(m_dir, 2);
        Tick(2 * CSerialLink::kReopenMs / CConsoleCore::kTickPeriodMs);
        EXPECT_EQ(Core().State(ELink::Nmea), bReconnect ? ELinkState::Live : ELinkState::Failed);
        TakeCapturedStderr();
    }
}

TEST_F(ChartLink, AnOutputThatIsDownKeepsTheLinkFailedWhileTheOthersSend) {
    NmeaDestination working{};
    testpeer::CFd receiver = Receiver(working);
    // A port nobody listens on: every other send there is refused.
    NmeaDestination closed{};
    Receiver(closed);
    m_settings.nmeaOut = {working, closed};
    m_settings.nmeaHz = kMaxNmeaHz;
    testing::internal::CaptureStderr();
    OpenOutputAndNavigator();
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(SendFrame(NavigatingFix()));
        AdvanceClock(40ms);
        EXPECT_EQ(DatagramsWaiting(receiver.Get()).size(), 1u);
        if (i > 0) {
            EXPECT_EQ(Core().State(ELink::Nmea), ELinkState::Failed);
        }
    }
    const std::string said = TakeCapturedStderr();
    EXPECT_NE(Core().Health(ELink::Nmea).LastError().find(closed.address), std::string::npos)
        << Core().Health(ELink::Nmea).LastError();
    EXPECT_EQ(CountOf(said, "tarvel: chart output:"), 1) << said;
}

TEST_F(ChartLink, ASerialLineThatWentKeepsTheLinkFailedWhileUdpSends) {
    NmeaDestination to{};
    testpeer::CFd receiver = Receiver(to);
    m_settings.nmeaOut = {to};
    m_settings.nmeaSerial = 2;
    m_settings.nmeaHz = kMaxNmeaHz;
    auto pLine = std::make_unique<testpeer::CPtyPort>(m_dir, 2);
    testing::internal::CaptureStderr();
    OpenOutputAndNavigator();
    ASSERT_TRUE(SendFrame(NavigatingFix()));
    EXPECT_EQ(Core().State(ELink::Nmea), ELinkState::Live);
    EXPECT_NE(pLine->Drain().size(), 0u);
    EXPECT_EQ(DatagramsWaiting(receiver.Get()).size(), 1u);
    const long long sent = Core().ChartOutput().Health().Count();

    pLine.reset();  // the line's device goes away
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(SendFrame(NavigatingFix()));
        Tick(1);
        EXPECT_EQ(DatagramsWaiting(receiver.Get()).size(), 1u);
        EXPECT_EQ(Core().State(ELink::Nmea), ELinkState::Failed);
    }
    // Fixes that did not reach every output are not counted as sent.
    EXPECT_EQ(Core().ChartOutput().Health().Count(), sent);

    // Back, and live again with the next fix.
    pLine = std::make_unique<testpeer::CPtyPort>(m_dir, 2);
    Tick(2 * CSerialLink::kReopenMs / CConsoleCore::kTickPeriodMs);
    ASSERT_TRUE(SendFrame(NavigatingFix()));
    EXPECT_EQ(Core().State(ELink::Nmea), ELinkState::Live);
    EXPECT_NE(pLine->Drain().size(), 0u);
    TakeCapturedStderr();
}

TEST_F(ChartLink, SentencesTheBuildersRefuseAreSaidOnceAndCounted) {
    NmeaDestination to{};
    testpeer::CFd receiver = Receiver(to);
    m_settings.nmeaOut = {to};
    m_settings.nmeaHz = kMaxNmeaHz;
    m_settings.statusFile = (m_dir / "status.json").string();
    testing::internal::CaptureStderr();
    OpenOutputAndNavigator();
    // A latitude count past 90 degrees: GGA and RMC cannot carry it; VTG, HDT and ZDA go.
    RawNav raw = NavigatingFix();
    raw.lat = INT32_MAX;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(SendFrame(raw));
        const std::vector<std::string> datagrams = DatagramsWaiting(receiver.Get());
        ASSERT_EQ(datagrams.size(), 1u);
        EXPECT_EQ(datagrams[0].find("GGA"), std::string::npos) << datagrams[0];
        EXPECT_EQ(datagrams[0].find("RMC"), std::string::npos) << datagrams[0];
        EXPECT_NE(datagrams[0].find("$GPVTG"), std::string::npos) << datagrams[0];
        EXPECT_NE(datagrams[0].find("$GPZDA"), std::string::npos) << datagrams[0];
    }
    EXPECT_EQ(Core().ChartOutput().RefusedSentences(), 6);
    Tick(2 * 1000 / CConsoleCore::kTickPeriodMs);
    const std::string said = TakeCapturedStderr();
    EXPECT_EQ(CountOf(said, "tarvel: chart output:"), 1) << said;
    EXPECT_NE(said.find("refused"), std::string::npos) << said;
    std::ifstream in(m_settings.statusFile);
    const std::string status((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_NE(status.find("\"nmea_sentences_refused\": 6"), std::string::npos) << status;
    EXPECT_NE(status.find("\"nmea_batches_dropped\": 0"), std::string::npos) << status;
}

}  // namespace
