// The navigator's line under faults: noise and corrupt frames filling the line, and the
// device vanishing while the console holds it open.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "nav/dvlpayload.h"
#include "nav/kearfotttext.h"
#include "tests/faults/faultrig.h"

namespace faults {
namespace {

constexpr int kNavPort = 1;
// What a 115200-baud line (11 bits a character with parity) carries in one 25 ms tick.
constexpr size_t kLineBytesPerTick = 115200 / 11 * kTickMs / 1000;
constexpr int kCommandCycleTicks = 21;
constexpr uint8_t kUnknownId = 99;

// Ten seconds of line time: navigation frames at 25 Hz, DVL at 5 Hz, now and then a text
// line and a message of an ID the console does not know; the rest of every tick's share
// of the line is noise and navigation frames with a bad checksum. Each tick's bytes are
// queued before the tick runs, whole frames only. Every good frame must reach the raw
// log, in order; every bad one is reported once and dropped.
TEST_F(FaultTest, NoiseAndCorruptFramesFillTheNavigatorLine) {
    constexpr int kTicks = 400;
    CSerialDevice navigator(m_dir, kNavPort);
    Core().OpenNavigator(kNavPort);
    ASSERT_GE(Core().Descriptor(ELink::Navigator), 0);

    CConsoleOutput output;
    std::mt19937 rng(7);
    Bytes good;  // every good frame sent, in order
    int lastNav = -1, corrupt = 0, unknown = 0, texts = 0;
    size_t lineBytes = 0;
    for (int tick = 0; tick < kTicks; ++tick) {
        Bytes bytes;
        auto send = [&](const Bytes& frame, bool bGood) {
            bytes.insert(bytes.end(), frame.begin(), frame.end());
            if (bGood)
                good.insert(good.end(), frame.begin(), frame.end());
        };
        if (tick * 5 % 8 < 5)
            send(NavFrame(++lastNav), true);
        if (tick % 8 == 4)
            send(FrameOf(kDvlMsgId, Bytes(kDvlPayloadSize, 0x11)), true);
        if (tick % 80 == 40) {
            send(FrameOf(kTextMsg7Id, Bytes{'A', 'L', 'I', 'G', 'N'}), true);
            ++texts;
        }
        if (tick % 40 == 20) {
            send(FrameOf(kUnknownId, Bytes{'?'}), true);
            ++unknown;
        }
        while (bytes.size() < kLineBytesPerTick) {
            if (rng() % 2 == 0) {
                Bytes bad = NavFrame(100000 + tick);
                bad.back() ^= 0x5A;
                send(bad, false);
                ++corrupt;
            } else {
                send(Noise(rng, 8 + rng() % 33), false);
            }
        }
        const size_t queued = static_cast<size_t>(BytesWaiting(ELink::Navigator));
        navigator.Write(bytes);
        ASSERT_TRUE(WaitFor([&] {
            return static_cast<size_t>(BytesWaiting(ELink::Navigator)) >= queued + bytes.size();
        }));
        Ticks(1);
        lineBytes += bytes.size();
        navigator.Drain();  // the console's own messages to the navigator
    }
    Ticks(4);  // what the last ticks left queued
    output.Take();
    const std::string& out = output.Out();
    const std::string& err = output.Err();

    EXPECT_GE(lineBytes, kTicks * kLineBytesPerTick) << "the line was not full";
    const std::string log = ReadFile(m_dir / kKearfottRawLogName);
    EXPECT_TRUE(log == std::string(good.begin(), good.end()))
        << "raw log " << log.size() << " bytes, good frames " << good.size() << " bytes";
    const std::string badChecksum =
        "checksum error, msg ID 1, byte cnt " + std::to_string(kNavPayloadSize) + "\n";
    EXPECT_EQ(CountOf(out, badChecksum), corrupt);
    EXPECT_EQ(CountOf(out, "unknown command ID 99\n"), unknown);
    EXPECT_EQ(CountOf(out, "only read"), 0) << out;
    EXPECT_EQ(err, "");
    EXPECT_EQ(Core().Kearfott()->m_rawNav.lat, lastNav) << "the last navigation frame decoded";
    EXPECT_EQ(m_view.navTexts.size(), static_cast<size_t>(texts));
    ExpectNoSpin("navigator line full of noise and corrupt frames");
}

// The navigator's device goes away while the console holds its line, between two frames
// or in the middle of one, and comes back later. The console says once that it lost the
// device and once that it is back; the other links carry on meanwhile (a depth line still
// reaches the sonar host); once the device is back, with no press, frames are logged and
// relayed again, and the raw log holds every frame accepted before and after.
TEST_F(FaultTest, NavigatorDeviceVanishesAndComesBack) {
    struct Row {
        const char* name;
        size_t tailBytes;  // bytes of the next frame sent just before the device goes
    };
    const Row rows[] = {
        {"between frames", 0},
        {"mid-frame", 20},
    };
    CPeers peers(m_address);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartConsole();
        std::filesystem::remove(m_dir / kKearfottRawLogName);
        auto navigator = std::make_unique<CSerialDevice>(m_dir, kNavPort);
        Core().OpenNavigator(kNavPort);
        ASSERT_GE(Core().Descriptor(ELink::Navigator), 0);
        OpenPeers(peers, false);

        CConsoleOutput output;
        // Sends frames `first` to `last` and waits until the console has them queued.
        Bytes logged;
        auto sendFrames = [&](int first, int last) {
            Bytes sent;
            for (int i = first; i <= last; ++i) {
                const Bytes frame = NavFrame(i);
                sent.insert(sent.end(), frame.begin(), frame.end());
            }
            navigator->Write(sent);
            logged.insert(logged.end(), sent.begin(), sent.end());
            ASSERT_TRUE(WaitFor([&] {
                return static_cast<size_t>(BytesWaiting(ELink::Navigator)) == sent.size();
            }));
            Ticks(1);
        };
        sendFrames(0, 2);
        const Bytes next = NavFrame(3);
        navigator->Write(Bytes(next.begin(), next.begin() + row.tailBytes));
        navigator->Vanish();
        Ticks(2 * kCommandCycleTicks);  // two operational input messages to the gone device
        EXPECT_LT(Core().Descriptor(ELink::Navigator), 0) << "closed, to be opened again";

        ASSERT_TRUE(SendText(peers.depth, "*0001 11.97\r\n"));
        ASSERT_TRUE(Arrived(ELink::Depth));
        Ticks(1);
        std::vector<uint32_t> sonar = peers.SonarRecords();
        EXPECT_NE(std::count(sonar.begin(), sonar.end(), kResonDepth), 0)
            << "no depth record after the navigator went";

        // The device comes back under the same name; the console looks once a second.
        navigator = std::make_unique<CSerialDevice>(m_dir, kNavPort);
        Ticks(1000 / kTickMs + 1);
        ASSERT_GE(Core().Descriptor(ELink::Navigator), 0) << "not reopened";
        sendFrames(10, 12);
        output.Take();

        EXPECT_TRUE(ReadFile(m_dir / kKearfottRawLogName) ==
                    std::string(logged.begin(), logged.end()));
        EXPECT_EQ(Core().Kearfott()->m_rawNav.lat, 12);
        sonar = peers.SonarRecords();
        EXPECT_EQ(std::count(sonar.begin(), sonar.end(), kResonPosition), 3)
            << "the frames after the device came back were relayed";
        const std::string& err = output.Err();
        EXPECT_EQ(CountOf(err, " lost: "), 1) << err;
        EXPECT_EQ(CountOf(err, " is back"), 1) << err;
        EXPECT_EQ(CountOf(err, "\n"), 2) << err;
        EXPECT_EQ(Core().Health(ELink::Navigator).Reconnects(), 1);
        EXPECT_EQ(Core().State(ELink::Navigator), ELinkState::Live);
        ExpectNoSpin(std::string("navigator device gone and back ") + row.name);
    }
}

}  // namespace
}  // namespace faults

