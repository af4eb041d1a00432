// What the TCP links say when their connection ends or a send fails: the reason is the
// failed call's own, carried in its result, never an errno read afterwards.
#include "suite/streamlink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "suite/lidarlink.h"
#include "suite/pollreactor.h"
#include "tests/capture.h"
#include "tests/peers/servers.h"

namespace {

using Clock = CLinkHealth::Clock;

// One receive on the link once its connection is readable (or the guard ran out).
int ReceiveWhenReady(CStreamLink& link, std::string& why) {
    testpeer::WaitReadable(link.Socket()->Handle());
    char buf[64];
    return link.Receive(buf, sizeof buf, why);
}

// A receive tells "nothing yet" (0) from bytes, from an end and from a reset; an end or
// a reset is -1, with what the peer did as the reason.
TEST(StreamLink, ReceiveTellsNothingYetFromAnEndAndAReset) {
    enum class EPeer { Silent, Sends, Closes, Resets };
    struct Row {
        const char* name;
        EPeer peer;
        int result;  // -1, 0, or the count
        std::string why;
    };
    const Row rows[] = {
        {"nothing sent yet", EPeer::Silent, 0, ""},
        {"bytes sent", EPeer::Sends, 5, ""},
        {"the peer closes", EPeer::Closes, -1, "the peer closed the connection"},
        {"the peer resets", EPeer::Resets, -1, std::strerror(ECONNRESET)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPollReactor reactor;
        CLinkHealth health("lines", true);
        bool bReady = false;
        CStreamLink link(
            "depth feed", health, reactor, [] { return Clock::now(); }, [&] { bReady = true; },
            [] {});
        testpeer::CTcpListener listener("127.0.0.1", 0);
        link.Open("127.0.0.1", listener.Port(), Clock::now());
        testpeer::CFd peer = listener.Accept();
        ASSERT_TRUE(peer.IsValid());
        for (int i = 0; i < 200 && !bReady; ++i) reactor.RunFor(10);
        ASSERT_TRUE(link.IsConnected());

        switch (r.peer) {
            case EPeer::Silent:
                break;
            case EPeer::Sends:
                ASSERT_EQ(write(peer.Get(), "*0001", 5), 5);
                break;
            case EPeer::Closes:
                peer.Reset();
                break;
            case EPeer::Resets:
                testpeer::ResetConnection(peer);
                break;
        }
        std::string why;
        const int got = r.peer == EPeer::Silent ? [&] {
            char buf[64];
            return link.Receive(buf, sizeof buf, why);
        }()
                                                : ReceiveWhenReady(link, why);
        EXPECT_EQ(got, r.result);
        EXPECT_EQ(why, r.why);
    }
}

// The lidar unit resets its connection: the send that finds it out closes the link, and
// the line on standard error and the link's last error give that send's own reason.
TEST(LidarLink, ALostUnitIsSaidWithTheFailedSendsReason) {
    const std::string address = testpeer::UniqueLoopbackAddress();
    testpeer::CTcpListener unit(address, 2003);
    CPollReactor reactor;
    CLidarLink lidar(
        reactor, [] { return Clock::now(); }, [&] { lidar.Serve(); });
    testing::internal::CaptureStderr();
    lidar.Open(address);
    testpeer::CFd peer = unit.Accept();
    ASSERT_TRUE(peer.IsValid());
    for (int i = 0; i < 200 && lidar.Health().State(Clock::now()) != ELinkState::Live; ++i)
        reactor.RunFor(10);
    lidar.Send(10.5f, 35.0, 100.25);
    ASSERT_EQ(testpeer::ReadBytes(peer.Get(), 27).size(), 27u);

    // The loop is not run from here on: the sends, not a receive, find the reset out. It
    // reaches the link asynchronously, so the sends go on until one fails.
    testpeer::ResetConnection(peer);
    for (int i = 0; i < 500 && lidar.Health().State(Clock::now()) == ELinkState::Live; ++i) {
        lidar.Send(10.5f, 35.0, 100.25);
        usleep(2000);
    }
    const std::string err = TakeCapturedStderr();
    const std::string& why = lidar.Health().LastError();
    const std::string prefix = "a message could not be sent: ";
    EXPECT_TRUE(why == prefix + std::strerror(ECONNRESET) || why == prefix + std::strerror(EPIPE))
        << why;
    EXPECT_NE(err.find("tarvel: lidar unit " + address + ":2003 lost: " + why + "; reconnecting"),
              std::string::npos)
        << err;
}

}  // namespace
