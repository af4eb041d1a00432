/*
 * Feeds bytes through a loopback connection to ReadCtdFeed and checks its result, the seven values
 * and the salinity after a call. The steps of a case share one connection and one set of outputs,
 * so a later step shows what an earlier call left queued and what it left in the caller's
 * variables. A full record gives 1; fewer numbers or an empty queue give 0 and keep the old
 * salinity.
 */
#include "feeds/ctdfeed.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "feeds/ctdrecord.h"
#include "tests/feeds/loopbackpeer.h"

namespace {

using Values = std::array<float, kCtdValues>;
// None of the records sent holds this number, so an element that still has it was not stored.
constexpr float kOld = -99.0f;       // every element before the first call
constexpr double kOldSalinity = -1;  // salinity before the first call
const Values kOldValues = {kOld, kOld, kOld, kOld, kOld, kOld, kOld};

struct Step {
    std::string sent;  // sent before the call
    int result;
    Values ctd;
    double salinity;  // NaN: not a number; compared to four decimals
};

// NaN needs its own branch because EXPECT_NEAR fails when both sides are NaN.
void ExpectSalinity(double actual, double expected) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        EXPECT_NEAR(actual, expected, 5e-5);
    }
}

TEST(ReadCtdFeed, ScansWhatOneReceiveDelivers) {
    const double nan = std::nan("");
    // Records of exactly 40 bytes, so that two fill one 80-byte receive.
    const std::string r1 = "15.0, 4.2914, 0.0, 1.0, 2.0, 3.0, 4.0  \n";
    const std::string r2 = "15.0, 4.2914, 0.0, 5.0, 6.0, 7.0, 8.0  ;";
    const std::string r3 = "40.0, 8.102554, 10000.0, 0, 0, 0, 0    \n";
    // Of these 120 bytes the first call takes 80, r1 and r2, and reports r1. The second call finds
    // r3 alone, so r2's 5 to 8 never show up.
    ASSERT_EQ(r1.size() + r2.size() + r3.size(), 120u);
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } const cases[] = {
        {"standard seawater", {{r1, 1, {15.0f, 4.2914f, 0, 1, 2, 3, 4}, 35.0}}},
        {"deep warm water", {{r3, 1, {40.0f, 8.102554f, 10000.0f, 0, 0, 0, 0}, 40.0}}},
        {"record then more text",
         {{"15, 4.2914, 0, 0, 0, 0, 0\r\nstatus ok\r\n", 1, {15, 4.2914f, 0, 0, 0, 0, 0}, 35.0}}},
        {"three numbers stored, salinity kept",
         {{"10.5, 3.5, 12.0\r\n", 0, {10.5f, 3.5f, 12.0f, kOld, kOld, kOld, kOld}, kOldSalinity}}},
        {"nothing queued", {{"", 0, kOldValues, kOldSalinity}}},
        {"negative conductivity",
         {{"15, -4.2914, 0, 0, 0, 0, 0\n", 1, {15, -4.2914f, 0, 0, 0, 0, 0}, nan}}},
        {"infinite conductivity",
         {{"15, inf, 0, 0, 0, 0, 0\n", 1, {15, INFINITY, 0, 0, 0, 0, 0}, nan}}},
        {"more than 80 bytes queued",
         {{r1 + r2 + r3, 1, {15.0f, 4.2914f, 0, 1, 2, 3, 4}, 35.0},
          {"", 1, {40.0f, 8.102554f, 10000.0f, 0, 0, 0, 0}, 40.0}}},
        {"record and part of the next: the rest scans as a record",
         {{"15, 4.2914, 0, 1, 2, 3, 4\r\n9, 9, ", 1, {15, 4.2914f, 0, 1, 2, 3, 4}, 35.0},
          {"15, 4.2914, 0, 5, 6, 7, 8\r\n", 1, {15, 4.2914f, 0, 5, 6, 7, 8}, 35.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoopbackPeer peer;
        Values ctd = kOldValues;
        double salinity = kOldSalinity;
        for (const Step& s : c.steps) {
            if (!s.sent.empty())
                peer.Send(s.sent);
            EXPECT_EQ(ReadCtdFeed(peer.Client(), ctd.data(), salinity), s.result);
            // Exact comparison works since no row expects NaN here; infinity equals itself.
            EXPECT_EQ(ctd, s.ctd);
            ExpectSalinity(salinity, s.salinity);
        }
    }
}

TEST(ReadCtdFeed, PeerClosedReadsNothing) {
    CLoopbackPeer peer;
    peer.Close();
    Values ctd = kOldValues;
    double salinity = kOldSalinity;
    EXPECT_EQ(ReadCtdFeed(peer.Client(), ctd.data(), salinity), 0);
    EXPECT_EQ(ctd, kOldValues);
    EXPECT_EQ(salinity, kOldSalinity);
}

}  // namespace
