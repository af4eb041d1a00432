// The console's input and output against the simulator, and nothing else: one poll loop
// in plain C++ over the same links, making the system calls the console makes for each
// thing that arrives and no others. Its CPU time is the floor under the console's on
// this machine, what the kernel charges for those wake-ups and calls alone; the console's
// figure above it is what its window library and its own work add.
//
//   bench_io_floor --serial-dir DIR --sonar-ip A --rock-ip A --lidar-ip A --feed-host A
//
// For each navigation frame it appends the frame to a file and sends datagrams of the
// sizes of the console's sonar records (the altitude record only while the frame flags a
// valid DVL; all in one call, as the console sends them) and its pose line; for each
// depth line, one of the size of the depth record and a lidar message of its size. CTD
// records and position sentences (read by whole lines, as the console does) are read
// only. A timer wakes it as often as the console's ticks come at these rates, and every
// other tick it writes an aiding message's worth of bytes to the navigator. The contents
// are zeros: the kernel's work does not depend on them (the simulator counts the records
// as rejected). It runs until it is sent SIGTERM. Every address must be on loopback.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/simulator_ports.h"
#include "comm/fd.h"
#include "comm/ipv4.h"
#include "nav/kearfottframer.h"
#include "nav/navpayload.h"
#include "nav/opinput.h"
#include "relays/datdepthmsg.h"
#include "relays/resonrecord.h"
#include "sim/simoptions.h"

