/*
 * Connects the devices and peers to one event loop, one recorder and one set of counters, all
 * shared by reference. Setup first does the steps that report errors (replay log, record
 * directory, lines and ports) and only then creates the devices. StateAt supplies the vehicle
 * state to the position, depth and CTD outputs, from the model or from the latest replayed frame.
 * The callbacks capture this, so the object must stay at its address after Setup.
 */
#include "sim/simulator.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "sim/sensortext.h"
#include "sim/watercolumn.h"

namespace {

constexpr int kCtdPort = 5014;
constexpr int kLidarPort = 2003;
// Shared by the sonar host and the robotics peer, so their addresses must differ: a second bind to
// the same address and port fails.
constexpr int kPeerUdpPort = 7000;

// Unix time has 86400 seconds in each day, so the remainder is the time since midnight UTC: 90061
// gives 3661, or 01:01:01.
double UtcSecondsOfDay() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec % 86400) + ts.tv_nsec * 1e-9;
}

}  // namespace

CSimulator::CSimulator(const SimOptions& options)
    : m_options(options),
      m_model(options.startLat, options.startLon),
      m_bReplay(!options.replayFile.empty()) {}

VehicleState CSimulator::StateAt(double t) const {
    if (!m_bReplay)
        return m_model.At(t);
    // Between replayed frames the last state is held and only its time is replaced. Before the
    // first frame it is all zeros.
    VehicleState st = m_replayState;
    st.t = t;
    return st;
}

bool CSimulator::Setup(std::string& error) {
    std::vector<ReplayFrame> frames;
    if (m_bReplay) {
        std::vector<uint8_t> log;
        if (!ReadWholeFile(m_options.replayFile, log, error))
            return false;
        // Passes the frame period in seconds, 0.1 at 10 Hz, so navHz must not be zero.
        frames = SplitRecordedLog(log, 1.0 / m_options.navHz);
        if (frames.empty()) {
            error = m_options.replayFile + ": no navigator frames in it";
            return false;
        }
    }
    // With no record directory the recorder stays unopened and its writers do nothing.
    if (!m_options.recordDir.empty() && !m_recorder.Open(m_options.recordDir, error))
        return false;

    std::error_code ec;
    std::filesystem::create_directories(m_options.serialDir, ec);
    if (ec) {
        error = m_options.serialDir + ": " + ec.message();
        return false;
    }
    const std::string com = m_options.serialDir + "/COM";
    // Evaluation stops at the first failure, so error keeps the reason given by that step.
    if (!m_navLine.Open(com + std::to_string(kNavigatorPort), error) ||
        !m_positionLine.Open(com + std::to_string(kPositionPort), error) ||
        !m_depthServer.Listen(m_options.depthHost, m_options.depthPort, error) ||
        !m_ctdServer.Listen(m_options.ctdHost, kCtdPort, error) ||
        !m_lidarServer.Listen(m_options.lidarIp, kLidarPort, error) ||
        !m_sonarSocket.Bind(m_options.sonarIp, kPeerUdpPort, error) ||
        !m_poseSocket.Bind(m_options.rockIp, kPeerUdpPort, error)) {
        return false;
    }

    // Read once, so that the model navigator and the position device start from the same time of
    // day.
    const double timeOfDay0 = UtcSecondsOfDay();
    auto stateAt = [this](double t) { return StateAt(t); };
    // Must exist before either driver below, since both take a reference to it.
    m_pNavigator =
        std::make_unique<CNavigatorDevice>(m_loop, m_navLine, m_options, m_recorder, m_counters);
    if (m_bReplay) {
        m_pReplayNavigator = std::make_unique<CReplayNavigator>(
            m_loop, *m_pNavigator, std::move(frames),
            [this](const VehicleState& st) { m_replayState = st; });
    } else {
        m_pModelNavigator = std::make_unique<CModelNavigator>(m_loop, *m_pNavigator, stateAt,
                                                              m_options.navHz, timeOfDay0);
    }
    m_pPosition = std::make_unique<CPositionDevice>(m_loop, m_positionLine, stateAt, timeOfDay0,
                                                    m_options.bFaultCutSentence, m_options.seed,
                                                    m_recorder, m_counters);

    // The first callback makes the text, the second logs and counts it. Both take the depth from
    // StateAt, so text and log agree for the same time and state.
    m_pDepthFeed = std::make_unique<CFeedServer>(
        m_loop, m_depthServer, m_options.depthHz, 0.1,
        [this](double t) { return FormatDepthLine(StateAt(t).depth); },
        [this](double t) {
            const double depth = StateAt(t).depth;
            ++m_counters.depthLines;
            m_recorder.Depth(t, depth, DepthSensorBar(depth));
        },
        m_counters.depthClients);
    m_pCtdFeed = std::make_unique<CFeedServer>(
        m_loop, m_ctdServer, m_options.ctdHz, 0.3,
        [this](double t) { return FormatCtdRecord(CtdSampleAt(StateAt(t).depth, m_ctdCounter)); },
        [this](double t) {
            m_recorder.Ctd(t, CtdSampleAt(StateAt(t).depth, m_ctdCounter));
            // Advanced only after logging, so that the text formatted before it and the log row
            // carry the same number; the first record has 0 in both.
            ++m_ctdCounter;
            ++m_counters.ctdRecords;
        },
        m_counters.ctdClients);

    m_pSonar = std::make_unique<CSonarPeer>(m_loop, m_sonarSocket, m_recorder, m_counters);
    m_pPose = std::make_unique<CPosePeer>(m_loop, m_poseSocket, m_recorder, m_counters);
    m_pLidar = std::make_unique<CLidarPeer>(m_loop, m_lidarServer, m_recorder, m_counters);

    // Zero or less turns this off. The callback uses the three TCP peers, so they are created
    // first.
    if (m_options.dropPeersAfter > 0) {
        m_loop.AddTimer(m_options.dropPeersAfter, 0, [this](double) {
            m_pDepthFeed->DropClient();
            m_pCtdFeed->DropClient();
            m_pLidar->DropClient();
        });
    }
    return true;
}
