#include "relays/resonclient.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "comm/lebytes.h"
#include "relays/resonpayloads.h"
#include "relays/resonrelay.h"
#include "tests/peers/servers.h"

namespace {

// 23:59:59.999 UTC on 31 December 2024, a leap year.
UtcTime LastMillisecondOfLeapYear() {
    return {2024, 366, 23, 59, 59, 999};
}

uint32_t TypeOf(const std::vector<uint8_t>& d) {
    return d.size() >= 72 ? GetLe32(&d[68]) : 0;
}

// Datagrams up to and including the first of `lastType`.
std::vector<std::vector<uint8_t>> ReceiveThrough(testpeer::CUdpReceiver& rx, uint32_t lastType) {
    std::vector<std::vector<uint8_t>> got;
    for (;;) {
        std::vector<uint8_t> d = rx.Receive();
        if (d.empty())
            break;
        got.push_back(d);
        if (TypeOf(d) == lastType)
            break;
    }
    return got;
}

TEST(CResonClient, OpensAtOnceOnLoopback) {
    testpeer::CUdpReceiver rx("127.0.0.1", 0);
    CResonClient client("127.0.0.1", rx.Port(), LastMillisecondOfLeapYear);
    EXPECT_TRUE(client.IsReady());
    EXPECT_FALSE(client.HasGivenUp());
}

// With the descriptor table full, no socket can be created: the client tries once when it
// is made and once on each RetryOpen, five times in all, then gives up not ready and
// drops what it is handed. Nothing waits: the owner spaces the retries.
TEST(CResonClient, GivesUpAfterFiveFailedOpens) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit full = saved;
    full.rlim_cur = lowestFree;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &full), 0);

    CResonClient client("127.0.0.1", 9, LastMillisecondOfLeapYear);
    int retries = 0;
    while (!client.HasGivenUp() && retries < 10) {
        EXPECT_FALSE(client.RetryOpen());
        ++retries;
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    EXPECT_FALSE(client.IsReady());
    EXPECT_EQ(client.LastOpenError(), EMFILE) << "the failed open's own reason";
    EXPECT_EQ(retries, CResonClient::kOpenAttempts - 1);
    EXPECT_FALSE(client.RetryOpen()) << "no attempt after giving up, whatever the table";
    const auto payload = HeadingPayload(1.0f);
    EXPECT_EQ(client.SendRecord(kResonHeading, payload.data()), 0);
}

TEST(CResonClient, RefusedTypesSendNothing) {
    testpeer::CUdpReceiver rx("127.0.0.1", 0);
    CResonClient client("127.0.0.1", rx.Port(), LastMillisecondOfLeapYear);
    ASSERT_TRUE(client.IsReady());
    const uint8_t payload[64] = {};
    EXPECT_EQ(client.SendRecord(1004, payload), -1);
    EXPECT_EQ(client.SendRecord(7500, payload), -1);
    EXPECT_EQ(client.SendRecord(kResonHeading, payload), 0);  // the next datagram, if any

    const std::vector<uint8_t> first = rx.Receive();
    EXPECT_EQ(first.size(), 108u);
    EXPECT_EQ(TypeOf(first), static_cast<uint32_t>(kResonHeading));
}

// A navigation message's records are framed with one reading of the clock, so they
// carry the same time even when a millisecond turns between them.
int g_clockReadings = 0;
UtcTime CountedClock() {
    ++g_clockReadings;
    return {2024, 366, 23, 59, 59, g_clockReadings % 1000};
}

