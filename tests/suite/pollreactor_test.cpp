// The plain poll loop: the event loop's contract (reactorcontract.h), and what only this
// loop does: Run and RunFor ending at Quit, termination signals turned into a call on the
// loop, and a descriptor closed under its watch.
#include "suite/pollreactor.h"

#include <gtest/gtest.h>
#include <signal.h>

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

TEST(PollReactor, ADescriptorClosedUnderItsWatchStopsTheWatchAndIsSaid) {
    CPollReactor reactor;
    SPipe pipe = MakePipe();
    const int fd = pipe.read.Get();
    int calls = 0;
    auto pWatch = reactor.Watch(fd, IReactor::EReadiness::Readable, [&] { ++calls; });
    testing::internal::CaptureStderr();  // first: its file must not take the closed number
    pipe.read.Reset();                   // the owner's fault: the watch outlives the descriptor
    reactor.ServeReady();
    reactor.ServeReady();
    const std::string said = TakeCapturedStderr();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(said, "tarvel: descriptor " + std::to_string(fd) +
                        " was closed while watched; its watch is stopped\n");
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
