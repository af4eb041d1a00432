// How the console's memory grows as its three lists fill over a long dive. The console's
// core runs with its main dialog as its view, built offscreen, on a plain poll loop whose
// ticks this program runs on a clock of its own (25 ms a tick, none waited for). The
// lines come as the console's links bring them: a navigator text on the navigator's line
// and a position sentence on the position line (pseudo-terminals), a depth line from a
// depth server on loopback (127.0.9.20), one of each every command cycle, and the dialog
// lists each as the console does. At about two lines a second, 500,000 lines are three
// days. The resident set size is read from /proc before and after; the time a line is
// that of the whole way, from the device through the core into the list.
//
//   bench_system_lists [LINES]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comm/serialport.h"
#include "console/controlids.h"
#include "console/tarveldlg.h"
#include "nav/kearfottmsg.h"
#include "nav/kearfotttext.h"
#include "platform/application.h"
#include "suite/pollreactor.h"

namespace {

constexpr const char* kDepthHost = "127.0.9.20";
constexpr int kDepthPort = 4001;
constexpr int kCtdPort = 5014;
constexpr int kNavPort = 1;
constexpr int kWinfrogPort = 8;
// How long the program waits for the console to take a round's lines before it gives up.
constexpr int kGuardMs = 5000;

// Resident set size of this process, in MiB.
double ResidentMiB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The console's clock: moved by the ticks alone.
CConsoleCore::Clock::time_point s_now = CConsoleCore::Clock::time_point(std::chrono::hours(1000));
CConsoleCore::Clock::time_point BenchNow() {
    return s_now;
}

// A pseudo-terminal whose far end is the console's serial port `port` in folder `dir`.
// Both ends stay open: the console never sees a hang-up.
struct Pty {
    int master = -1;
    int slave = -1;
};

bool MakePty(const std::filesystem::path& dir, int port, Pty& pty) {
    char name[128];
    if (openpty(&pty.master, &pty.slave, name, nullptr, nullptr) != 0)
        return false;
    fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
    std::error_code error;
    std::filesystem::create_symlink(name, dir / ("COM" + std::to_string(port)), error);
    return !error;
}

int Listener(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, kDepthHost, &a.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const std::string& bytes) {
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::string TextFrame(long i) {
    KearfottMsg msg{};
    msg.id = kTextMsg7Id;
    const int n = std::snprintf(reinterpret_cast<char*>(msg.data), sizeof msg.data,
                                "NAV MODE %ld: ALIGN COMPLETE", i % 100);
    msg.byteCnt = static_cast<uint8_t>(n + 1);  // the text's terminator takes the last place
    msg.checksum = KearfottChecksum(msg);
    uint8_t frame[kKearfottMaxFrame];
    const size_t length = BuildKearfottFrame(msg, frame);
    return std::string(frame, frame + length);
}

std::string Sentence(long i) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "$USBL1,%02ld%02ld%02ld.00,4512.%04ld,N,00330.5000,W,1.0,2.0,3.0,4.0,5.0,"
                  "150.2\r\n",
                  i / 3600 % 24, i / 60 % 60, i % 60, i % 10000);
    return text;
}

std::string DepthLine(long i) {
    char text[40];
    std::snprintf(text, sizeof text, "*0001 %.4f\r\n", 1.0 + static_cast<double>(i % 9000) / 100.0);
    return text;
}

// Runs the console's ticks as its loop's tick grid would, on the program's clock: each
// after serving what is ready, a tick the core says is idle passed over.
class CTicks {
public:
    CTicks(CPollReactor& reactor, CConsoleCore& core) : m_reactor(reactor), m_core(core) {}
    void Run(int count) {
        for (int i = 0; i < count; ++i) {
            m_reactor.ServeReady();
            m_idle = std::min(m_idle, m_core.IdleTicksAhead());
            s_now += std::chrono::milliseconds(CConsoleCore::kTickPeriodMs);
            if (m_idle > 0) {
                --m_idle;
                m_core.OnTicksPassedOver(1);
                continue;
            }
            m_core.OnTick();
            m_idle = m_core.IdleTicksAhead();
        }
    }

private:
    CPollReactor& m_reactor;
    CConsoleCore& m_core;
    int m_idle = 0;
};

