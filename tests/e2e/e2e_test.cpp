// The console and the vehicle simulator together, as processes, on loopback addresses of
// their own and a temporary serial-device directory: every link must carry data, and
// what reached each peer must be what the simulated vehicle said, through the console.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "nav/angles.h"
#include "nav/navpayload.h"
#include "nav/opinput.h"
#include "relays/utm.h"
#include "sim/framereader.h"
#include "sim/seawater.h"

namespace {

namespace fs = std::filesystem;
using Row = std::vector<double>;

constexpr double kNavStopAfter = 6.5;  // the simulator's navigator falls silent then
constexpr double kRunSeconds = 7.5;    // leaves the console a second to drain its line

// One child process with its output in a file; SIGTERM and a wait on Stop.
class CChild {
public:
    CChild(const std::vector<std::string>& args, const std::string& dir, const std::string& log,
           const std::vector<std::string>& env) {
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::chdir(dir.c_str()) != 0)
            ::_exit(126);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ~CChild() {
        if (m_pid > 0 && m_status < 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool IsRunning() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
    // Waits, up to `guardSeconds`, for the child to exit on its own. Returns the exit code,
    // or -1 when it did not exit normally or was still running (it is then killed).
    int Wait(int guardSeconds) {
        for (int i = 0; i < guardSeconds * 20; ++i) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return m_status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_status = -1;
        return m_status;
    }
    // SIGTERM, then up to 10 s for a clean exit before SIGKILL. Returns the exit code, or
    // -1 when the child had to be killed or did not exit normally.
    int Stop() {
        ::kill(m_pid, SIGTERM);
        return Wait(10);
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The numeric rows of one of the simulator's CSV logs, header dropped.
std::vector<Row> ReadCsv(const fs::path& path) {
    std::vector<Row> rows;
    std::istringstream in(ReadFile(path));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        Row row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) row.push_back(std::strtod(cell.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}

struct Handled {
    RawNav raw;
    NavData nav;
};

// The navigation messages in the console's raw log, in the order it handled them.
std::vector<Handled> NavMessages(const std::string& rawLog) {
    CFrameReader reader;
    reader.Feed(reinterpret_cast<const uint8_t*>(rawLog.data()), rawLog.size());
    std::vector<Handled> out;
    KearfottMsg msg;
    while (reader.Next(msg)) {
        if (msg.id != kNavMsgId)
            continue;
        Handled h;
        DecodeNavPayload(msg.data, msg.byteCnt, h.raw, h.nav);
        out.push_back(h);
    }
    return out;
}

// Index of the first row at or after `from` whose column `col` is within `tol` of
// `value`; -1 when there is none.
long FindRow(const std::vector<Row>& rows, size_t from, size_t col, double value, double tol) {
    for (size_t i = from; i < rows.size(); ++i) {
        if (std::fabs(rows[i][col] - value) <= tol)
            return static_cast<long>(i);
    }
    return -1;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/tarvel-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        m_root = dir;
        for (const char* sub : {"console", "config", "runtime"}) fs::create_directory(m_root / sub);
        fs::permissions(m_root / "runtime", fs::perms::owner_all);
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(m_root);
    }

    // The simulator, every peer on loopback network 127.0.<net>.x (sonar host and the
    // depth and CTD servers .2, robotics peer .3, lidar unit .4), with `extra` options;
    // started once its two serial links exist.
    std::unique_ptr<CChild> StartSimulator(int net, const std::vector<std::string>& extra) {
        std::vector<std::string> args = {TARVEL_SIM_EXE, "--serial-dir", Serial(),     "--sonar-ip",
                                         Host(net, 2),   "--rock-ip",    Host(net, 3), "--lidar-ip",
                                         Host(net, 4),   "--depth-host", Host(net, 2), "--ctd-host",
                                         Host(net, 2),   "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto pSim = std::make_unique<CChild>(args, m_root.string(), (m_root / "sim.log").string(),
                                             std::vector<std::string>{});
        for (int i = 0; i < 100 && !fs::is_symlink(Serial() + "/COM8"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(fs::is_symlink(Serial() + "/COM1")) << ReadFile(m_root / "sim.log");
        EXPECT_TRUE(fs::is_symlink(Serial() + "/COM8")) << ReadFile(m_root / "sim.log");
        return pSim;
    }

    // The console against that simulator, every link opened, with `extra` options; its
    // own folder, settings and runtime folders, output in console.log.
    std::unique_ptr<CChild> StartConsole(int net, const std::vector<std::string>& extra) {
        std::vector<std::string> args = {
            TARVEL_EXE,   "--serial-dir", Serial(),         "--reson-ip", Host(net, 2),
            "--rock-ip",  Host(net, 3),   "--3datdepth-ip", Host(net, 4), "--depth-host",
            Host(net, 2), "--ctd-host",   Host(net, 2),     "--open",     "all"};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<CChild>(
            args, (m_root / "console").string(), (m_root / "console.log").string(),
            std::vector<std::string>{"XDG_CONFIG_HOME=" + (m_root / "config").string(),
                                     "XDG_RUNTIME_DIR=" + (m_root / "runtime").string(),
                                     "QT_QPA_PLATFORM=offscreen"});
    }

    std::string Serial() const { return (m_root / "serial").string(); }
    static std::string Host(int net, int host) {
        return "127.0." + std::to_string(net) + "." + std::to_string(host);
    }

    fs::path m_root;
};

TEST_F(EndToEnd, EveryLinkCarriesTheSimulatedVehicle) {
    const fs::path record = m_root / "record";
    const auto start = std::chrono::steady_clock::now();
    auto pSim = StartSimulator(3, {"--record", record.string(), "--ctd-hz", "30",
                                   "--nav-stop-after", std::to_string(kNavStopAfter)});
    CChild& sim = *pSim;
    ASSERT_FALSE(HasFailure());
    auto pConsole = StartConsole(3, {"--headless", "--check", "lat-lon-valid,gps-aid"});
    CChild& console = *pConsole;
    std::this_thread::sleep_until(start + std::chrono::duration<double>(kRunSeconds));
    ASSERT_TRUE(console.IsRunning()) << ReadFile(m_root / "console.log");
    EXPECT_EQ(console.Stop(), 1) << "SIGTERM ends the console like OK";
    EXPECT_EQ(sim.Stop(), 0) << ReadFile(m_root / "sim.log");

    // The raw log holds exactly the frames the navigator sent.
    const std::string rawLog = ReadFile(m_root / "console" / "kearfottRaw.out");
    const std::string sent = ReadFile(record / "nav_sent.bin");
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(rawLog == sent) << "raw log " << rawLog.size() << " bytes, sent " << sent.size();
    const std::vector<Handled> navs = NavMessages(rawLog);
    ASSERT_GT(navs.size(), 25u);

    // Sonar host: position, roll-pitch-heave and heading for every navigation message,
    // altitude exactly while "Valid DVL" was set, the values those of the message.
    const std::vector<Row> sonar = ReadCsv(record / "sonar.csv");  // t, type, v1, v2
    std::vector<Row> navRecords, depthRecords;
    for (const Row& r : sonar) (r[1] == 1008 ? depthRecords : navRecords).push_back(r);
    size_t k = 0;
    bool bSawLock = false, bSawNoLock = false;
    for (size_t i = 0; i < navs.size(); ++i) {
        const NavData& n = navs[i].nav;
        std::vector<Row> expected = {{0, 1003, n.lat, n.lon}};
        if (n.monitor & kMonitorValidDvl)
            expected.push_back({0, 1006, n.height, 0});
        expected.push_back({0, 1012, n.roll, n.pitch});
        expected.push_back({0, 1013, n.hdg, 0});
        (n.monitor & kMonitorValidDvl ? bSawLock : bSawNoLock) = true;
        for (const Row& e : expected) {
            ASSERT_LT(k, navRecords.size()) << "message " << i;
            EXPECT_EQ(navRecords[k][1], e[1]) << "message " << i << " record " << k;
            EXPECT_EQ(navRecords[k][2], e[2]) << "message " << i << " record " << k;
            EXPECT_EQ(navRecords[k][3], e[3]) << "message " << i << " record " << k;
            ++k;
        }
    }
    EXPECT_EQ(k, navRecords.size()) << "records beyond the handled messages";
    EXPECT_TRUE(bSawLock && bSawNoLock) << "the run should see the DVL lock both held and lost";

    // Depth: each sonar depth record and lidar depth is a depth line the simulator sent,
    // in order, converted by the console to within a few millimetres.
    const std::vector<Row> depths = ReadCsv(record / "depth.csv");  // t, depth, bar
    const std::vector<Row> lidar = ReadCsv(record / "lidar.csv");   // t, temp, salinity, depth
    ASSERT_GT(depthRecords.size(), 5u);
    EXPECT_EQ(lidar.size(), depthRecords.size());
    long at = 0;
    for (const Row& r : depthRecords) {
        at = FindRow(depths, at, 1, r[2], 0.003);
        ASSERT_GE(at, 0) << "sonar depth " << r[2] << " was never sent after the previous one";
    }
    at = 0;
    for (const Row& r : lidar) {
        at = FindRow(depths, at, 1, r[3], 0.003);
        ASSERT_GE(at, 0) << "lidar depth " << r[3] << " was never sent after the previous one";
    }

    // Lidar temperature and salinity: once the first CTD record is in, they are a record's
    // temperature (as the console's float) and the salinity the simulator meant.
    const std::vector<Row> ctd = ReadCsv(record / "ctd.csv");  // t, T, C, P, S, ...
    ASSERT_FALSE(ctd.empty());
    size_t checked = 0;
    for (const Row& r : lidar) {
        if (r[0] < ctd.front()[0] + 0.2)
            continue;
        const long i = FindRow(ctd, 0, 1, r[1], 1e-5);
        ASSERT_GE(i, 0) << "lidar temperature " << r[1];
        EXPECT_NEAR(r[2], ctd[i][4], 2e-3) << "lidar salinity";
        ++checked;
    }
    EXPECT_GT(checked, 2u);

    // Robotics peer: one pose per navigation message, starting at 0, 0 and following the
    // track's UTM metres from the first fix; depth the pressure depth, velocities and
    // rates the message's.
    const std::vector<Row> poses = ReadCsv(record / "pose.csv");  // t, n, e, depth, 6 more
    ASSERT_EQ(poses.size(), navs.size());
    double n0, e0, n, e;
    char zone[5];
    LatLonToUtm(RadToDeg(navs[0].nav.lat), RadToDeg(navs[0].nav.lon), &n0, &e0, zone);
    EXPECT_EQ(poses[0][1], 0.0);
    EXPECT_EQ(poses[0][2], 0.0);
    for (size_t i = 0; i < poses.size(); ++i) {
        const NavData& nav = navs[i].nav;
        LatLonToUtm(RadToDeg(nav.lat), RadToDeg(nav.lon), &n, &e, zone);
        const Row& p = poses[i];
        EXPECT_NEAR(p[1], n - n0, 0.02) << "pose " << i;
        EXPECT_NEAR(p[2], e - e0, 0.02) << "pose " << i;
        if (p[3] != 0.0) {  // 0: no depth line had arrived yet
            EXPECT_NEAR(p[3], nav.depth, 0.05) << "pose " << i;
        }
        const float values[] = {nav.VN, nav.VE, nav.VDOWN, nav.pr, nav.qr, nav.rr};
        for (int j = 0; j < 6; ++j) {
            EXPECT_NEAR(p[4 + j], values[j], 1e-5 * std::fabs(values[j]) + 1e-9)
                << "pose " << i << " value " << 4 + j;
        }
    }
    EXPECT_NE(poses.back()[3], 0.0);
    EXPECT_GT(std::hypot(poses.back()[1], poses.back()[2]), 5.0) << "the vehicle moved";

    // Operational input: command flags as ticked, and position, depth and salinity sent
    // as valid with the simulator's values, within the message's resolution.
    const std::vector<Row> ops = ReadCsv(record / "opinput.csv");
    const std::vector<Row> positions = ReadCsv(record / "position.csv");  // t, lat, lon, cut
    ASSERT_GE(ops.size(), 3u);
    int posValid = 0, depthValid = 0, salinityValid = 0;
    const double countDeg = 180.0 / 2147483648.0;
    for (const Row& o : ops) {  // t, valid, cmd, lat, lon, depth, heading, salinity, posQual
        const int valid = static_cast<int>(o[1]);
        EXPECT_EQ(static_cast<int>(o[2]), kOpCmdGpsAid | kOpCmdDopAid | kOpCmdDopPing);
        EXPECT_TRUE(valid & kOpValidSalinity);
        if (valid & kOpValidPosition) {
            ++posValid;
            EXPECT_GE(FindRow(positions, 0, 1, o[3] * countDeg, 1e-5), 0) << "latitude";
            EXPECT_GE(FindRow(positions, 0, 2, o[4] * countDeg, 1e-5), 0) << "longitude";
            EXPECT_EQ(o[8], kOpPosQualFix);
        }
        if (valid & kOpValidDepth) {
            ++depthValid;
            EXPECT_GE(FindRow(depths, 0, 1, o[5] / 100.0 + 0.005, 0.006), 0) << "depth " << o[5];
        } else {
            EXPECT_TRUE(valid & kOpDepthNotValid);
        }
        if (o[7] != kOpDefaultSalinity) {
            ++salinityValid;
            EXPECT_GE(FindRow(ctd, 0, 4, o[7] / 100.0 + 0.005, 0.007), 0) << "salinity " << o[7];
        }
    }
    EXPECT_GT(posValid, 0);
    EXPECT_GT(depthValid, 0);
    EXPECT_GT(salinityValid, 0);
}

// The width and height in a PNG file's header; 0, 0 when the file is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& png) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    if (png.size() < 24 || png.compare(0, 8, signature) != 0 || png.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(png[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// The main window starts as large as its screen leaves room for with a frame around it,
// and never narrower than its controls need, which a 1024-pixel screen takes with a frame.
// The offscreen platform's screen is 800 x 800 pixels.
void ExpectScreenSizedWindow(uint32_t width, uint32_t height) {
    EXPECT_GT(width, 600u);
    EXPECT_LE(width, 1024u - 12u);
    EXPECT_GT(height, 600u);
    EXPECT_LE(height, 800u - 44u);
}

// Every link open against the simulator for ten seconds, then the window as a PNG: the
// picture shows the console at work (lists filled, fields written, buttons green).
TEST_F(EndToEnd, ScreenshotAfterTheLinksHaveRun) {
    auto pSim = StartSimulator(4, {});
    CChild& sim = *pSim;
    ASSERT_FALSE(HasFailure());
    const fs::path png = m_root / "console.png";
    auto pConsole = StartConsole(4, {"--check", "lat-lon-valid,gps-aid", "--screenshot",
                                     png.string(), "--screenshot-after", "10"});
    CChild& console = *pConsole;
    // The guard only stops a hung console; it takes its picture after ten seconds.
    EXPECT_EQ(console.Wait(120), 0) << ReadFile(m_root / "console.log");
    EXPECT_EQ(sim.Stop(), 0) << ReadFile(m_root / "sim.log");

    const auto [width, height] = PngSize(ReadFile(png));
    ExpectScreenSizedWindow(width, height);
    // The links ran: the navigator's raw log grew while the console waited.
    EXPECT_GT(fs::file_size(m_root / "console" / "kearfottRaw.out"), 1000u);
}

int CountOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// The state of link `key` in a status file's text ("" when it is not there).
std::string LinkState(const std::string& status, const std::string& key) {
    const std::string head = "\"" + key + "\": {\"state\": \"";
    const size_t at = status.find(head);
    if (at == std::string::npos)
        return "";
    const size_t from = at + head.size();
    return status.substr(from, status.find('"', from) - from);
}

// The states a link went through, each once per run of the same state.
void Track(std::vector<std::string>& states, const std::string& state) {
    if (!state.empty() && (states.empty() || states.back() != state))
        states.push_back(state);
}

// The simulator's navigator falls silent for a while and its depth, CTD and lidar peers
// drop their connections: the console's status file tells the navigator go silent and come
// back, and the three TCP links get lost and come back with no press.
TEST_F(EndToEnd, LinksHealThemselves) {
    const auto start = std::chrono::steady_clock::now();
    auto pSim = StartSimulator(
        5, {"--nav-stop-after", "3", "--nav-resume-after", "5.5", "--fault-drop-peers", "4"});
    CChild& sim = *pSim;
    ASSERT_FALSE(HasFailure());
    const fs::path status = m_root / "status.json";
    auto pConsole = StartConsole(5, {"--headless", "--status-file", status.string()});
    CChild& console = *pConsole;
    const char* keys[] = {"kearfott", "depth", "ctd", "3datdepth"};
    std::vector<std::string> states[4];
    std::string last;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        last = ReadFile(status);
        for (int i = 0; i < 4; ++i) Track(states[i], LinkState(last, keys[i]));
    }
    ASSERT_TRUE(console.IsRunning()) << ReadFile(m_root / "console.log");
    EXPECT_EQ(console.Stop(), 1);
    EXPECT_EQ(sim.Stop(), 0) << ReadFile(m_root / "sim.log");

    const std::string log = ReadFile(m_root / "console.log");
    // The navigator: live, silent while it says nothing, live again.
    ASSERT_GE(states[0].size(), 3u) << last << log;
    EXPECT_EQ(states[0][states[0].size() - 3], "live");
    EXPECT_EQ(states[0][states[0].size() - 2], "silent");
    EXPECT_EQ(states[0].back(), "live");
    // Each TCP link: live, lost (failed, or connecting again), live again.
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(keys[i]);
        ASSERT_GE(states[i].size(), 3u) << last << log;
        EXPECT_EQ(states[i].front(), "live");
        EXPECT_TRUE(states[i][1] == "failed" || states[i][1] == "connecting") << states[i][1];
        EXPECT_EQ(states[i].back(), "live");
    }
    EXPECT_NE(last.find("\"reconnects\": 1"), std::string::npos) << last;
    EXPECT_EQ(CountOf(log, " lost: "), 3) << log;
    EXPECT_EQ(CountOf(log, " is back"), 3) << log;
}

// Every link open against the simulator for thirty seconds with the Track window open,
// then both windows as PNGs: the track picture shows the vehicle's path from the pose
// origin and its depth over that half minute.
TEST_F(EndToEnd, TrackWindowAfterTheLinksHaveRun) {
    auto pSim = StartSimulator(11, {});
    CChild& sim = *pSim;
    ASSERT_FALSE(HasFailure());
    const fs::path png = m_root / "shot.png";
    auto pConsole = StartConsole(11, {"--check", "lat-lon-valid,gps-aid", "--track", "--screenshot",
                                      png.string(), "--screenshot-after", "30"});
    CChild& console = *pConsole;
    // The guard only stops a hung console; it takes its pictures after thirty seconds.
    EXPECT_EQ(console.Wait(150), 0) << ReadFile(m_root / "console.log");
    EXPECT_EQ(sim.Stop(), 0) << ReadFile(m_root / "sim.log");

    const auto [width, height] = PngSize(ReadFile(png));
    ExpectScreenSizedWindow(width, height);
    // The Track window at its size on opening.
    const auto [trackWidth, trackHeight] = PngSize(ReadFile(m_root / "shot-track.png"));
    EXPECT_EQ(trackWidth, 440u);
    EXPECT_EQ(trackHeight, 720u);
    EXPECT_GT(fs::file_size(m_root / "console" / "kearfottRaw.out"), 1000u);
}

}  // namespace
