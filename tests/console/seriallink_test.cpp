// A serial link that waits for the rest of what its reader has begun: the driver's pieces
// meanwhile wake nothing, the rest is read in one serve, and a line slower than its rate
// is left to the watch after one wait.
#include <unistd.h>

#include <string>

#include "console/seriallink.h"
#include "tests/console/consolefixture.h"

namespace {

constexpr int kPort = 1;
// So slow that the rest of a 12-byte message takes a third of a second: the test's own
// steps all fall inside the wait.
constexpr SerialFormat kSlowLine{300, 0, 8, 0};
constexpr size_t kMessage = 12;

// A reader that wants kMessage bytes and asks its link to wait for whatever it still lacks.
struct SReader {
    CSerialPort port;
    CLinkHealth health{"messages", true};
    std::string got;
    int serves = 0;
    CSerialLink link{"test line", port, kSlowLine, health, [this] { Serve(); }};

    void Serve() {
        ++serves;
        char buf[64];
        const int n = port.Read(buf, sizeof buf);
        got.append(buf, static_cast<size_t>(n > 0 ? n : 0));
        if (got.size() < kMessage)
            link.AwaitRest(kMessage - got.size());
    }
};

template <class Fn>
bool ProcessUntil(Fn done) {
    for (int i = 0; i < 2000 && !done(); ++i) CApplication::ProcessEvents(5);
    return done();
}

void Send(const testpeer::CPtyPort& device, const std::string& bytes) {
    ASSERT_EQ(write(device.Master(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
}

TEST_F(ConsoleTest, SerialLinkReadsTheRestOnceTheLineCanHaveCarriedIt) {
    testpeer::CPtyPort device(m_dir, kPort);
    SReader reader;
    ASSERT_TRUE(reader.link.Open(kPort, TestNow()));

    Send(device, "ab");
    ASSERT_TRUE(ProcessUntil([&] { return reader.serves == 1; }));
    ASSERT_TRUE(reader.link.AwaitingRest());

    // The rest in pieces, as a driver pushes them: none of them is served while the wait
    // runs (checked only while it still runs, so a slow machine cannot fail the test).
    bool bAllSentInsideTheWait = true;
    for (const char* piece : {"cd", "ef", "gh", "ij", "kl"}) {
        Send(device, piece);
        CApplication::ProcessEvents(0);
        if (reader.link.AwaitingRest())
            EXPECT_EQ(reader.serves, 1) << "a piece woke the reader during the wait";
        else
            bAllSentInsideTheWait = false;
    }
    ASSERT_TRUE(ProcessUntil([&] { return reader.got.size() == kMessage; }));
    EXPECT_EQ(reader.got, "abcdefghijkl");
    if (bAllSentInsideTheWait)
        EXPECT_EQ(reader.serves, 2) << "the rest is read in one serve";
    EXPECT_FALSE(reader.link.AwaitingRest());
}

TEST_F(ConsoleTest, SerialLinkLeavesALineSlowerThanItsRateToTheWatch) {
    testpeer::CPtyPort device(m_dir, kPort);
    SReader reader;
    ASSERT_TRUE(reader.link.Open(kPort, TestNow()));

    Send(device, "ab");
    ASSERT_TRUE(ProcessUntil([&] { return reader.serves == 2; }))
        << "the wait ends with a serve, whether the rest came or not";
    EXPECT_EQ(reader.got, "ab");
    EXPECT_FALSE(reader.link.AwaitingRest()) << "no second wait after a serve that ended one";

    // The watch serves what comes from now on, without a wait in between.
    Send(device, "cdefghijkl");
    ASSERT_TRUE(ProcessUntil([&] { return reader.got.size() == kMessage; }));
    EXPECT_EQ(reader.got, "abcdefghijkl");
    EXPECT_EQ(reader.serves, 3);

    // A device lost during a wait ends the wait: nothing is served for it later.
    reader.got.clear();
    Send(device, "ab");
    ASSERT_TRUE(ProcessUntil([&] { return reader.serves == 4; }));
    ASSERT_TRUE(reader.link.AwaitingRest());
    reader.link.Lost(TestNow(), "test");
    EXPECT_FALSE(reader.link.AwaitingRest());
    CApplication::ProcessEvents(400);
    EXPECT_EQ(reader.serves, 4);
}

}  // namespace
