#include "comm/diagstream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "tests/comm/numberedlines.h"

namespace {

// Only stops a broken test from hanging; nothing is timed.
constexpr int kGuardMs = 20000;

// A pipe the stream writes into; the test reads the other end, or closes it.
class CPipe {
public:
    CPipe() {
        if (pipe2(m_fds, O_CLOEXEC) != 0)
            m_fds[0] = m_fds[1] = -1;
    }
    ~CPipe() {
        CloseRead();
        CloseWrite();
    }
    CPipe(const CPipe&) = delete;
    CPipe& operator=(const CPipe&) = delete;

    int Read() const { return m_fds[0]; }
    int Write() const { return m_fds[1]; }
    void CloseRead() { CloseEnd(0); }
    void CloseWrite() { CloseEnd(1); }

    // Reads until the write end is closed.
    std::string ReadToEnd() const {
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = read(m_fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
        return text;
    }

private:
    void CloseEnd(int end) {
        if (m_fds[end] >= 0)
            close(m_fds[end]);
        m_fds[end] = -1;
    }
    int m_fds[2];
};

TEST(CDiagStream, WritesTextInOrderExactlyAsGiven) {
    CPipe pipe;
    ASSERT_GE(pipe.Read(), 0);
    const std::string texts[] = {
        "SS: Error, attach to IP address and port failed (errno=111).\n",
        "\n",
        "no line end",
        std::string(300, 'a') + "\n",    // longer than a formatting buffer
        std::string(70000, 'b') + "\n",  // longer than the pipe holds: written in parts
        "last\n",
    };
    std::string expected;
    std::thread reader;
    std::string got;
    {
        CDiagStream stream(pipe.Write(), 128 * 1024);
        for (const std::string& text : texts) {
            EXPECT_TRUE(stream.Add(text));
            expected += text;
        }
        reader = std::thread([&] { got = pipe.ReadToEnd(); });
        EXPECT_TRUE(stream.Flush(kGuardMs));
        EXPECT_EQ(stream.Dropped(), 0);
        EXPECT_EQ(stream.Written(), static_cast<long long>(std::size(texts)));
    }
    pipe.CloseWrite();
    reader.join();
    EXPECT_EQ(got, expected);
}

// A reader that does not drain: the pipe is full, then the queue fills; every further
// line is dropped at once and counted. Once the reader drains, the lines that were queued
// come out, each run of dropped lines counted at its place, then what follows.
TEST(CDiagStream, StalledReaderDropsLinesAndCountsThemOnceOutputMoves) {
    CPipe pipe;
    ASSERT_GE(pipe.Read(), 0);
    const int pipeSize = fcntl(pipe.Write(), F_SETPIPE_SZ, 4096);
    ASSERT_GT(pipeSize, 0);
    const std::string filler(static_cast<size_t>(pipeSize), '.');
    ASSERT_EQ(write(pipe.Write(), filler.data(), filler.size()), pipeSize);
    constexpr int kLines = 2000;  // 22,000 bytes: far more than the queue holds
    std::thread reader;
    std::string got;
    long long dropped = 0;
    {
        CDiagStream stream(pipe.Write(), 1024);
        int queued = 0;
        for (int i = 0; i < kLines; ++i) queued += stream.Add(NumberedLine(i)) ? 1 : 0;
        dropped = stream.Dropped();
        EXPECT_EQ(dropped, kLines - queued);
        EXPECT_GT(dropped, kLines / 2);
        EXPECT_FALSE(stream.Flush(0)) << "the writer cannot have finished into a full pipe";

        reader = std::thread([&] { got = pipe.ReadToEnd(); });
        ASSERT_TRUE(stream.Flush(kGuardMs));
        // The count of the last dropped lines is written without waiting for more text.
        const long long written = stream.Written();
        EXPECT_TRUE(stream.Add("after\n"));
        ASSERT_TRUE(stream.Flush(kGuardMs));
        EXPECT_EQ(stream.Written(), written + 1);
        EXPECT_EQ(stream.Dropped(), dropped);
    }
    pipe.CloseWrite();
    reader.join();

    ASSERT_EQ(got.substr(0, filler.size()), filler);
    EXPECT_EQ(CheckLinesOrCounted(got.substr(filler.size()), kLines, "after\n"), dropped);
}

TEST(CDiagStream, TextLargerThanTheQueueIsDroppedAndCounted) {
    CPipe pipe;
    ASSERT_GE(pipe.Read(), 0);
    std::string got;
    std::thread reader([&] { got = pipe.ReadToEnd(); });
    {
        CDiagStream stream(pipe.Write(), 16);
        EXPECT_FALSE(stream.Add(std::string(16, 'x') + "\n"));
        EXPECT_TRUE(stream.Add("ok\n"));
        ASSERT_TRUE(stream.Flush(kGuardMs));
        EXPECT_EQ(stream.Dropped(), 1);
    }
    pipe.CloseWrite();
    reader.join();
    EXPECT_EQ(got, "(1 diagnostic lines dropped)\nok\n");
}

// The reader has gone. With SIGPIPE at its default action a write that raised it would
// end this test program; instead every line is refused, counted, and Add keeps returning.
TEST(CDiagStream, ReaderGoneNeitherKillsNorHolds) {
    struct sigaction previous {};
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &byDefault, &previous);

    CPipe pipe;
    ASSERT_GE(pipe.Read(), 0);
    pipe.CloseRead();
    constexpr int kLines = 100;
    {
        CDiagStream stream(pipe.Write(), 64 * 1024);
        for (int i = 0; i < kLines; ++i) EXPECT_TRUE(stream.Add(NumberedLine(i)));
        EXPECT_TRUE(stream.Flush(kGuardMs));
        EXPECT_EQ(stream.Dropped(), kLines);
        EXPECT_EQ(stream.Written(), 0);
    }
    sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