namespace faults {
namespace {

// DVL frames back to back, as the line delivers them: each write completes one frame and
// brings the first byte (the sync byte) of the next. Every wake-up takes what has come,
// handles the frame it completes, keeps the frame just begun and returns: no wake-up waits
// for the rest of a frame, however long the stream goes on. All frames reach the raw log.
TEST_F(FaultTest, BackToBackDvlFramesNeverHoldAWakeUp) {
    constexpr int kFrames = 400;
    CSerialDevice navigator(m_dir, kNavPort);
    Core().OpenNavigator(kNavPort);
    ASSERT_GE(Core().Descriptor(ELink::Navigator), 0);
    CConsoleOutput output;

    Bytes stream;
    for (int i = 0; i < kFrames; ++i) {
        Bytes payload(kDvlPayloadSize, static_cast<uint8_t>(i));
        payload[0] = static_cast<uint8_t>(i);
        payload[1] = static_cast<uint8_t>(i >> 8);  // the DVL counter names the frame
        const Bytes frame = FrameOf(kDvlMsgId, payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    const size_t frameBytes = stream.size() / kFrames;
    int handled = 0;
    for (size_t at = 0; at < stream.size();) {
        // The first write is one frame and the next sync byte; every later one the rest of
        // that frame and the next sync byte; the last just the rest.
        const size_t length = std::min(at == 0 ? frameBytes + 1 : frameBytes, stream.size() - at);
        const size_t queued = static_cast<size_t>(BytesWaiting(ELink::Navigator));
        navigator.Write(Bytes(stream.begin() + at, stream.begin() + at + length));
        ASSERT_TRUE(WaitFor([&] {
            return static_cast<size_t>(BytesWaiting(ELink::Navigator)) >= queued + length;
        }));
        at += length;
        m_reactor.ServeReady();  // one wake-up
        ++handled;
        EXPECT_EQ(Core().Kearfott()->m_dvl.cntr, handled - 1) << "one frame a wake-up";
        if (at < stream.size()) {
            ASSERT_EQ(BytesWaiting(ELink::Navigator), 0) << "the begun frame is kept, not left";
        }
    }
    Ticks(1);
    output.Take();
    EXPECT_EQ(handled, kFrames);
    EXPECT_TRUE(ReadFile(m_dir / kKearfottRawLogName) == std::string(stream.begin(), stream.end()));
    EXPECT_EQ(output.Out(), "");
    ExpectNoSpin("back-to-back DVL frames");
}

}  // namespace
}  // namespace faults

namespace faults {
namespace {

// The raw log deleted, then replaced by an empty file renamed over its name, while the
// navigator keeps sending: each is said once on standard error within a second, the path
// is opened afresh and logging goes on there; the frames written to the lost file since
// the check before count as lost; the status file and the navigator button's tool tip
// show it.
TEST_F(FaultTest, RawLogDeletedOrReplacedWhileTheConsoleRuns) {
    m_settings.statusFile = (m_dir / "status.json").string();
    CSerialDevice navigator(m_dir, kNavPort);
    Core().OpenNavigator(kNavPort);
    ASSERT_GE(Core().Descriptor(ELink::Navigator), 0);
    CConsoleOutput output;

    const std::filesystem::path log = m_dir / kKearfottRawLogName;
    auto framesOf = [](int first, int last) {
        Bytes frames;
        for (int i = first; i <= last; ++i) {
            const Bytes frame = NavFrame(i);
            frames.insert(frames.end(), frame.begin(), frame.end());
        }
        return frames;
    };
    // Sends frames `first` to `last` and lets one tick read them.
    auto sendFrames = [&](int first, int last) {
        const Bytes sent = framesOf(first, last);
        navigator.Write(sent);
        ASSERT_TRUE(WaitFor(
            [&] { return static_cast<size_t>(BytesWaiting(ELink::Navigator)) == sent.size(); }));
        Ticks(1);
        navigator.Drain();
    };
    // The file is checked once a second: once in each call and the ticks behind it, after
    // the call's frames were logged. What the test does to the file comes after a check.
    sendFrames(0, 4);
    Ticks(kTicksPerSecond - 1);
    std::filesystem::remove(log);
    sendFrames(5, 7);  // into the deleted file
    Ticks(kTicksPerSecond - 1);
    const std::string status = ReadFile(m_settings.statusFile);
    sendFrames(8, 9);
    Ticks(kTicksPerSecond - 1);
    const std::filesystem::path empty = m_dir / "empty";
    std::ofstream(empty).close();
    std::filesystem::rename(empty, log);
    sendFrames(10, 11);  // into the replaced file
    Ticks(kTicksPerSecond - 1);
    sendFrames(12, 13);
    Ticks(kTicksPerSecond - 1);
    output.Take();

    const Bytes logged = framesOf(12, 13);
    EXPECT_TRUE(ReadFile(log) == std::string(logged.begin(), logged.end()));
    const std::string prefix = "tarvel: raw log " + log.string() + ": ";
    EXPECT_EQ(output.Err(),
              prefix + "deleted while open; 3 frames were not logged; opening the path again\n" +
                  prefix +
                  "replaced while open; 2 frames were not logged; opening the path again\n");
    // The status file of the second that noticed the deletion, and of the last second.
    EXPECT_NE(status.find("\"frames_lost\": 3, \"problem\": \"raw log " + log.string() +
                          ": deleted while open; 3 frames were not logged\", \"files_lost\": 1}"),
              std::string::npos)
        << status;
    const std::string last = ReadFile(m_settings.statusFile);
    EXPECT_NE(last.find("\"logging\": true, \"frames_logged\": 9, \"frames_lost\": 5, "
                        "\"problem\": \"\", \"files_lost\": 2}"),
              std::string::npos)
        << last;
    // What the navigator button's tool tip names below the link's figures: the file lost
    // last, the raw log having no problem now.
    const CRawLog& rawLog = Core().Kearfott()->RawLog();
    EXPECT_EQ(rawLog.Problem(), "");
    EXPECT_NE(rawLog.LastFileLost().find("replaced while open; 2 frames were not logged"),
              std::string::npos)
        << rawLog.LastFileLost();
    ExpectNoSpin("raw log deleted and replaced");
}

}  // namespace
}  // namespace faults
