// The three feeds over their assemblers: what each gives for the lines and records that
// complete, and what it keeps back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "feeds/ctdfeed.h"
#include "feeds/depthfeed.h"
#include "feeds/winfrogfeed.h"

namespace {

struct DepthCall {
    bool bConverted;
    double depth;
    bool bRefused = false;  // a "*0001" line whose number failed its check
};

// Takes the feed by reference, so a line begun in one call can be finished by the next; a test
// that wants a clean start makes a new feed.
std::vector<DepthCall> FeedDepth(CDepthFeed& feed, const std::string& bytes) {
    std::vector<DepthCall> calls;
    feed.Feed(
        bytes.data(), bytes.size(),
        [&](bool bConverted, double depth) {
            calls.push_back({bConverted, depth});
        },
        [&](const char* line, int length, const char* why) {
            // The refusal call must hand over text that ends in a zero byte at `length`. The
            // length still matters, because a refused line can hold a zero byte of its own.
            EXPECT_EQ(line[length], '\0');
            EXPECT_NE(why, nullptr);
            calls.push_back({false, 0.0, true});
        });
    return calls;
}

TEST(DepthFeed, ConvertsEachCompleteLine) {
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<DepthCall> calls;
    };
    // A line gives a depth, a plain "not converted" (wrong prefix), a refusal (right prefix, bad
    // number) or no call. Depth is not proportional to the reading: 1.97 is 1.0 above the surface
    // reading 0.97 and gives 9.926, while 101.97 is 101.0 above it and gives 1000.099, not 101
    // times 9.926. In "*000111.97" the sixth byte is the second 1, so the number starts at the
    // seventh and reads 1.97. The row with a zero byte passes its length, 15, since the literal
    // alone would stop at that byte.
    const Row rows[] = {
        {"line", "*0001 101.97\r\n", {{true, 1000.099}}},
        {"surface reading", "*0001 0.97\r\n", {{true, 0.0}}},
        {"sixth byte skipped", "*000111.97\r\n", {{true, 9.926}}},
        {"every line of one read, in order",
         "*0001 1.97\r\n*0001 101.97\r\n",
         {{true, 9.926}, {true, 1000.099}}},
        {"wrong prefix", "*0011 1.97\r\n", {{false, 0.0}}},
        {"no number refused", "*0001 ---\r\n", {{false, 0.0, true}}},
        {"zero byte in the line refused",
         std::string("*0001 1.97\0 2\r\n", 15),
         {{false, 0.0, true}}},
        {"garbled numbers refused between good lines",
         "*0001 1.97\r\n*0001 0x10\r\n*0001 2.5junk\r\n*0001 101.97\r\n",
         {{true, 9.926}, {false, 0.0, true}, {false, 0.0, true}, {true, 1000.099}}},
        {"no asterisk", "1.97\r\n", {}},
        {"unfinished line", "*0001 1.9", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new feed for each row, so that the bytes left by an unfinished line cannot join the
        // next row's line.
        CDepthFeed feed;
        const std::vector<DepthCall> calls = FeedDepth(feed, r.bytes);
        // Stops here when the counts differ, because the loop indexes both lists by the same i.
        ASSERT_EQ(calls.size(), r.calls.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].bConverted, r.calls[i].bConverted) << i;
            EXPECT_EQ(calls[i].bRefused, r.calls[i].bRefused) << i;
            // The expected depths are written to three decimals, so the tolerance is half of the
            // last one.
            EXPECT_NEAR(calls[i].depth, r.calls[i].depth, 5e-4) << i;
        }
    }
}

TEST(DepthFeed, LineSplitAcrossReadsCompletesOnTheLastByte) {
    CDepthFeed feed;
    // The read ends inside the number. The feed must give no call yet, neither a depth from "1."
    // nor a refusal, and must hold the eight bytes for the next read.
    EXPECT_TRUE(FeedDepth(feed, "*0001 1.").empty());
    const std::vector<DepthCall> calls = FeedDepth(feed, "97\r\n");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0].depth, 9.926, 5e-4);
}

