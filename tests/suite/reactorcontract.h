// What the core relies on from any event loop (IReactor), as tests that run against each
// implementation. A harness type gives the reactor and three ways to run its loop:
//   IReactor& Reactor();
//   void ServeReady();     one pass: serves what is ready now, without waiting
//   void RunFor(int ms);   runs the loop for about `ms` milliseconds
// The tests count calls; no test asserts how long anything took. The waits in RunUntil
// only stop a hung test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comm/fd.h"
#include "suite/reactor.h"

struct SPipe {
    CFd read;
    CFd write;
};

inline SPipe MakePipe() {
    int fds[2] = {-1, -1};
    EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    return SPipe{CFd(fds[0]), CFd(fds[1])};
}

class CCountingSink : public ITickSink {
public:
    int IdleTicksAhead() override { return idleAhead; }
    void OnTick() override {
        ++ticks;
        if (onTick)
            onTick();
    }
    void OnTicksPassedOver(int count) override { passedOver += count; }

    int idleAhead = 0;  // what the sink says of the coming ticks
    int ticks = 0;
    int passedOver = 0;
    std::function<void()> onTick;  // run in each tick, after it is counted
};

template <class THarness>
class ReactorContract : public ::testing::Test {
protected:
    IReactor& Reactor() { return m_harness.Reactor(); }
    // Serves one pass at a time until done() holds; false if it never did.
    bool RunUntil(const std::function<bool()>& done) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > guard)
                return false;
            m_harness.ServeReady();
            if (!done())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void ServeReady() { m_harness.ServeReady(); }
    void RunFor(int ms) { m_harness.RunFor(ms); }

    THarness m_harness;
};

TYPED_TEST_SUITE_P(ReactorContract);

TYPED_TEST_P(ReactorContract, AWatchIsCalledWhileItsDescriptorStaysReady) {
    SPipe pipe = MakePipe();
    ASSERT_EQ(write(pipe.write.Get(), "abc", 3), 3);
    int calls = 0;
    std::string taken;
    // One byte a call: the watch must come back for the rest without new input.
    auto pWatch = this->Reactor().Watch(pipe.read.Get(), IReactor::EReadiness::Readable, [&] {
        ++calls;
        char c;
        if (read(pipe.read.Get(), &c, 1) == 1)
            taken += c;
    });
    ASSERT_TRUE(this->RunUntil([&] { return taken.size() == 3; }));
    EXPECT_EQ(taken, "abc");
    this->RunFor(50);
    EXPECT_EQ(calls, 3) << "an empty pipe is not ready";

    SPipe room = MakePipe();
    int writable = 0;
    auto pWriteWatch = this->Reactor().Watch(room.write.Get(), IReactor::EReadiness::Writable,
                                             [&] { ++writable; });
    ASSERT_TRUE(this->RunUntil([&] { return writable >= 2; })) << "a pipe with room stays writable";
}

TYPED_TEST_P(ReactorContract, AHangUpKeepsCallingUntilTheWatchDestroysItself) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    CFd mine(fds[0]);
    CFd(fds[1]).Reset();  // the peer hangs up at once
    int calls = 0;
    std::unique_ptr<IWatch> pWatch;
    pWatch = this->Reactor().Watch(mine.Get(), IReactor::EReadiness::Readable, [&] {
        if (++calls == 3)
            pWatch.reset();  // as a link does when it has seen the end
    });
    ASSERT_TRUE(this->RunUntil([&] { return calls == 3; }));
    this->RunFor(50);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(pWatch, nullptr);
}

TYPED_TEST_P(ReactorContract, AWatchDestroyedByAnotherIsNotCalledAgain) {
    // Both are ready in the same pass; whichever is called first destroys both.
    SPipe a = MakePipe();
    SPipe b = MakePipe();
    ASSERT_EQ(write(a.write.Get(), "x", 1), 1);
    ASSERT_EQ(write(b.write.Get(), "x", 1), 1);
    int calls = 0;
    std::unique_ptr<IWatch> pA;
    std::unique_ptr<IWatch> pB;
    const auto destroyBoth = [&] {
        ++calls;
        pA.reset();
        pB.reset();
    };
    pA = this->Reactor().Watch(a.read.Get(), IReactor::EReadiness::Readable, destroyBoth);
    pB = this->Reactor().Watch(b.read.Get(), IReactor::EReadiness::Readable, destroyBoth);
    ASSERT_TRUE(this->RunUntil([&] { return calls > 0; }));
    this->RunFor(50);
    EXPECT_EQ(calls, 1);
}