namespace {

using namespace sysbench;

// What the console sends, in bytes: per navigation frame, the sonar records (position;
// altitude while the DVL is valid; roll, pitch and heave; heading; their lengths come
// from the record layout where they are sent) and the pose line (a typical length: its
// numbers are printed in their shortest form); per depth line, the depth record and the
// lidar message; per command cycle, the aiding message's frame.
constexpr int kPoseLineBytes = 90;
constexpr int kLidarMessageBytes = static_cast<int>(kDatDepthMsgBytes);
constexpr int kAidingFrameBytes = static_cast<int>(kOpInputPayloadSize) + 4;
// The console's ticks at the simulator's rates, about four a second, and its command
// cycle about every other one.
constexpr int kTickMs = 250;
constexpr int kTicksPerAiding = 2;
constexpr uint8_t kZeros[256] = {};

bool LoopbackAddress(const std::string& text, int port, sockaddr_in& out) {
    return IsLoopbackAddress(text) &&
           ParseIpv4SocketAddress(text, static_cast<uint16_t>(port), &out);
}

CFd Connect(const sockaddr_in& to) {
    CFd s(socket(AF_INET, SOCK_STREAM, 0));
    if (!s.IsValid() || connect(s.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        return CFd();
    return s;
}

CFd OpenLine(const std::string& path, bool bByLines) {
    CFd fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    termios t{};
    if (!fd.IsValid() || tcgetattr(fd.Get(), &t) != 0)
        return CFd();
    cfmakeraw(&t);
    if (bByLines)
        t.c_lflag |= ICANON;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return tcsetattr(fd.Get(), TCSANOW, &t) == 0 ? std::move(fd) : CFd();
}

// Sends the sonar records and the pose line for each navigation frame fed to it.
class CNavSink {
public:
    CNavSink(int sonar, const sockaddr_in& sonarAt, int rock, const sockaddr_in& rockAt)
        : m_sonar(sonar), m_sonarAt(sonarAt), m_rock(rock), m_rockAt(rockAt) {}

    void OnFrame(const KearfottMsg& msg, const uint8_t*, size_t) {
        if (msg.id != kNavMsgId || msg.byteCnt != kNavPayloadSize)
            return;
        // The records go out in one call, as the console sends them.
        mmsghdr records[4] = {};
        iovec pieces[4];
        unsigned count = 0;
        const auto add = [&](int type) {
            pieces[count] = {const_cast<uint8_t*>(kZeros),
                             static_cast<size_t>(ResonDatagramLength(type))};
            records[count].msg_hdr.msg_iov = &pieces[count];
            records[count].msg_hdr.msg_iovlen = 1;
            records[count].msg_hdr.msg_name = const_cast<sockaddr_in*>(&m_sonarAt);
            records[count].msg_hdr.msg_namelen = sizeof m_sonarAt;
            ++count;
        };
        add(kResonPosition);
        if (msg.data[kNavOffMonitor] & kMonitorValidDvl)
            add(kResonAltitude);
        add(kResonRollPitchHeave);
        add(kResonHeading);
        sendmmsg(m_sonar, records, count, MSG_NOSIGNAL);
        SendTo(m_rock, m_rockAt, kPoseLineBytes);
    }
    void OnBadChecksum(const KearfottMsg&) {}
    void OnCutFrame(int, int) {}

    static void SendTo(int s, const sockaddr_in& to, int bytes) {
        sendto(s, kZeros, static_cast<size_t>(bytes), MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

private:
    int m_sonar;
    sockaddr_in m_sonarAt;
    int m_rock;
    sockaddr_in m_rockAt;
};

int Fail(const char* what) {
    std::perror(what);
    return 1;
}

long long NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

}  // namespace

int main(int argc, char** argv) {
    std::string serialDir, sonarIp, rockIp, lidarIp, feedHost;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        std::string* value = arg == "--serial-dir"  ? &serialDir
                             : arg == "--sonar-ip"  ? &sonarIp
                             : arg == "--rock-ip"   ? &rockIp
                             : arg == "--lidar-ip"  ? &lidarIp
                             : arg == "--feed-host" ? &feedHost
                                                    : nullptr;
        if (value == nullptr) {
            std::fprintf(stderr, "bench_io_floor: unknown option %s\n", argv[i]);
            return 2;
        }
        *value = argv[i + 1];
    }
    sockaddr_in sonarAt{}, rockAt{}, lidarAt{}, depthAt{}, ctdAt{};
    if (serialDir.empty() || !LoopbackAddress(sonarIp, kPeerUdpPort, sonarAt) ||
        !LoopbackAddress(rockIp, kPeerUdpPort, rockAt) ||
        !LoopbackAddress(lidarIp, kLidarPort, lidarAt) ||
        !LoopbackAddress(feedHost, kDepthPort, depthAt) ||
        !LoopbackAddress(feedHost, kCtdPort, ctdAt)) {
        std::fprintf(stderr,
                     "usage: bench_io_floor --serial-dir DIR --sonar-ip A --rock-ip A "
                     "--lidar-ip A --feed-host A (addresses on 127.0.0.0/8)\n");
        return 2;
    }

    CFd nav = OpenLine(serialDir + "/COM1", false);
    CFd position = OpenLine(serialDir + "/COM8", true);
    CFd depth = Connect(depthAt);
    CFd ctd = Connect(ctdAt);
    CFd lidar = Connect(lidarAt);
    CFd sonar(socket(AF_INET, SOCK_DGRAM, 0));
    CFd rock(socket(AF_INET, SOCK_DGRAM, 0));
    CFd raw(open("floor.raw", O_WRONLY | O_CREAT | O_APPEND | O_TRUNC | O_CLOEXEC, 0600));
    for (const CFd* fd : {&nav, &position, &depth, &ctd, &lidar, &sonar, &rock, &raw}) {
        if (!fd->IsValid())
            return Fail("bench_io_floor: a link did not open");
    }

    CNavSink navSink(sonar.Get(), sonarAt, rock.Get(), rockAt);
    CKearfottFramer framer;
    pollfd fds[] = {{nav.Get(), POLLIN, 0},
                    {position.Get(), POLLIN, 0},
                    {depth.Get(), POLLIN, 0},
                    {ctd.Get(), POLLIN, 0},
                    {lidar.Get(), POLLIN, 0}};
    uint8_t buf[4096];
    long long nextTick = NowMs() + kTickMs;
    int ticks = 0;
    for (;;) {
        const long long wait = nextTick - NowMs();
        poll(fds, std::size(fds), wait > 0 ? static_cast<int>(wait) : 0);
        if (NowMs() >= nextTick) {
            nextTick += kTickMs;
            if (++ticks % kTicksPerAiding == 0 &&
                write(nav.Get(), kZeros, kAidingFrameBytes) != kAidingFrameBytes)
                return Fail("bench_io_floor: navigator line");
        }
        if (fds[0].revents != 0) {
            const ssize_t n = read(nav.Get(), buf, sizeof buf);
            if (n <= 0)
                return Fail("bench_io_floor: navigator line");
            if (write(raw.Get(), buf, static_cast<size_t>(n)) != n)
                return Fail("bench_io_floor: floor.raw");
            framer.Feed(buf, static_cast<size_t>(n), navSink);
        }
        if (fds[1].revents != 0 && read(position.Get(), buf, sizeof buf) <= 0)
            return Fail("bench_io_floor: position line");
        if (fds[2].revents != 0) {
            if (recv(depth.Get(), buf, sizeof buf, 0) <= 0)
                return Fail("bench_io_floor: depth link");
            CNavSink::SendTo(sonar.Get(), sonarAt, ResonDatagramLength(kResonDepth));
            if (send(lidar.Get(), kZeros, kLidarMessageBytes, MSG_NOSIGNAL) < 0)
                return Fail("bench_io_floor: lidar link");
        }
        if (fds[3].revents != 0 && recv(ctd.Get(), buf, sizeof buf, 0) <= 0)
            return Fail("bench_io_floor: CTD link");
        if (fds[4].revents != 0 && recv(lidar.Get(), buf, sizeof buf, 0) <= 0)
            return Fail("bench_io_floor: lidar link");
    }
}