using Values = std::array<float, kCtdValues>;

// Builds the stream without line ends: "1.0, " is 5 bytes, so 32 of them make 160 bytes, which
// come out as two records of 80, or 16 units each.
std::string Repeated(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}
// Holds the values in an array rather than behind a pointer, so that a whole record can be
// compared with ==.
struct CtdCall {
    Values ctd;
    double salinity;
};

// The records taken; those refused are added to `refused`, when given.
std::vector<CtdCall> FeedCtd(CCtdFeed& feed, const std::string& bytes,
                             std::vector<std::string>* refused = nullptr) {
    std::vector<CtdCall> calls;
    feed.Feed(
        bytes.data(), bytes.size(),
        [&](const float* ctd, double salinity) {
            CtdCall call{};
            // Copies the values during the call, so the test does not depend on how long the
            // feed's pointer stays good.
            std::copy(ctd, ctd + kCtdValues, call.ctd.begin());
            call.salinity = salinity;
            calls.push_back(call);
        },
        [&](const char* record, int length, const char* why) {
            EXPECT_EQ(record[length], '\0');
            EXPECT_NE(why, nullptr);
            if (refused != nullptr)
                refused->emplace_back(record, length);
        });
    return calls;
}

TEST(CtdFeed, RecordsThatScanWholeAndOnlyThose) {
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<Values> records;
        std::vector<double> salinities;
        std::vector<std::string> refused;
    };
    // The first three values are temperature, conductivity and pressure. 15 degrees, 4.2914 S/m
    // and zero pressure are the reference point of the practical salinity scale, hence 35.0. A
    // refused record is expected byte for byte, line end included. Blank lines are neither taken
    // nor refused.
    const Row rows[] = {
        {"standard seawater",
         "15.0, 4.2914, 0.0, 1.0, 2.0, 3.0, 4.0\r\n",
         {{15.0f, 4.2914f, 0, 1, 2, 3, 4}},
         {35.0},
         {}},
        {"deep warm water",
         "40.0, 8.102554, 10000.0, 0, 0, 0, 0\n",
         {{40.0f, 8.102554f, 10000.0f, 0, 0, 0, 0}},
         {40.0},
         {}},
        {"two records joined in one read, each taken",
         "15, 4.2914, 0, 1, 2, 3, 4\r\n40, 8.102554, 10000, 5, 6, 7, 8\r\n",
         {{15, 4.2914f, 0, 1, 2, 3, 4}, {40, 8.102554f, 10000, 5, 6, 7, 8}},
         {35.0, 40.0},
         {}},
        {"three numbers change nothing", "10.5, 3.5, 12.0\r\n", {}, {}, {"10.5, 3.5, 12.0\r\n"}},
        {"negative conductivity refused",
         "15, -4.2914, 0, 0, 0, 0, 0\n",
         {},
         {},
         {"15, -4.2914, 0, 0, 0, 0, 0\n"}},
        {"a stream without line ends, cut every 80 bytes",
         Repeated("1.0, ", 32),
         {},
         {},
         {Repeated("1.0, ", 16), Repeated("1.0, ", 16)}},
        {"blank lines give no call", "\r\n  \r\n", {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CCtdFeed feed;
        std::vector<std::string> refused;
        const std::vector<CtdCall> calls = FeedCtd(feed, r.bytes, &refused);
        // Compared before the count of records is asserted, so a wrong refusal is still shown when
        // that count is wrong too.
        EXPECT_EQ(refused, r.refused);
        ASSERT_EQ(calls.size(), r.records.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            // Values are compared exactly, since text and literal round to the same float;
            // salinity is computed, so it gets a tolerance.
            EXPECT_EQ(calls[i].ctd, r.records[i]);
            EXPECT_NEAR(calls[i].salinity, r.salinities[i], 5e-5);
        }
    }
}

// A record whose first byte arrives early used to be scanned from its middle: the
// temperature came from the wrong digits.
TEST(CtdFeed, RecordSplitByTheStreamIsScannedWhole) {
    CCtdFeed feed;
    EXPECT_TRUE(FeedCtd(feed, "1").empty());
    const std::vector<CtdCall> calls = FeedCtd(feed, "2.0, 4.2914, 0, 0, 0, 0, 0\r\n");
    ASSERT_EQ(calls.size(), 1u);
    // "1" and "2.0" must join to 12.0; the second read scanned alone would give 2.0.
    EXPECT_EQ(calls[0].ctd[0], 12.0f);
}

// Positions are degrees and minutes run together: 4512.75 N is 45 + 12.75 / 60 = 45.2125, and
// 00330.5 W is -(3 + 30.5 / 60) = -3.508333.
const std::string kFix = "$USBL1,123456.78,4512.75,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,150.2\r\n";
// South is negative and east positive: 1000.0 S is 10 degrees 0 minutes, so -10.0, and 01000.0 E
// is 10.0. Both are exact in binary.
const std::string kFix2 = "$USBL1,123457.78,1000.0,S,01000.0,E,1.0,2.0,3.0,4.0,5.0,150.2\r\n";
// kFix with one digit of its latitude changed: 95 degrees.
const std::string kGarbled = "$USBL1,123456.78,9512.75,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,150.2\r\n";
// The digits after 45.2125 are single-precision rounding, as are the last ones of kLon. Fix
// compares its doubles exactly, so writing 45.2125 here would fail.
constexpr double kLat = 45.212501525878906;
constexpr double kLon = -3.508333206176758;

struct Fix {
    std::string sentence;
    double lat, lon;
    bool bRefused = false;  // its position failed its check; lat and lon are not given
    // Lets a whole list of fixes be compared at once: text, position, refusal and order. There is
    // no tolerance on lat and lon.
    bool operator==(const Fix&) const = default;
};

// Keeps each sentence's text beside its position, so that a position reported with another
// sentence's text fails the comparison.
std::vector<Fix> FeedWinfrog(CWinfrogFeed& feed, const std::string& bytes) {
    std::vector<Fix> fixes;
    feed.Feed(
        bytes.data(), bytes.size(),
        [&](const char* sentence, int length, double lat, double lon) {
            fixes.push_back({std::string(sentence, length), lat, lon});
        },
        [&](const char* sentence, int length, const char* why) {
            EXPECT_EQ(sentence[length], '\0');
            EXPECT_NE(why, nullptr);
            fixes.push_back({std::string(sentence, length), 0.0, 0.0, true});
        });
    return fixes;
}

TEST(WinfrogFeed, SentencesThatScanWhole) {
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<Fix> fixes;
    };
    // The first 30 bytes of kFix end inside the longitude, after "003". Followed by kFix2 they
    // must vanish without a call, because the next dollar begins a new sentence. The sentence with
    // a five-character type is complete but gives no call either, so it is not counted as a
    // refusal.
    const Row rows[] = {
        {"fix", kFix, {{kFix, kLat, kLon}}},
        {"bytes before the dollar", "0.0,6\r\n" + kFix, {{kFix, kLat, kLon}}},
        {"two sentences in one read, each its own",
         kFix + kFix2,
         {{kFix, kLat, kLon}, {kFix2, -10.0, 10.0}}},
        {"cut sentence followed at once by the next",
         kFix.substr(0, 30) + kFix2,
         {{kFix2, -10.0, 10.0}}},
        {"five-character type", "$USBL,1,4512.75,N,00330.5,W,1,2,3,4,5,6\r\n", {}},
        {"garbled latitude refused between fixes",
         kFix + kGarbled + kFix2,
         {{kFix, kLat, kLon}, {kGarbled, 0.0, 0.0, true}, {kFix2, -10.0, 10.0}}},
        {"unfinished sentence", kFix.substr(0, 30), {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CWinfrogFeed feed;
        EXPECT_EQ(FeedWinfrog(feed, r.bytes), r.fixes);
    }
}

}  // namespace