TYPED_TEST_P(ReactorContract, AWatchMayAddWatches) {
    // Enough of them that a loop keeping its watches in an array must grow it mid-pass.
    constexpr int kAdded = 40;
    SPipe pipe = MakePipe();
    ASSERT_EQ(write(pipe.write.Get(), "x", 1), 1);
    std::vector<int> calls(kAdded, 0);
    std::vector<std::unique_ptr<IWatch>> added;
    std::unique_ptr<IWatch> pFirst;
    pFirst = this->Reactor().Watch(pipe.read.Get(), IReactor::EReadiness::Readable, [&] {
        for (int i = 0; i < kAdded; ++i)
            added.push_back(this->Reactor().Watch(pipe.read.Get(), IReactor::EReadiness::Readable,
                                                  [&calls, i] { ++calls[i]; }));
        pFirst.reset();
    });
    ASSERT_TRUE(this->RunUntil([&] {
        for (int n : calls)
            if (n == 0)
                return false;
        return true;
    }));
    added.clear();
    const std::vector<int> callsWhenDestroyed = calls;
    this->RunFor(50);
    EXPECT_EQ(calls, callsWhenDestroyed);
}

TYPED_TEST_P(ReactorContract, IdleTicksArePassedOverAndCounted) {
    CCountingSink sink;
    sink.idleAhead = 3;
    this->Reactor().StartTicks(2, sink);
    ASSERT_TRUE(this->RunUntil([&] { return sink.ticks == 5; }));
    this->Reactor().StopTicks();
    // The first tick was due before any was planned idle; every later one after three.
    EXPECT_EQ(sink.passedOver, 3 * (sink.ticks - 1));
    this->RunFor(30);
    EXPECT_EQ(sink.ticks, 5) << "no tick after StopTicks";
}

TYPED_TEST_P(ReactorContract, RecheckCutsALongWaitShort) {
    CCountingSink sink;
    sink.idleAhead = 1000000;  // hours of idle ticks after the first
    this->Reactor().StartTicks(5, sink);
    ASSERT_TRUE(this->RunUntil([&] { return sink.ticks == 1; }));
    this->Reactor().RecheckTicks();  // still idle: the wait stays
    this->RunFor(50);
    EXPECT_EQ(sink.ticks, 1);
    sink.idleAhead = 0;
    this->Reactor().RecheckTicks();
    ASSERT_TRUE(this->RunUntil([&] { return sink.ticks == 2; }));
    EXPECT_LT(sink.passedOver, 1000000) << "only the idle ticks whose time came";
}

TYPED_TEST_P(ReactorContract, ALateTickMakesUpNothing) {
    CCountingSink sink;
    // The first tick holds the loop for ten periods.
    sink.onTick = [&] {
        if (sink.ticks == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    this->Reactor().StartTicks(10, sink);
    ASSERT_TRUE(this->RunUntil([&] { return sink.ticks == 1; }));
    // The next tick is long overdue: one pass runs it once and counts no ticks passed over.
    this->ServeReady();
    EXPECT_EQ(sink.ticks, 2);
    EXPECT_EQ(sink.passedOver, 0);
    this->Reactor().StopTicks();
}

TYPED_TEST_P(ReactorContract, TheSinkMayStopOrRestartTheTicksInATick) {
    CCountingSink first;
    CCountingSink second;
    first.onTick = [&] { this->Reactor().StartTicks(2, second); };
    second.onTick = [&] {
        if (second.ticks == 3)
            this->Reactor().StopTicks();
    };
    this->Reactor().StartTicks(2, first);
    ASSERT_TRUE(this->RunUntil([&] { return second.ticks == 3; }));
    this->RunFor(30);
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 3);
}

REGISTER_TYPED_TEST_SUITE_P(ReactorContract, AWatchIsCalledWhileItsDescriptorStaysReady,
                            AHangUpKeepsCallingUntilTheWatchDestroysItself,
                            AWatchDestroyedByAnotherIsNotCalledAgain, AWatchMayAddWatches,
                            IdleTicksArePassedOverAndCounted, RecheckCutsALongWaitShort,
                            ALateTickMakesUpNothing, TheSinkMayStopOrRestartTheTicksInATick);
