/*
 * A complete simulator runs in this process while timers on its own event loop play the console.
 * Helpers open TCP clients, send UDP datagrams and drain descriptors without blocking. The steps
 * depend on their order: connect at 0.05 s, send at 0.9 s, let the simulator drop its peers at 1.2
 * s, then collect everything and stop at 1.7 s. Received bytes and counters are kept outside the
 * simulator's scope, so that links and log files are examined after it has been destroyed.
 */
#include "sim/simulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "feeds/ctdrecord.h"
#include "feeds/depthline.h"
#include "feeds/winfrogsentence.h"
#include "nav/navpayload.h"
#include "nav/opinput.h"
#include "relays/datdepthmsg.h"
#include "relays/resonpayloads.h"
#include "relays/resonrecord.h"
#include "sim/framereader.h"
#include "sim/navencoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

int TcpClient(const char* address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &sa.sin_addr);
    // This blocking connect runs on the simulator's own thread. It can still finish, because the
    // kernel completes the connection for a listening socket before the simulator accepts it.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

void SendUdp(const char* address, const void* bytes, size_t n) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // Sonar and robotics peer both listen on port 7000, so only the address decides which one gets
    // the datagram.
    sa.sin_port = htons(7000);
    ::inet_pton(AF_INET, address, &sa.sin_addr);
    ::sendto(fd, bytes, n, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::close(fd);
}