// Serves the console until each of `links` has taken one more than `counts` says.
bool ServeUntilTaken(CPollReactor& reactor, const CConsoleCore& core,
                     const std::vector<ELink>& links, const std::vector<long long>& counts) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
    for (;;) {
        std::vector<pollfd> fds;
        bool bTaken = true;
        for (size_t i = 0; i < links.size(); ++i) {
            if (core.Health(links[i]).Count() <= counts[i]) {
                bTaken = false;
                fds.push_back({core.Descriptor(links[i]), POLLIN, 0});
            }
        }
        if (bTaken)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        poll(fds.data(), fds.size(), 100);
        reactor.ServeReady();
    }
}

// The console with its devices and peers in folder `dir`, and `rounds` rounds of lines.
int Run(const std::filesystem::path& dir, long rounds) {
    CSerialPort::SetDeviceDirectory(dir.string());
    Pty navigator;
    Pty position;
    const int depthServer = Listener(kDepthPort);
    const int ctdServer = Listener(kCtdPort);
    if (!MakePty(dir, kNavPort, navigator) || !MakePty(dir, kWinfrogPort, position) ||
        depthServer < 0 || ctdServer < 0) {
        std::fprintf(stderr, "bench_system_lists: cannot make the devices and peers on %s\n",
                     kDepthHost);
        return 1;
    }

    ConsoleSettings settings;
    settings.depthHost = kDepthHost;
    settings.ctdHost = kDepthHost;
    settings.parosciPort = kDepthPort;
    settings.bCheckLatLonValid = true;  // sentences are listed only while it is ticked
    CPollReactor reactor;
    CConsoleCore core(settings, reactor);
    core.SetClock(BenchNow);
    CtarvelDlg dlg(settings, core);
    dlg.Create();
    dlg.PressLinkButtons(LinkBit(ELink::Navigator) | LinkBit(ELink::Depth) | LinkBit(ELink::Ctd) |
                         LinkBit(ELink::Position));
    const int depth = accept(depthServer, nullptr, nullptr);
    const int ctd = accept(ctdServer, nullptr, nullptr);
    CTicks ticks(reactor, core);
    const std::vector<ELink> links = {ELink::Navigator, ELink::Position, ELink::Depth};
    char drained[4096];

    const double before = ResidentMiB();
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < rounds; ++i) {
        std::vector<long long> counts;
        for (ELink link : links) counts.push_back(core.Health(link).Count());
        if (!WriteAll(navigator.master, TextFrame(i)) || !WriteAll(position.master, Sentence(i)) ||
            !WriteAll(depth, DepthLine(i)) || !ServeUntilTaken(reactor, core, links, counts)) {
            std::fprintf(stderr, "bench_system_lists: the console did not take round %ld\n", i);
            return 1;
        }
        // The text is listed by the next tick, the depth by the command cycle.
        ticks.Run(CConsoleCore::kCommandCycleTick + 1);
        while (read(navigator.master, drained, sizeof drained) > 0) {
            // the aiding messages
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double after = ResidentMiB();

    const long lines = 3 * rounds;
    int kept[3] = {};
    const int listIds[3] = {kIdListDepth, kIdListWinfrog, kIdListNav};
    for (int i = 0; i < 3; ++i) {
        CListView list;
        list.Bind(dlg, listIds[i]);
        kept[i] = list.GetItemCount();
    }
    std::printf(
        "%ld lines into the three lists through the console's core, each list keeping "
        "its newest %d\n",
        lines, CtarvelDlg::kListMaxRows);
    std::printf("  rows kept: %d, %d, %d\n", kept[0], kept[1], kept[2]);
    std::printf("  resident set: %.1f MiB before, %.1f MiB after: %+.1f MiB (%.0f bytes a line)\n",
                before, after, after - before,
                (after - before) * 1024.0 * 1024.0 / static_cast<double>(lines));
    std::printf("  %.1f us a line on average, from its device through the core into its list\n",
                seconds * 1e6 / static_cast<double>(lines));

    for (int fd : {depth, ctd, depthServer, ctdServer, navigator.master, navigator.slave,
                   position.master, position.slave}) {
        close(fd);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    long lines = 500000;
    if (argc > 2 || (argc == 2 && std::atol(argv[1]) < 3)) {
        std::fprintf(stderr, "usage: bench_system_lists [LINES]  (at least 3)\n");
        return 2;
    }
    if (argc == 2)
        lines = std::atol(argv[1]);
    CApplication app(argc, argv, true);
    char pattern[] = "/tmp/tarvel-lists-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("bench_system_lists: mkdtemp");
        return 1;
    }
    const std::filesystem::path dir = pattern;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);  // the raw log lands there
    const int code = Run(dir, lines / 3);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    return code;
}
