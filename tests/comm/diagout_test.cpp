// The process-wide diagnostic output on the real standard output and error. Each case runs
// in a child whose descriptors 1 and 2 are pipes of the test's choosing, so that the
// child's streams are its own and a child that is held or killed shows in its status.
#include "comm/diagout.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/comm/numberedlines.h"

namespace {

// Only stops a broken test from hanging; nothing is timed.
constexpr int kGuardMs = 20000;

// Child exit codes.
constexpr int kChildOk = 0;
constexpr int kChildErrnoChanged = 3;
constexpr int kChildNotFlushed = 4;
constexpr int kChildCountWrong = 5;

bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, kGuardMs) == 1;
}

// Reads until the write end is closed or the guard runs out.
std::string ReadToEnd(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while (WaitReadable(fd) && (n = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    return text;
}

// A forked child that runs `body` with standard output and error on two pipes and exits
// with its result; the parent holds the read ends.
class CChild {
public:
    template <typename Body>
    explicit CChild(Body body) {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            std::abort();
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            close(err[0]);
            close(err[1]);
            _exit(body());
        }
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }
    ~CChild() {
        if (m_pid > 0 && !m_bReaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        CloseOut();
        close(m_err);
    }
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;

    int Out() const { return m_out; }
    int Err() const { return m_err; }
    void CloseOut() {
        if (m_out >= 0)
            close(m_out);
        m_out = -1;
    }
    // The exit code, or -signal when a signal ended the child.
    int Wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_bReaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
    bool m_bReaped = false;
    int m_out = -1;
    int m_err = -1;
};

TEST(DiagOut, LinesReachTheirStreamsExactlyAndErrnoIsKept) {
    CChild child([] {
        // errno holds something else: the line says the error number it is given.
        errno = EINTR;
        DiagOut("SS: Error, attach to IP address and port failed (errno=%d).\n", 111);
        DiagErr("tarvel: %s\n", "to standard error");
        DiagPerror("SS", ECONNREFUSED);
        DiagOut("SS: Attach failed to client stream!\n");
        DiagPerror("", ECONNREFUSED);
        DiagPerror(nullptr, ECONNREFUSED);
        if (errno != EINTR)
            return kChildErrnoChanged;
        return DiagFlush(kGuardMs) ? kChildOk : kChildNotFlushed;
    });
    const std::string out = ReadToEnd(child.Out());
    const std::string err = ReadToEnd(child.Err());
    EXPECT_EQ(child.Wait(), kChildOk);
    EXPECT_EQ(out,
              "SS: Error, attach to IP address and port failed (errno=111).\n"
              "SS: Attach failed to client stream!\n");
    const std::string reason = std::strerror(ECONNREFUSED);
    EXPECT_EQ(err,
              "tarvel: to standard error\nSS: " + reason + "\n" + reason + "\n" + reason + "\n");
}

// Nobody reads standard output while the child prints far more than the pipe holds: the
// calls return (the child reports back through a second pipe), lines drop, and once the
// test drains the pipe every line has come out or been counted.
TEST(DiagOut, UndrainedStandardOutputNeverHoldsTheCaller) {
    int sync[2];
    ASSERT_EQ(pipe(sync), 0);
    constexpr int kLines = 20000;
    CChild child([&] {
        close(sync[0]);
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 4096);
        for (int i = 0; i < kLines; ++i) DiagOut("line %05d\n", i);
        const long long dropped = DiagDroppedLines();
        if (write(sync[1], &dropped, sizeof dropped) != sizeof dropped)
            return kChildCountWrong;
        close(sync[1]);
        return DiagFlush(kGuardMs) ? kChildOk : kChildNotFlushed;
    });
    close(sync[1]);
    long long dropped = -1;
    ASSERT_TRUE(WaitReadable(sync[0])) << "the calls held the child";
    ASSERT_EQ(read(sync[0], &dropped, sizeof dropped), static_cast<ssize_t>(sizeof dropped));
    close(sync[0]);
    EXPECT_GT(dropped, 0);

    const std::string out = ReadToEnd(child.Out());
    EXPECT_EQ(child.Wait(), kChildOk);
    EXPECT_EQ(CheckLinesOrCounted(out, kLines, ""), dropped);
}

// The reader of standard output has gone and SIGPIPE is at its default action: printing
// neither kills the child nor holds it, and every line counts as dropped.
TEST(DiagOut, StandardOutputWhoseReaderHasGone) {
    int sync[2];
    ASSERT_EQ(pipe(sync), 0);
    constexpr int kLines = 100;
    CChild child([&] {
        close(sync[1]);
        signal(SIGPIPE, SIG_DFL);
        char byte;
        if (read(sync[0], &byte, 1) != 0)  // end of file: the reader has gone
            return kChildCountWrong;
        for (int i = 0; i < kLines; ++i) DiagOut("SS: Attach failed to client stream!\n");
        if (!DiagFlush(kGuardMs))
            return kChildNotFlushed;
        return DiagDroppedLines() == kLines ? kChildOk : kChildCountWrong;
    });
    close(sync[0]);
    child.CloseOut();
    close(sync[1]);
    EXPECT_EQ(child.Wait(), kChildOk);
}

}  // namespace