// What is queued on fd; `bClosed` tells whether the other end has closed.
Bytes Drain(int fd, bool* bClosed = nullptr) {
    Bytes out;
    uint8_t buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    // read returns 0 once the other end has closed and everything before that has been read. With
    // the connection still open, an empty non-blocking descriptor gives -1 instead.
    if (bClosed)
        *bClosed = n == 0;
    return out;
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, so a missing log shows up as zero lines.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The simulator, in this process, against a stand-in console: it opens both serial lines
// and both feeds, sends one of each message the peers expect (and one malformed sonar
// datagram and pose line), then checks what came out of every device, what the peers
// and the logs made of it, and that the peers' connections were dropped on request.
TEST(Simulator, EveryDeviceAndPeerWorksOverLoopback) {
    const std::string dir = std::filesystem::temp_directory_path() / "tarvel-sim-test-XXXXXX";
    // mkdtemp writes the final name into its argument, so it needs a writable buffer with a
    // terminating zero.
    std::vector<char> dirBuf(dir.begin(), dir.end());
    dirBuf.push_back('\0');
    ASSERT_NE(::mkdtemp(dirBuf.data()), nullptr);
    const std::string root = dirBuf.data();

    SimOptions o;
    o.serialDir = root + "/serial";
    o.recordDir = root + "/record";
    // These addresses differ from the option defaults, so the test does not use the ones a
    // simulator with default settings would bind.
    o.sonarIp = "127.0.7.2";
    o.rockIp = "127.0.7.3";
    o.lidarIp = "127.0.7.4";
    o.depthHost = "127.0.7.2";
    o.ctdHost = "127.0.7.2";
    o.bQuiet = true;
    // The drop has to come after the messages at 0.9 s, since the lidar message needs its
    // connection, and before the collection at 1.7 s, which looks for the closed ends.
    o.dropPeersAfter = 1.2;

    Bytes navIn, positionIn, depthIn, ctdIn;
    long poses = 0, posesBad = 0, sonarBad = 0, lidarMsgs = 0, opInputs = 0;
    std::map<int, long> sonar;
    OpInput lastOp{};
    bool bDepthClosed = false, bCtdClosed = false, bLidarClosed = false;
    {
        CSimulator sim(o);
        std::string error;
        ASSERT_TRUE(sim.Setup(error)) << error;
        CEventLoop& loop = sim.Loop();
        int nav = -1, position = -1, depth = -1, ctd = -1, lidar = -1;
        loop.AddTimer(0.05, 0, [&](double) {
            nav = ::open((o.serialDir + "/COM1").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            position = ::open((o.serialDir + "/COM8").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            depth = TcpClient("127.0.7.2", 4001);
            ctd = TcpClient("127.0.7.2", 5014);
            lidar = TcpClient("127.0.7.4", 2003);
        });
        loop.AddTimer(0.9, 0, [&](double) {
            const auto payload = DepthPayload(31.25);
            uint8_t d[kResonMaxDatagram];
            const int n = BuildResonDatagram(d, sizeof d, kResonDepth, payload.data(),
                                             UtcTime{2024, 100, 1, 2, 3, 4});
            SendUdp("127.0.7.2", d, n);
            // One byte short, so this datagram must be counted as bad.
            SendUdp("127.0.7.2", d, n - 1);
            const std::string pose = "[0, 0, 31.25, 1.5, -0.5, 0.1, 0, 0.01, -0.02]";
            SendUdp("127.0.7.3", pose.data(), pose.size());
            SendUdp("127.0.7.3", "[1, 2]", 6);
            const DatDepthMsg m = Build3DatDepthMsg(13.5f, 38.4, 31.25);
            ::write(lidar, m.data(), m.size());
            const OpInput op = MakeOpInput(OpInput{}, 1, 43.0, 5.0, 1, 31.25, 1, 38.4, 1, 1, 1);
            uint8_t packed[kOpInputPayloadSize];
            PackOpInputPayload(op, packed);
            // An operator input frame takes 25 bytes, 21 of payload and 4 of framing.
            uint8_t frame[32];
            ::write(nav, frame, BuildFrame(kOpInputMsgId, packed, sizeof packed, frame));
        });
        loop.AddTimer(1.7, 0, [&](double) {
            navIn = Drain(nav);
            positionIn = Drain(position);
            depthIn = Drain(depth, &bDepthClosed);
            ctdIn = Drain(ctd, &bCtdClosed);
            Drain(lidar, &bLidarClosed);
            // Stopping in the same callback that drained the line means no frame is sent in
            // between; otherwise the log would hold bytes that navIn lacks.
            loop.Stop();
        });
        loop.Run();
        for (int fd : {nav, position, depth, ctd, lidar}) ::close(fd);

        const SimCounters& c = sim.Counters();
        // The counters belong to sim, which is destroyed at the end of this block, so the values
        // are copied out here.
        sonar = c.sonarByType;
        sonarBad = c.sonarBad;
        poses = c.poses;
        posesBad = c.posesBad;
        lidarMsgs = c.lidarMsgs;
        opInputs = c.opInputs;
        lastOp = c.lastOpInput;
    }
    EXPECT_FALSE(std::filesystem::exists(o.serialDir + "/COM1")) << "links must go at exit";

    // Navigator line: whole frames only, a mode text first, the log holds the same bytes.
    CFrameReader reader;
    reader.Feed(navIn.data(), navIn.size());
    KearfottMsg msg;
    std::map<int, int> ids;
    int first = -1;
    while (reader.Next(msg)) {
        if (first < 0)
            first = msg.id;
        ++ids[msg.id];
    }
    EXPECT_EQ(first, 7);
    EXPECT_GE(ids[kNavMsgId], 10);
    EXPECT_GE(ids[21], 2);
    // No skipped bytes and no bad frames mean that the line began at a frame boundary and stayed
    // in step.
    EXPECT_EQ(reader.SkippedBytes(), 0);
    EXPECT_EQ(reader.BadFrames(), 0);
    const std::string sent = ReadFile(o.recordDir + "/nav_sent.bin");
    EXPECT_EQ(sent, std::string(navIn.begin(), navIn.end()));
    // One heading line and then one line for each navigation frame.
    EXPECT_EQ(Lines(ReadFile(o.recordDir + "/nav.csv")), 1u + ids[kNavMsgId]);

    // Position line: at least one whole sentence the console can read.
    positionIn.push_back(0);
    double lat = 0, lon = 0;
    // The scanners read C strings, which is why a zero was appended to the received bytes; the
    // other feeds are handled the same way.
    ASSERT_EQ(ScanWinfrogSentence(reinterpret_cast<const char*>(positionIn.data()), lat, lon), 1);
    // The start position was not set, so this is the default one, and the limit leaves room for
    // the way covered in under two seconds.
    EXPECT_NEAR(lat, 43.0, 0.01);
    EXPECT_NEAR(lon, 5.0, 0.01);

    // Depth and CTD feeds: lines and records the console can read, at the vehicle's depth.
    depthIn.push_back(0);
    double bar = 0;
    ASSERT_EQ(ScanDepthLine(reinterpret_cast<const char*>(depthIn.data()), bar), 1);
    EXPECT_NEAR(DepthFromPressure(bar), 20.0, 0.01);
    ctdIn.push_back(0);
    float ctdValues[kCtdValues];
    EXPECT_EQ(ScanCtdRecord(reinterpret_cast<const char*>(ctdIn.data()), ctdValues), kCtdValues);

    // The requested fault: the depth, CTD and lidar connections were closed.
    EXPECT_TRUE(bDepthClosed);
    EXPECT_TRUE(bCtdClosed);
    EXPECT_TRUE(bLidarClosed);

    // Peers: one good and one bad of each.
    EXPECT_EQ(sonar[1008], 1);
    EXPECT_EQ(sonarBad, 1);
    EXPECT_EQ(poses, 1);
    EXPECT_EQ(posesBad, 1);
    EXPECT_EQ(lidarMsgs, 1);
    ASSERT_EQ(opInputs, 1);
    EXPECT_EQ(lastOp.validFlags, 0xD0);
    // 31.25 m in centimetres; the salinity of 38.4 below is likewise in hundredths.
    EXPECT_EQ(lastOp.depth, 3125);
    EXPECT_EQ(lastOp.salinity, 3840);
    // Each of these logs has a heading and one row, so the malformed datagram and pose line were
    // counted but not logged as rows.
    EXPECT_EQ(Lines(ReadFile(o.recordDir + "/sonar.csv")), 2u);
    EXPECT_EQ(Lines(ReadFile(o.recordDir + "/pose.csv")), 2u);
    EXPECT_EQ(Lines(ReadFile(o.recordDir + "/lidar.csv")), 2u);
    EXPECT_EQ(Lines(ReadFile(o.recordDir + "/opinput.csv")), 2u);

    std::filesystem::remove_all(root);
}

}  // namespace
