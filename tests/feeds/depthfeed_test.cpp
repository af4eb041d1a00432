/*
 * Drives ReadDepthFeed over a loopback connection and checks its result, the depth and the valid
 * flag. The call looks for an asterisk, gathers bytes up to the line end within the given wait,
 * and converts the pressure to metres. A good line sets the flag and a whole line that cannot be
 * read clears it; when no line is completed, or it is too long, flag and depth stay as they were.
 * Nothing is carried from one call to the next.
 */
#include "feeds/depthfeed.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "feeds/depthline.h"
#include "tests/feeds/loopbackpeer.h"

namespace {

constexpr double kOldDepth = -1.0;  // depth before each call
constexpr int kShortWaitMs = 5;     // for rows where no wait can complete the line

// A depth line of exactly `length` bytes reading 1.97 bar.
std::string DepthLineOfLength(int length) {
    // These are 10 bytes and the line end takes 2, so a length of 39 gets 27 blanks. `length` must
    // be at least 12: below that the unsigned subtraction wraps round to a huge count.
    const std::string head = "*0001 1.97";
    return head + std::string(length - head.size() - 2, ' ') + "\r\n";
}

TEST(ReadDepthFeed, ConvertsOneLineFromTheStream) {
    struct Case {
        const char* name;
        std::string sent;
        bool bPeerCloses;
        // Chosen so that a change shows: rows that set the flag start from 0, rows that clear or
        // keep it start from 1.
        int validBefore;
        int result;
        // The surface reading of 0.97 bar is taken off first: 1.97 leaves 1 bar, or 10 dbar, which
        // is 9.926 m.
        double depth;  // kOldDepth: unchanged
        int valid;
    } const cases[] = {
        {"line sets depth and flag", "*0001 101.97\r\n", false, 0, 1, 1000.099, 1},
        {"surface reading", "*0001 0.97\r\n", false, 0, 1, 0.0, 1},
        {"tail of an earlier line skipped", "97\r\n*0001 1.97\r\n", false, 0, 1, 9.926, 1},
        {"sixth byte skipped", "*000111.97\r\n", false, 0, 1, 9.926, 1},
        {"first of two lines", "*0001 1.97\r\n*0001 101.97\r\n", false, 0, 1, 9.926, 1},
        {"39-byte line", DepthLineOfLength(39), false, 0, 1, 9.926, 1},
        {"40-byte line dropped, flag kept", DepthLineOfLength(40), false, 1, 0, kOldDepth, 1},
        {"wrong prefix clears the flag", "*0011 1.97\r\n", false, 1, 0, kOldDepth, 0},
        {"no number clears the flag", "*0001 ---\r\n", false, 1, 0, kOldDepth, 0},
        {"nothing sent", "", false, 1, 0, kOldDepth, 1},
        {"no asterisk", "1.97\r\n", false, 1, 0, kOldDepth, 1},
        {"peer stops mid-line", "*0001 1.9", false, 1, 0, kOldDepth, 1},
        {"peer closes mid-line", "*0001 1.9", true, 1, 0, kOldDepth, 1},
        {"peer closes", "", true, 1, 0, kOldDepth, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoopbackPeer peer;
        if (!c.sent.empty())
            peer.Send(c.sent);
        // Closing comes after sending, so the begun line is there to be read before the end of the
        // stream.
        if (c.bPeerCloses)
            peer.Close();
        double depth = kOldDepth;
        int valid = c.validBefore;
        EXPECT_EQ(ReadDepthFeed(peer.Client(), depth, valid, kShortWaitMs), c.result);
        EXPECT_NEAR(depth, c.depth, 5e-4);
        EXPECT_EQ(valid, c.valid);
    }
}

TEST(ReadDepthFeed, WaitsForTheRestOfABegunLine) {
    CLoopbackPeer peer;
    peer.Send("*0001 1.");
    std::thread rest([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        peer.Send("97\r\n");
    });
    double depth = kOldDepth;
    int valid = 0;
    // A bound far beyond the sender's pause: the call returns when the line ends.
    EXPECT_EQ(ReadDepthFeed(peer.Client(), depth, valid, 10000), 1);
    // The thread uses `peer` by reference and must be joined before either is destroyed;
    // destroying a thread still joinable ends the program.
    rest.join();
    EXPECT_NEAR(depth, 9.926, 5e-4);
    EXPECT_EQ(valid, 1);
}

TEST(ReadDepthFeed, EachCallStartsAfresh) {
    struct Step {
        std::string sent;
        int result;
        double depth;
    };
    // In the second case the "7" that arrives late is not joined to "*0001 101.9": the new call
    // skips to the next asterisk and reads 1.97.
    struct Case {
        const char* name;
        Step steps[2];
    } const cases[] = {
        // One receive takes both lines; the second is lost with it.
        {"second of two lines lost",
         {{"*0001 1.97\r\n*0001 101.97\r\n", 1, 9.926}, {"", 0, 9.926}}},
        {"line after one that stopped",
         {{"*0001 101.9", 0, kOldDepth}, {"7\r\n*0001 1.97\r\n", 1, 9.926}}},
        {"line after a dropped one",
         {{DepthLineOfLength(45), 0, kOldDepth}, {"*0001 1.97\r\n", 1, 9.926}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoopbackPeer peer;
        // Outside the step loop, so a call that returns 0 must leave the depth of the call before
        // it.
        double depth = kOldDepth;
        int valid = 0;
        for (const Step& s : c.steps) {
            if (!s.sent.empty())
                peer.Send(s.sent);
            EXPECT_EQ(ReadDepthFeed(peer.Client(), depth, valid, kShortWaitMs), s.result);
            EXPECT_NEAR(depth, s.depth, 5e-4);
        }
    }
}

}  // namespace