TEST(RelayNavRecords, OneClockReadingPerMessage) {
    testpeer::CUdpReceiver rx("127.0.0.1", 0);
    CResonClient client("127.0.0.1", rx.Port(), CountedClock);
    ASSERT_TRUE(client.IsReady());
    NavData nav{};
    nav.monitor = kMonitorValidDvl;
    g_clockReadings = 0;
    RelayNavRecords(client, nav);
    EXPECT_EQ(g_clockReadings, 1);
    const std::vector<std::vector<uint8_t>> got = ReceiveThrough(rx, kResonHeading);
    ASSERT_EQ(got.size(), 4u);
    for (const std::vector<uint8_t>& d : got) EXPECT_EQ(GetLeF32(&d[60]), GetLeF32(&got[0][60]));
    EXPECT_EQ(client.Sent(), 4);

    // A batch holding a type the sonar host is never sent is refused whole.
    const uint8_t payload[64] = {};
    const CResonClient::SRecord batch[] = {{kResonHeading, payload}, {1004, payload}};
    EXPECT_EQ(client.SendRecords(batch, 2), -1);
    EXPECT_EQ(client.Sent(), 4);
}

// One navigation message, then a depth fix as an end marker: the datagrams arrive in
// order, each with its own length, the clock's time and the navigator's values.
TEST(RelayNavRecords, RecordsInOrderOverLoopback) {
    struct Row {
        const char* name;
        uint8_t monitor;
        std::vector<uint32_t> types;
    };
    const Row rows[] = {
        {"valid DVL sends altitude", kMonitorValidDvl, {1003, 1006, 1012, 1013, 1008}},
        {"no valid DVL, no altitude", 0x00, {1003, 1012, 1013, 1008}},
        {"other status bits alone, no altitude", 0xFE, {1003, 1012, 1013, 1008}},
    };
    testpeer::CUdpReceiver rx("127.0.0.1", 0);
    CResonClient client("127.0.0.1", rx.Port(), LastMillisecondOfLeapYear);
    ASSERT_TRUE(client.IsReady());

    NavData nav{};
    nav.lat = 0.75;
    nav.lon = -2.5;
    nav.height = 3.5f;
    nav.roll = 0.125f;
    nav.pitch = -0.25f;
    nav.hdg = 1.5f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        nav.monitor = row.monitor;
        RelayNavRecords(client, nav);
        SendResonDepth(client, 12.5);

        const std::vector<std::vector<uint8_t>> got = ReceiveThrough(rx, kResonDepth);
        std::vector<uint32_t> types;
        for (const std::vector<uint8_t>& d : got) {
            types.push_back(TypeOf(d));
            SCOPED_TRACE(TypeOf(d));
            ASSERT_EQ(d.size(), ResonPayloadLength(TypeOf(d)) + 104u);
            EXPECT_EQ(GetLe16(&d[56]), 2024);
            EXPECT_EQ(GetLe16(&d[58]), 366);
            EXPECT_EQ(GetLeF32(&d[60]), 59.999f);
            EXPECT_EQ(d[64], 23);
            EXPECT_EQ(d[65], 59);
            const uint8_t* p = &d[100];
            switch (TypeOf(d)) {
                case kResonPosition:
                    EXPECT_EQ(GetLeF32(p + 4), 0.0f);  // latency
                    EXPECT_EQ(GetLeF64(p + 8), 0.75);
                    EXPECT_EQ(GetLeF64(p + 16), -2.5);
                    EXPECT_EQ(GetLeF64(p + 24), 0.0);  // height
                    break;
                case kResonAltitude:
                    EXPECT_EQ(GetLeF32(p), 3.5f);
                    break;
                case kResonRollPitchHeave:
                    EXPECT_EQ(GetLeF32(p), 0.125f);
                    EXPECT_EQ(GetLeF32(p + 4), -0.25f);
                    EXPECT_EQ(GetLeF32(p + 8), 0.0f);  // heave
                    break;
                case kResonHeading:
                    EXPECT_EQ(GetLeF32(p), 1.5f);
                    break;
                case kResonDepth:
                    EXPECT_EQ(std::vector<uint8_t>(p, p + 8),
                              (std::vector<uint8_t>{0, 0, 0, 0, 0x00, 0x00, 0x48, 0x41}));
                    break;
            }
        }
        EXPECT_EQ(types, row.types);
    }
}

}  // namespace
