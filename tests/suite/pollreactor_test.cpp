// The plain poll loop: the event loop's contract (reactorcontract.h), and what only this
// loop does: Run and RunFor ending at Quit, termination signals turned into a call on the
// loop, descriptors epoll will not watch or watches twice, and a descriptor closed under
// its watch.
#include "suite/pollreactor.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/capture.h"
#include "tests/suite/reactorcontract.h"

namespace {

class CPollHarness {
public:
    IReactor& Reactor() { return m_reactor; }
    void ServeReady() { m_reactor.ServeReady(); }
    void RunFor(int ms) { m_reactor.RunFor(ms); }

private:
    CPollReactor m_reactor;
};

INSTANTIATE_TYPED_TEST_SUITE_P(PollReactor, ReactorContract, CPollHarness);

TEST(PollReactor, RunAndRunForEndAtQuitWithItsCode) {
    CPollReactor reactor;
    EXPECT_EQ(reactor.RunFor(20), std::nullopt) << "nothing quit";

    SPipe pipe = MakePipe();
    ASSERT_EQ(write(pipe.write.Get(), "x", 1), 1);
    auto pWatch =
        reactor.Watch(pipe.read.Get(), IReactor::EReadiness::Readable, [&] { reactor.Quit(7); });
    EXPECT_EQ(reactor.Run(), 7);
    EXPECT_EQ(reactor.RunFor(10000), 7) << "the descriptor is still ready";
    pWatch.reset();

    reactor.Quit(3);  // before the loop runs, as a start-up that fails does
    EXPECT_EQ(reactor.Run(), 3);
    EXPECT_EQ(reactor.RunFor(20), std::nullopt) << "a quit is taken once";
}

int s_testHandlerCalls = 0;
void CountSignal(int) {
    ++s_testHandlerCalls;
}

TEST(PollReactor, ATerminationSignalIsACallOnTheLoopAndTheOldHandlerComesBack) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        struct sigaction before {};
        before.sa_handler = CountSignal;
        sigemptyset(&before.sa_mask);
        ASSERT_EQ(sigaction(sig, &before, nullptr), 0);
        s_testHandlerCalls = 0;
        {
            CPollReactor reactor;
            int calls = 0;
            ASSERT_EQ(reactor.OnTerminationSignal([&] {
                ++calls;
                reactor.Quit(sig);
            }),
                      0);
            ASSERT_EQ(raise(sig), 0);
            EXPECT_EQ(calls, 0) << "never called inside the signal handler";
            EXPECT_EQ(reactor.RunFor(10000), sig);
            EXPECT_EQ(calls, 1);
        }
        ASSERT_EQ(raise(sig), 0);
        EXPECT_EQ(s_testHandlerCalls, 1) << "the handler from before the reactor is back";
        signal(sig, SIG_DFL);
    }
}

// A socket closes itself when a send fails, before its link lets go of the watch. The
// closed descriptor is not served, and its number, taken by a new descriptor meanwhile,
// is watched and served as that one's, also after the old watch goes.
TEST(PollReactor, ADescriptorClosedUnderItsWatchIsNotCalledAndItsNumberMayBeWatchedAgain) {
    CPollReactor reactor;
    SPipe first = MakePipe();
    ASSERT_EQ(write(first.write.Get(), "x", 1), 1);  // ready as it is closed
    const int fd = first.read.Get();
    int oldCalls = 0;
    auto pOld = reactor.Watch(fd, IReactor::EReadiness::Readable, [&] { ++oldCalls; });
    testing::internal::CaptureStderr();  // first: its file must not take the closed number
    first.read.Reset();
    reactor.ServeReady();
    EXPECT_EQ(oldCalls, 0);

    SPipe second = MakePipe();
    if (second.read.Get() != fd) {  // as a rule it takes the lowest free number by itself
        ASSERT_EQ(dup3(second.read.Get(), fd, O_CLOEXEC), fd);
        second.read.Reset(fd);
    }
    ASSERT_EQ(write(second.write.Get(), "y", 1), 1);
    int newCalls = 0;
    auto pNew = reactor.Watch(fd, IReactor::EReadiness::Readable, [&] { ++newCalls; });
    reactor.ServeReady();
    EXPECT_EQ(newCalls, 1);
    pOld.reset();  // late: must not take the new descriptor out with it
    reactor.ServeReady();
    EXPECT_EQ(newCalls, 2);
    pNew.reset();
    EXPECT_EQ(TakeCapturedStderr(), "");
}

