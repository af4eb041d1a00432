#include "platform/application.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

void Count(void* arg) {
    ++*static_cast<int*>(arg);
}

// Runs the event loop until *pCount reaches want; the deadline only stops a hung test.
void ProcessUntil(const int* pCount, int want) {
    const QDeadlineTimer watchdog(10000);
    while (*pCount < want && !watchdog.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

TEST(Application, PostRunsOnTheEventLoopNotBefore) {
    int calls = 0;
    CApplication::Post(Count, &calls);
    EXPECT_EQ(calls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(Application, PostAfterRunsOnTheEventLoopOnceItsTimeHasPassed) {
    // Static: the call an hour away outlives the test.
    static int inAnHour = 0;
    CApplication::PostAfter(3600 * 1000, Count, &inAnHour);
    int soon = 0;
    CApplication::PostAfter(20, Count, &soon);
    EXPECT_EQ(soon, 0);
    ProcessUntil(&soon, 1);
    EXPECT_EQ(soon, 1);
    EXPECT_EQ(inAnHour, 0);
}

TEST(Application, TerminationSignalsReachTheWindowThread) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        // Static: the handler stays installed after the test.
        static int calls;
        calls = 0;
        CApplication::OnTerminationSignal(Count, &calls);
        ASSERT_EQ(raise(signal), 0);
        // The handler itself only wakes the loop; the call comes from the loop.
        EXPECT_EQ(calls, 0);
        ProcessUntil(&calls, 1);
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace
