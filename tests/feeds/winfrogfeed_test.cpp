/*
 * Runs ReadWinfrogFeed against a CPtyLine, with the test writing the sender's bytes and the call
 * reading them from the port. The outputs are preset before a call, so a row can show what the
 * call stored as well as what it left alone. The tests cover single calls, a sentence arriving in
 * pieces, and two calls in a row on one line.
 */
#include "feeds/winfrogfeed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "tests/feeds/ptyline.h"

namespace {

constexpr double kOld = -999.0;     // lat and lon before each call
constexpr char kOldLine[] = "old";  // the line buffer before each call
constexpr int kShortWaitMs = 5;     // for rows where no wait can complete the sentence

const std::string kFix = "$USBL1,123456.78,4512.75,N,00330.5,W,1.0,2.0,3.0,4.0,5.0,150.2\r\n";
const std::string kFix2 = "$USBL1,123457.78,1000.0,S,01000.0,E,1.0,2.0,3.0,4.0,5.0,150.2\r\n";
// 4512.75 is 45 degrees and 12.75 minutes: 45 + 12.75 / 60 = 45.2125, written as the nearest
// single-precision value so that it can be compared exactly.
constexpr double kLat = 45.212501525878906;
constexpr double kLon = -3.508333206176758;

// kFix padded behind its sixteenth field to exactly `length` bytes.
std::string FixOfLength(size_t length) {
    // The line end comes off and goes back on last. The body is 63 bytes, so a length of 255 takes
    // 190 filler bytes; a length below 65 would wrap the unsigned subtraction.
    const std::string body = kFix.substr(0, kFix.size() - 2) + ",";
    return body + std::string(length - body.size() - 2, 'x') + "\r\n";
}

TEST(ReadWinfrogFeed, ReadsOneSentenceFromTheLine) {
    struct Case {
        const char* name;
        std::string sent;
        bool bChecked;
        int waitMs;
        int result;
        double lat, lon;
        // 7 is neither of the values a stored flag takes here, so finding it again proves the call
        // did not write the flag.
        int valid;         // bFixValid after the call; 7 before it
        std::string line;  // the line buffer after the call
    } const cases[] = {
        {"fix", kFix, true, kWinfrogWaitMs, 1, kLat, kLon, 1, kFix},
        {"box unchecked: position kept, no fix", kFix, false, kWinfrogWaitMs, 0, kLat, kLon, 0,
         kFix},
        {"bytes before the dollar", "0.0,6\r\n" + kFix, true, kWinfrogWaitMs, 1, kLat, kLon, 1,
         kFix},
        {"two sentences in one read", kFix + kFix2, true, kWinfrogWaitMs, 1, kLat, kLon, 1,
         kFix + kFix2},
        {"255 bytes", FixOfLength(255), true, kWinfrogWaitMs, 1, kLat, kLon, 1, FixOfLength(255)},
        {"256 bytes dropped", FixOfLength(256), true, kShortWaitMs, 0, kOld, kOld, 7, kOldLine},
        {"five-character type", "$USBL,1,4512.75,N,00330.5,W,1,2,3,4,5,6\r\n", true, kWinfrogWaitMs,
         0, kOld, kOld, 7, "$USBL,1,4512.75,N,00330.5,W,1,2,3,4,5,6\r\n"},
        {"nothing waiting", "", true, kShortWaitMs, 0, kOld, kOld, 7, kOldLine},
        {"sender stops mid-sentence", kFix.substr(0, 30), true, kShortWaitMs, 0, kOld, kOld, 7,
         kOldLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPtyLine pty;
        if (!c.sent.empty())
            pty.Send(c.sent);
        char line[256];
        std::strcpy(line, kOldLine);
        double lat = kOld, lon = kOld;
        int valid = 7;
        EXPECT_EQ(ReadWinfrogFeed(pty.Port(), line, c.bChecked, lat, lon, valid, c.waitMs),
                  c.result);
        EXPECT_EQ(lat, c.lat);
        EXPECT_EQ(lon, c.lon);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(std::string(line), c.line);
    }
}

TEST(ReadWinfrogFeed, WaitsForASentenceThatTricklesIn) {
    CPtyLine pty;
    pty.Send(kFix.substr(0, 1));
    std::thread sender([&] {
        // Byte 0 is already on the line, so the other 63 go out as seven pieces of 8 and one of 7;
        // substr shortens the last.
        for (size_t i = 1; i < kFix.size(); i += 8) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            pty.Write(kFix.substr(i, 8));
        }
    });
    char line[256] = "";
    double lat = kOld, lon = kOld;
    int valid = 0;
    // A bound far beyond the sender's pace: the call returns when the sentence ends.
    EXPECT_EQ(ReadWinfrogFeed(pty.Port(), line, true, lat, lon, valid, 10000), 1);
    // Joined before the checks that follow and before pty goes out of scope, since the thread
    // writes through a reference to it.
    sender.join();
    EXPECT_EQ(std::string(line), kFix);
    EXPECT_EQ(lat, kLat);
}

TEST(ReadWinfrogFeed, EachCallStartsAfresh) {
    CPtyLine pty;
    char line[256] = "";
    double lat = kOld, lon = kOld;
    int valid = 0;
    // Stops after "$USBL1,123456.78,451", inside the latitude, so the first call runs out its
    // short wait and returns 0.
    pty.Send(kFix.substr(0, 20));
    EXPECT_EQ(ReadWinfrogFeed(pty.Port(), line, true, lat, lon, valid, kShortWaitMs), 0);
    // The stopped sentence's tail is skipped; the next sentence is read whole.
    pty.Send(kFix.substr(20) + kFix2.substr(0, 10));
    pty.Send(kFix2.substr(10));
    EXPECT_EQ(ReadWinfrogFeed(pty.Port(), line, true, lat, lon, valid), 1);
    EXPECT_EQ(std::string(line), kFix2);
    EXPECT_EQ(lat, -10.0);
    EXPECT_EQ(lon, 10.0);
}

}  // namespace
