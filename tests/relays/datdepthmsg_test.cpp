/*
 * Checks a 27-byte message, a three-byte header and three little-endian doubles, first in memory
 * and then over a real TCP connection on loopback. The build tests compare it with a fixed byte
 * image and read the values back from their offsets. The send tests accept the client as its peer,
 * then either read what arrived or reset the connection and watch the socket state and the
 * returned IoResult.
 */
#include "relays/datdepthmsg.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "comm/lebytes.h"
#include "tests/peers/servers.h"
#include "tests/peers/streamclient.h"

namespace {

// The three values are exact in binary, so nothing rounds: 10.5 is 0x4025000000000000, stored
// lowest byte first as six zeros, 0x25, 0x40.
const std::vector<uint8_t> kExample = {
    0x03, 0x3D, 0x01,                                // header
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x25, 0x40,  // 10.5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x41, 0x40,  // 35.0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x59, 0x40,  // 100.25
};

TEST(Build3DatDepthMsg, ExampleBytes) {
    const DatDepthMsg msg = Build3DatDepthMsg(10.5f, 35.0, 100.25);
    EXPECT_EQ(std::vector<uint8_t>(msg.begin(), msg.end()), kExample);
}

TEST(Build3DatDepthMsg, FieldsKeepTheirValues) {
    struct Row {
        const char* name;
        float temperature;
        double salinity, depth;
    };
    const Row rows[] = {
        {"temperature widened, not rounded to a decimal", 0.1f, 34.987654321, -0.5},
        {"negatives", -1.75f, -2.0, -12.125},
        {"extremes", std::numeric_limits<float>::max(), 1e300, -1e-300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DatDepthMsg msg = Build3DatDepthMsg(row.temperature, row.salinity, row.depth);
        EXPECT_EQ(msg[0], 0x03);
        EXPECT_EQ(msg[1], 0x3D);
        EXPECT_EQ(msg[2], 0x01);
        // The float is stored widened, so 0.1f must read back as about 0.10000000149, not as the
        // double 0.1.
        EXPECT_EQ(GetLeF64(&msg[3]), static_cast<double>(row.temperature));
        EXPECT_EQ(GetLeF64(&msg[11]), row.salinity);
        EXPECT_EQ(GetLeF64(&msg[19]), row.depth);
    }
}

TEST(Send3DatDepthMsg, EachMessageArrivesWholeOverLoopback) {
    testpeer::CTcpListener listener("127.0.0.1", 0);
    CNetSocket sock;
    testpeer::ConnectStreamClient(sock, listener.Port());
    ASSERT_TRUE(sock.IsReady());
    testpeer::CFd peer = listener.Accept();
    ASSERT_TRUE(peer.IsValid());

    // Two sends in a row show that the second message starts right where the first ends: 54 bytes,
    // the image twice.
    for (int i = 0; i < 2; ++i) {
        const IoResult sent = Send3DatDepthMsg(sock, 10.5f, 35.0, 100.25);
        EXPECT_EQ(sent.status, EIo::Ok);
        EXPECT_EQ(sent.count, static_cast<int>(kDatDepthMsgBytes));
    }
    std::vector<uint8_t> twice = kExample;
    twice.insert(twice.end(), kExample.begin(), kExample.end());
    EXPECT_EQ(testpeer::ReadBytes(peer.Get(), 2 * kExample.size()), twice);
}

// Once the peer has gone, the first failed send closes the connection; from then on
// messages are refused before they reach the network.
TEST(Send3DatDepthMsg, PeerGoneClosesTheConnection) {
    testpeer::CTcpListener listener("127.0.0.1", 0);
    CNetSocket sock;
    testpeer::ConnectStreamClient(sock, listener.Port());
    ASSERT_TRUE(sock.IsReady());
    testpeer::CFd peer = listener.Accept();
    ASSERT_TRUE(peer.IsValid());
    testpeer::ResetConnection(peer);

    // The reset reaches the client asynchronously; keep sending until a send fails.
    IoResult sent;
    // A send right after the reset may still succeed, as it only hands bytes to the kernel. 500
    // rounds of 2 ms bound the wait to about a second.
    for (int i = 0; i < 500 && sock.IsReady(); ++i) {
        sent = Send3DatDepthMsg(sock, 10.5f, 35.0, 100.25);
        if (sock.IsReady())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(sock.IsReady());
    EXPECT_EQ(sock.Handle(), -1);
    // The failed send's own reason: the peer's reset, or its aftermath.
    EXPECT_EQ(sent.status, EIo::Closed);
    EXPECT_TRUE(sent.error == ECONNRESET || sent.error == EPIPE) << std::strerror(sent.error);

    sent = Send3DatDepthMsg(sock, 10.5f, 35.0, 100.25);
    EXPECT_FALSE(sock.IsReady());
    EXPECT_EQ(sent.status, EIo::Failed);
    EXPECT_EQ(sent.error, ENOTCONN) << "refused before it reached the network";
    // The raw Send must refuse too, so the closed state belongs to the socket itself.
    EXPECT_EQ(sock.Send(kExample.data(), static_cast<int>(kExample.size())), -1);
}

}  // namespace
