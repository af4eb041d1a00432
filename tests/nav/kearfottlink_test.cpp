#include "nav/kearfottlink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "nav/navpayload.h"
#include "tests/nav/navtestutil.h"

namespace {

constexpr int kPortNumber = 3;

Bytes ReadFile(const char* name) {
    std::ifstream f(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteFile(const char* name, const Bytes& bytes) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A navigation frame whose counter is `cntr`; none of its bytes but the first is 0xAA.
Bytes NavFrame(uint16_t cntr) {
    RawNav raw{};
    raw.cntr = cntr;
    raw.mode = 9;
    raw.monitor = kMonitorValidDvl;
    raw.hdg = 1000;
    Bytes payload(kNavPayloadSize);
    EncodeNavPayload(raw, payload.data());
    return Frame(kNavMsgId, payload);
}

// A scratch folder as the current directory, and in it COM<kPortNumber>: a link to the
// slave of a pseudo-terminal, opened as the navigator's serial port. The test plays the
// navigator on the master.
class CNavigatorRig {
public:
    CNavigatorRig() {
        int slave = -1;
        if (openpty(&m_master, &slave, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "openpty";
            return;
        }
        const std::string com = (m_dir.Path() / ("COM" + std::to_string(kPortNumber))).string();
        EXPECT_EQ(symlink(ttyname(slave), com.c_str()), 0);
        CSerialPort::SetDeviceDirectory(m_dir.Path().string());
        EXPECT_EQ(m_port.Open(kPortNumber, 115200, 1, 8, 0), 1);
        close(slave);
    }
    ~CNavigatorRig() {
        m_port.Close();
        if (m_master >= 0)
            close(m_master);
    }

    CSerialPort* Port() { return &m_port; }
    int Master() const { return m_master; }
    // The navigator's end goes away: the port's device has gone.
    void CloseMaster() {
        close(m_master);
        m_master = -1;
    }

    // Sends bytes as the navigator and waits until the port has them all queued, so that
    // a Poll afterwards sees them (the pseudo-terminal passes them on asynchronously).
    void Send(const Bytes& bytes) {
        const int before = m_port.BytesWaiting();
        ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        for (int i = 0; i < 5000 && m_port.BytesWaiting() < before + int(bytes.size()); ++i)
            usleep(1000);
        ASSERT_EQ(m_port.BytesWaiting(), before + int(bytes.size()));
    }

    // What the console has sent to the navigator: exactly n bytes, or fewer when they
    // do not come.
    Bytes Receive(size_t n) {
        Bytes out(n);
        size_t got = 0;
        while (got < n) {
            pollfd pfd = {m_master, POLLIN, 0};
            if (poll(&pfd, 1, 5000) != 1)
                break;
            const ssize_t r = read(m_master, out.data() + got, n - got);
            if (r <= 0)
                break;
            got += size_t(r);
        }
        out.resize(got);
        return out;
    }

private:
    CScratchDir m_dir;
    CSerialPort m_port;
    int m_master = -1;
};

// Counters of the navigation messages handled by one Poll, in the order their callbacks
// saw them: each must be relayed before the next one overwrites the record.
std::vector<int> PollNav(CKearfottLink& link, CSerialPort& port, int& result) {
    std::vector<int> seen;
    result = link.Poll(port, [&](const KearfottMsg& msg) {
        if (msg.id == kNavMsgId)
            seen.push_back(link.m_nav.cntr);
    });
    return seen;
}

TEST(KearfottLinkPoll, ReadsLogsAndDispatchesThroughASerialPort) {
    const Bytes nav1 = NavFrame(1), nav2 = NavFrame(2);
    Bytes badNav = nav1;
    badNav.back() ^= 0x40;
    const Bytes unknown = Frame(5, TextBytes(std::string("abc\0", 4)));
    const Bytes text = Frame(7, TextBytes(std::string("ALIGN\0", 6)));
    const Bytes dvl = Frame(21, Bytes(49, 0x01));
    const Bytes nav1Head(nav1.begin(), nav1.begin() + 10), nav1Tail(nav1.begin() + 10, nav1.end());
    ASSERT_EQ(std::count(nav1Tail.begin(), nav1Tail.end(), 0xAA), 0);
    // An older, longer log; a run adds its frames behind it.
    const Bytes older = Concat({NavFrame(7), Bytes(300, 0x5C)});

    struct Step {
        Bytes sent;                // what the navigator sends before this call
        std::vector<int> relayed;  // m_nav.cntr at each navigation message's callback
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        Bytes logged;  // appended to the older log
        std::string out;
    };
    const Row rows[] = {
        {"garbage before a navigation frame",
         {{Concat({{0x00, 0x42, 0x13}, nav1}), {1}}},
         nav1,
         ""},
        {"frame split across reads completes on its last byte",
         {{nav1Head, {}}, {Concat({nav1Tail, nav2}), {1, 2}}},
         Concat({nav1, nav2}),
         ""},
        {"bad checksum: not logged, not decoded",
         {{badNav, {}}},
         {},
         "checksum error, msg ID 1, byte cnt 46\n"},
        {"a stray sync byte costs only itself",
         {{Concat({{0xAA}, nav1}), {1}}},
         nav1,
         "checksum error, msg ID 170, byte cnt 1\n"},
        {"unknown ID logged and reported, then navigation",
         {{Concat({unknown, nav1}), {1}}},
         Concat({unknown, nav1}),
         "unknown command ID 5\nabc\n"},
        {"every navigation frame of a read, each seen before the next",
         {{Concat({nav1, nav2}), {1, 2}}},
         Concat({nav1, nav2}),
         ""},
        {"other messages dispatched too",
         {{Concat({text, dvl, nav2}), {2}}},
         Concat({text, dvl, nav2}),
         ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CNavigatorRig rig;
        WriteFile(kKearfottRawLogName, older);
        testing::internal::CaptureStdout();
        {
            CKearfottLink link;
            for (size_t i = 0; i < r.steps.size(); ++i) {
                if (!r.steps[i].sent.empty())
                    rig.Send(r.steps[i].sent);
                int result = 0;
                EXPECT_EQ(PollNav(link, *rig.Port(), result), r.steps[i].relayed) << "call " << i;
                EXPECT_EQ(result, int(r.steps[i].sent.size())) << "call " << i;
            }
        }
        EXPECT_EQ(TakeCapturedStdout(), r.out);
        EXPECT_EQ(ReadFile(kKearfottRawLogName), Concat({older, r.logged}));
    }
}

// However many bytes are queued, one call takes at most kPollBytes; the rest waits for
// the next call, and no frame is lost at the seam.
TEST(KearfottLinkPoll, OneCallTakesABoundedRead) {
    CNavigatorRig rig;
    Bytes stream;
    for (int i = 0; stream.size() < 3 * CKearfottLink::kPollBytes; ++i) {
        stream = Concat({stream, Frame(21, Bytes(49, uint8_t(i))), NavFrame(uint16_t(i))});
    }
    testing::internal::CaptureStdout();
    {
        CKearfottLink link;
        // The line holds only a few kilobytes; the navigator writes on while the link reads.
        std::thread navigator([&] {
            EXPECT_EQ(write(rig.Master(), stream.data(), stream.size()), ssize_t(stream.size()));
        });
        size_t taken = 0;
        int navs = 0;
        for (int calls = 0; taken < stream.size() && calls < 1000; ++calls) {
            int result = 0;
            navs += int(PollNav(link, *rig.Port(), result).size());
            EXPECT_LE(result, CKearfottLink::kPollBytes);
            if (result > 0)
                taken += size_t(result);
            else
                usleep(1000);
        }
        navigator.join();
        EXPECT_EQ(taken, stream.size());
        EXPECT_EQ(navs, int(stream.size() / (53 + 50)));
    }
    EXPECT_EQ(TakeCapturedStdout(), "");
    EXPECT_EQ(ReadFile(kKearfottRawLogName), stream);
}

// The shortest frame: ID 2 (accepted without effect), no payload.
const Bytes kEmptyFrame = {0xAA, 0x02, 0x00, 0x02};

Bytes Repeat(const Bytes& part, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The line as an attacker cuts it: a frame left unfinished by one read is judged again
// with the next, so one call can end more frames than its read alone could hold.
struct HeldFrameCase {
    const char* name;
    std::vector<Bytes> reads;  // one a call
    Bytes good;                // the good frames, in order
    int checksumErrors;
};

std::vector<HeldFrameCase> HeldFrameCases() {
    Bytes before, after;
    for (int i = 0; i < 10; ++i) {
        before = Concat({before, NavFrame(uint16_t(i))});
        after = Concat({after, NavFrame(uint16_t(100 + i))});
    }
    // A false frame claiming 254 payload bytes: 63 empty frames and 2 filler bytes. Its
    // checksum byte (0x00, not the 0x56 it needs) comes with the next read, with 1,023
    // empty frames and 2 filler bytes: 4,095 bytes, what a pseudo-terminal hands over.
    const Bytes held = Concat({{0xAA, 0x02, 254}, Repeat(kEmptyFrame, 63), {0x00, 0x00}});
    const Bytes rest = Concat({{0x00}, Repeat(kEmptyFrame, 1023), {0x00, 0x00}});
    // The longest frame held (258 bytes) and a full read: the false frame's last payload
    // bytes and its checksum byte make a 64th frame, and the read's last bytes begin one
    // that the next read completes. 1,087 frames end in one call.
    const Bytes longest = Concat({{0xAA, 0x02, 255}, Repeat(kEmptyFrame, 63), {0xAA, 0x02, 0x00}});
    const Bytes full = Concat({{0x02}, Repeat(kEmptyFrame, 1023), {0xAA, 0x02, 0x00}});
    // A good frame held whole but for its checksum, then a full read of empty frames.
    const Bytes goodLong = Frame(9, Bytes(255, 0x11));
    const Bytes goodHead(goodLong.begin(), goodLong.end() - 1);
    const Bytes goodRest = Concat({{goodLong.back()}, Repeat(kEmptyFrame, 1023), {0, 0, 0}});
    return {
        {"false frame of 63 frames held, then 1,023 frames in one read",
         {before, held, rest, after},
         Concat({before, Repeat(kEmptyFrame, 63 + 1023), after}),
         1},
        {"longest false frame held, then a full read",
         {longest, full, {0x02}},
         Repeat(kEmptyFrame, 64 + 1023 + 1),
         1},
        {"good frame held, then a full read",
         {goodHead, goodRest},
         Concat({goodLong, Repeat(kEmptyFrame, 1023)}),
         0},
    };
}

// Polls once per read: every good frame is logged, in order, and each call logs its frames
// before it dispatches any of them.
void PollHeldFrameCase(CKearfottLink& link, CSerialPort& port, const HeldFrameCase& c,
                       const std::function<void(const Bytes&)>& deliver) {
    testing::internal::CaptureStdout();
    int64_t dispatched = 0;
    for (const Bytes& read : c.reads) {
        deliver(read);
        const int got = link.Poll(port, [&](const KearfottMsg&) {
            ++dispatched;
            EXPECT_GE(link.RawLog().FramesLogged(), dispatched) << "dispatched before logged";
        });
        EXPECT_EQ(got, int(read.size()));
    }
    const std::string out = TakeCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.checksumErrors) << out;
    EXPECT_EQ(link.ChecksumErrors(), c.checksumErrors);
    EXPECT_EQ(dispatched, link.FramesAccepted());
    EXPECT_EQ(link.RawLog().FramesLogged(), link.FramesAccepted());
    EXPECT_EQ(link.RawLog().FramesLost(), 0);
    EXPECT_TRUE(link.RawLog().IsLogging());
    EXPECT_TRUE(ReadFile(kKearfottRawLogName) == c.good)
        << "raw log " << ReadFile(kKearfottRawLogName).size() << " bytes, good frames "
        << c.good.size();
}

TEST(KearfottLinkPoll, AFrameHeldOverAReadCannotOverfillTheBatch) {
    for (const HeldFrameCase& c : HeldFrameCases()) {
        SCOPED_TRACE(c.name);
        CScratchDir dir;
        CSerialPort closed;
        CKearfottLink link;
        Bytes next;
        link.SetReadFunction([&](uint8_t* buf, int limit) {
            EXPECT_LE(next.size(), size_t(limit));
            std::copy(next.begin(), next.end(), buf);
            return int(next.size());
        });
        PollHeldFrameCase(link, closed, c, [&](const Bytes& read) { next = read; });
    }
}

// The first case through a pseudo-terminal, as a line brings it: the 4,095 bytes in one read.
TEST(KearfottLinkPoll, AFrameHeldOverAReadThroughASerialPort) {
    const HeldFrameCase c = HeldFrameCases().front();
    CNavigatorRig rig;
    CKearfottLink link;
    PollHeldFrameCase(link, *rig.Port(), c, [&](const Bytes& read) { rig.Send(read); });
    EXPECT_EQ(link.FramesAccepted(), 10 + 63 + 1023 + 10);
}

// The navigator's device goes away with a frame half sent: the call says so (-1) and
// reports the frame it cut.
TEST(KearfottLinkPoll, DeviceGoneMidFrame) {
    CNavigatorRig rig;
    const Bytes nav1 = NavFrame(1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CKearfottLink link;
    rig.Send(Bytes(nav1.begin(), nav1.begin() + 10));
    int result = 0;
    EXPECT_TRUE(PollNav(link, *rig.Port(), result).empty());
    EXPECT_EQ(result, 10);
    rig.CloseMaster();
    EXPECT_TRUE(PollNav(link, *rig.Port(), result).empty());
    EXPECT_EQ(result, -1);
    IoResult read;
    uint8_t byte = 0;
    rig.Port()->Read(&byte, 1, &read);
    EXPECT_EQ(read.status, EIo::Closed) << "the port says its device has gone";
    EXPECT_TRUE(rig.Port()->IsGone());
    EXPECT_EQ(TakeCapturedStdout(), "only read 7 bytes, expected 47 bytes\n");
    EXPECT_EQ(TakeCapturedStderr().rfind("readNChars: ", 0), 0u);
}

TEST(KearfottLinkPoll, ClosedPortPollsNothingAndRecordsStartZeroed) {
    CScratchDir dir;
    CSerialPort closed;
    CKearfottLink link;
    int result = -2;
    EXPECT_TRUE(PollNav(link, closed, result).empty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(link.m_nav.cntr, 0);
    EXPECT_EQ(link.m_nav.lat, 0.0);
    EXPECT_EQ(link.m_dvl.cntr, 0);
    EXPECT_EQ(link.m_dvl.topSec, 0);
    EXPECT_EQ(link.m_bMsg7Pending, 0);
    EXPECT_STREQ(link.m_msg7Text, "");
    EXPECT_TRUE(link.RawLog().IsLogging());
}

TEST(KearfottLinkRawLog, HeldByOneLinkAtATime) {
    CNavigatorRig rig;
    const Bytes nav1 = NavFrame(1), nav2 = NavFrame(2);

    auto first = std::make_unique<CKearfottLink>();
    EXPECT_TRUE(first->RawLog().IsLogging());
    {
        CKearfottLink second;
        EXPECT_FALSE(second.RawLog().IsLogging());
        rig.Send(nav1);
        int result = 0;
        EXPECT_EQ(PollNav(second, *rig.Port(), result),
                  std::vector<int>{1});  // read, decoded, not logged
    }
    EXPECT_TRUE(ReadFile(kKearfottRawLogName).empty());
    rig.Send(nav2);
    int result = 0;
    EXPECT_EQ(PollNav(*first, *rig.Port(), result), std::vector<int>{2});
    first.reset();

    CKearfottLink third;  // free again once the holder is gone
    EXPECT_TRUE(third.RawLog().IsLogging());
    EXPECT_EQ(ReadFile(kKearfottRawLogName), nav2);
}

TEST(KearfottLinkSend, OperationalInputFramesOnTheWire) {
    CNavigatorRig rig;
    CKearfottLink link;
    EXPECT_EQ(link.SendOperationalInput(*rig.Port(), 0, 0, 0, 0, 0, 0, 0, 0, 1, 1), 1);
    EXPECT_EQ(link.SendOperationalInput(*rig.Port(), 1, 45.5, -30.25, 1, 12.34, 1, 33.5, 1, 1, 1),
              1);
    EXPECT_EQ(link.SendOperationalInput(*rig.Port(), 0, 0, 0, 0, 0, 0, 0, 0, 1, 1), 1);
    const Bytes expected = {
        0xAA, 0x04, 0x15, 0x11, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x0D, 0x00, 0x00, 0x00, 0x56,  //
        0xAA, 0x04, 0x15, 0xD0, 0x0D, 0xB0, 0x05, 0x5B, 0x20, 0xD3, 0x27, 0x7D, 0xEA,
        0xD2, 0x04, 0x00, 0x00, 0x00, 0x00, 0x16, 0x0D, 0x20, 0x4E, 0x00, 0xC2,  //
        0xAA, 0x04, 0x15, 0x11, 0x05, 0xB0, 0x05, 0x5B, 0x20, 0xD3, 0x27, 0x7D, 0xEA,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x0D, 0x20, 0x4E, 0x00, 0x95};
    EXPECT_EQ(rig.Receive(expected.size()), expected);
    EXPECT_EQ(link.m_opInput.posQual, 20000);
    EXPECT_TRUE(ReadFile(kKearfottRawLogName).empty());  // sent frames are not logged
}

// What a dispatch may change, seen through one counter or text per part of the record.
struct Seen {
    uint16_t navCntr = 0, rawCntr = 0, dvlCntr = 0;
    std::string text7 = {}, text9 = {}, text11 = {};
    int bPending = 0;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "nav " << s.navCntr << "/" << s.rawCntr << " dvl " << s.dvlCntr << " texts ["
              << s.text7 << "][" << s.text9 << "][" << s.text11 << "] pending " << s.bPending;
}

Seen Look(const CKearfottLink& link) {
    return {link.m_nav.cntr, link.m_rawNav.cntr, link.m_dvl.cntr,    link.m_msg7Text,
            link.m_msg9Text, link.m_msg11Text,   link.m_bMsg7Pending};
}

TEST(KearfottLinkHandleMsg, DispatchTable) {
    // "HI!" and its terminator; as a counter, 0x4948.
    const Bytes payload = TextBytes(std::string("HI!\0", 4));
    struct Row {
        std::string name;
        uint8_t id;
        Bytes payload;
        int result;
        std::string out;
        Seen seen;
    };
    std::vector<Row> rows = {
        {"navigation", 1, payload, 1, "", {.navCntr = 0x4948, .rawCntr = 0x4948}},
        {"DVL", 21, payload, 1, "", {.dvlCntr = 0x4948}},
        {"text 7", 7, payload, 1, "", {.text7 = "HI!\n", .bPending = 1}},
        {"text 9", 9, payload, 1, "", {.text9 = "HI!"}},
        {"text 11", 11, payload, 1, "", {.text11 = "HI!"}},
        {"unknown ID with a full unterminated payload",
         200,
         Bytes(255, 'x'),
         0,
         "unknown command ID 200\n" + std::string(255, 'x') + "\n",
         {}},
        {"unknown ID with an empty payload", 0, {}, 0, "unknown command ID 0\n\n", {}},
    };
    const std::set<int> known = {1, 2, 3, 4, 6, 7, 9, 11, 13, 15, 19, 21, 27};
    for (int id : {2, 3, 4, 6, 13, 15, 19, 27})
        rows.push_back(
            {"accepted without effect " + std::to_string(id), uint8_t(id), payload, 1, "", {}});
    for (int id = 0; id < 256; ++id) {
        if (known.count(id))
            continue;
        rows.push_back({"unknown " + std::to_string(id),
                        uint8_t(id),
                        payload,
                        0,
                        "unknown command ID " + std::to_string(id) + "\nHI!\n",
                        {}});
    }

    CScratchDir dir;
    CSerialPort closed;
    for (const Row& r : rows) {
        CKearfottLink link;
        testing::internal::CaptureStdout();
        const int result = link.HandleMsg(MakeMsg(r.id, r.payload));
        EXPECT_EQ(TakeCapturedStdout(), r.out) << r.name;
        EXPECT_EQ(result, r.result) << r.name;
        EXPECT_EQ(Look(link), r.seen) << r.name;
    }
}

}  // namespace
