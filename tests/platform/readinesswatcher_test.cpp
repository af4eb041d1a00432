/*
 * Checks that a readiness watcher calls its handler from the Qt event loop while a pipe end is
 * ready, and stops once drained or destroyed; a last test covers the modal loop of a headless
 * dialog. Tests run the loop with ProcessUntil to reach a condition, then often for another 50 ms
 * to show that no further call comes.
 */
#include "platform/readinesswatcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <memory>

#include "platform/application.h"
#include "platform/dialog.h"
#include "tests/platform/testdialog.h"

namespace {

// Owns both pipe ends. A value of -1 marks an end that is not open, so CloseRead() can be followed
// by the destructor without closing the same number twice.
class CPipe {
public:
    CPipe() { EXPECT_EQ(pipe2(m_fds, O_NONBLOCK | O_CLOEXEC), 0); }
    ~CPipe() {
        CloseRead();
        if (m_fds[1] >= 0)
            close(m_fds[1]);
    }
    int ReadEnd() const { return m_fds[0]; }
    int WriteEnd() const { return m_fds[1]; }
    void CloseRead() {
        if (m_fds[0] >= 0)
            close(m_fds[0]);
        m_fds[0] = -1;
    }

private:
    int m_fds[2] = {-1, -1};
};

// Runs the event loop until `done()` holds; the deadline only stops a hung test.
template <class Fn>
void ProcessUntil(Fn done) {
    // Running out of time is not reported here; the caller's own expectation after the loop fails
    // instead.
    const QDeadlineTimer watchdog(10000);
    while (!done() && !watchdog.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

TEST(ReadinessWatcher, CallsWhileBytesAreLeftThenStopsWhenDrained) {
    CPipe pipe;
    ASSERT_EQ(write(pipe.WriteEnd(), "abc", 3), 3);
    int calls = 0;
    std::string taken;
    // Takes one byte a call: the watch must come back for the rest without new input.
    CReadinessWatcher watcher(pipe.ReadEnd(), CReadinessWatcher::kReadable, [&] {
        ++calls;
        char c;
        if (read(pipe.ReadEnd(), &c, 1) == 1)
            taken += c;
    });
    ProcessUntil([&] { return taken.size() == 3; });
    EXPECT_EQ(taken, "abc");
    // Compared with a snapshot rather than with 3, so only calls made after the pipe was drained
    // count.
    const int callsWhenDrained = calls;
    CApplication::ProcessEvents(50);
    EXPECT_EQ(calls, callsWhenDrained) << "an empty descriptor is not ready";
}

TEST(ReadinessWatcher, NothingIsCalledBeforeTheEventLoopRunsOrAfterDestruction) {
    CPipe pipe;
    int calls = 0;
    auto pWatcher = std::make_unique<CReadinessWatcher>(
        pipe.ReadEnd(), CReadinessWatcher::kReadable, [&] { ++calls; });
    // The pipe is readable from here on, yet no call may come, because the loop has not run and
    // the watcher is gone before it does.
    ASSERT_EQ(write(pipe.WriteEnd(), "x", 1), 1);
    EXPECT_EQ(calls, 0);
    pWatcher.reset();
    CApplication::ProcessEvents(50);
    EXPECT_EQ(calls, 0);
}

TEST(ReadinessWatcher, TheHandlerMayDestroyItsOwnWatcher) {
    CPipe pipe;
    ASSERT_EQ(write(pipe.WriteEnd(), "x", 1), 1);
    int calls = 0;
    // Declared ahead of the watcher so that the handler can capture it by reference and reset it.
    std::unique_ptr<CReadinessWatcher> pWatcher;
    // As a link does when its device hangs up: stop watching from inside the handler.
    pWatcher =
        std::make_unique<CReadinessWatcher>(pipe.ReadEnd(), CReadinessWatcher::kReadable, [&] {
            ++calls;
            // Comes last in the handler, since the reset may destroy the closure as well. The byte
            // is never read, so the pipe stays readable and a watch still active would call again.
            pWatcher.reset();
        });
    ProcessUntil([&] { return calls > 0; });
    CApplication::ProcessEvents(50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pWatcher, nullptr);
}

TEST(ReadinessWatcher, WritableFiresWhileThereIsRoom) {
    CPipe pipe;
    int calls = 0;
    // An empty pipe has room at once, so nothing needs to be read or written first.
    CReadinessWatcher watcher(pipe.WriteEnd(), CReadinessWatcher::kWritable, [&] { ++calls; });
    ProcessUntil([&] { return calls > 0; });
    EXPECT_GT(calls, 0);
}

TEST(HeadlessDialog, RunsItsLoopWithoutShowingTheWindow) {
    CRecordingDialog dlg;
    // Starts as true so that the check fails if the posted probe never runs.
    bool bVisibleInLoop = true;
    // The posted function takes a single pointer, so this carries both. It lives on the stack,
    // which is enough because DoModal() returns only after the probe has ended the dialog.
    struct Probe {
        CRecordingDialog* pDlg;
        bool* pVisible;
    } probe{&dlg, &bVisibleInLoop};
    CApplication::Post(
        [](void* p) {
            auto* pProbe = static_cast<Probe*>(p);
            *pProbe->pVisible = pProbe->pDlg->Window()->isVisible();
            pProbe->pDlg->EndDialog(5);
        },
        &probe);
    ASSERT_TRUE(CApplication::IsHeadless());
    EXPECT_EQ(dlg.DoModal(), 5);
    EXPECT_FALSE(bVisibleInLoop);
}

}  // namespace