// One descriptor watched for reading and for writing, as a link connecting and then
// reading may be: each watch is called for its own readiness, and either may go first.
TEST(PollReactor, TwoWatchesOnOneDescriptorEachAnswerTheirOwnReadiness) {
    int fds[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    CFd ours(fds[0]);
    CFd peer(fds[1]);
    for (const bool bReaderGoesFirst : {true, false}) {
        SCOPED_TRACE(bReaderGoesFirst ? "the reader goes first" : "the writer goes first");
        CPollReactor reactor;
        int reads = 0;
        int writes = 0;
        auto pReader = reactor.Watch(ours.Get(), IReactor::EReadiness::Readable, [&] { ++reads; });
        auto pWriter = reactor.Watch(ours.Get(), IReactor::EReadiness::Writable, [&] { ++writes; });
        testing::internal::CaptureStderr();
        reactor.ServeReady();
        EXPECT_EQ(reads, 0) << "nothing to read yet";
        EXPECT_EQ(writes, 1);

        ASSERT_EQ(write(peer.Get(), "x", 1), 1);
        reactor.ServeReady();
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(writes, 2);

        (bReaderGoesFirst ? pReader : pWriter).reset();
        reactor.ServeReady();
        EXPECT_EQ(reads, bReaderGoesFirst ? 1 : 2);
        EXPECT_EQ(writes, bReaderGoesFirst ? 3 : 2);
        pReader.reset();
        pWriter.reset();
        reactor.ServeReady();
        EXPECT_EQ(TakeCapturedStderr(), "") << "both watches went in order";
        char byte = 0;
        ASSERT_EQ(read(ours.Get(), &byte, 1), 1);
    }
}

// poll(2) calls a regular file always ready; epoll will not watch one. A device named
// by mistake as a regular file is served as poll would serve it, without a wait; a
// number that is no open descriptor cannot be watched, and that is said.
TEST(PollReactor, ARegularFileIsAlwaysReadyAndAClosedNumberCannotBeWatched) {
    CPollReactor reactor;
    CFd file(open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file.IsValid());
    int calls = 0;
    auto pWatch = reactor.Watch(file.Get(), IReactor::EReadiness::Readable, [&] {
        if (++calls == 3)
            reactor.Quit(0);
    });
    EXPECT_EQ(reactor.RunFor(10000), 0) << "three passes, none of them waiting";
    pWatch.reset();

    SPipe pipe = MakePipe();
    const int closedNumber = pipe.read.Get();
    testing::internal::CaptureStderr();  // first: its file must not take the closed number
    pipe.read.Reset();
    auto pClosed = reactor.Watch(closedNumber, IReactor::EReadiness::Readable, [&] { ++calls; });
    reactor.ServeReady();
    pClosed.reset();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(TakeCapturedStderr(), "tarvel: descriptor " + std::to_string(closedNumber) +
                                        " cannot be watched: Bad file descriptor\n");
}

// The clock is read once as the wait ends: every handler of the pass and its tick get
// that time. A tick that falls due while the handlers run is not lost: the next pass
// serves it without waiting.
TEST(PollReactor, APassSharesOneTimeAndLosesNoTickThatFellDueDuringIt) {
    CPollReactor reactor;
    CCountingSink sink;
    reactor.StartTicks(5, sink);
    SPipe first = MakePipe();
    SPipe second = MakePipe();
    ASSERT_EQ(write(first.write.Get(), "x", 1), 1);
    ASSERT_EQ(write(second.write.Get(), "x", 1), 1);
    std::vector<CPollReactor::Clock::time_point> seen;
    std::vector<std::unique_ptr<IWatch>> watches;
    for (const SPipe* pPipe : {&first, &second}) {
        watches.push_back(reactor.Watch(pPipe->read.Get(), IReactor::EReadiness::Readable, [&] {
            seen.push_back(reactor.Now());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // past the tick
        }));
    }
    reactor.ServeReady();
    watches.clear();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_GT(reactor.Now(), seen[1]) << "outside a pass the time is the time now";
    reactor.ServeReady();
    EXPECT_EQ(sink.ticks, 1);
    reactor.StopTicks();
}

}  // namespace
