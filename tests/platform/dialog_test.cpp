#include <gtest/gtest.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>

#include "platform/application.h"
#include "tests/platform/testdialog.h"

namespace {

TEST(Dialog, WindowFollowsItsTemplate) {
    CRecordingDialog dlg;
    dlg.Create();
    QDialog* pWindow = dlg.Window();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->windowTitle(), "platform test");
    // At first as large as the screen leaves room for, a frame around it.
    const QSize size = pWindow->size();
    const QSize screen = pWindow->screen()->availableSize();
    EXPECT_LT(size.width(), screen.width());
    EXPECT_GT(size.width(), screen.width() - 20);
    EXPECT_LT(size.height(), screen.height());
    EXPECT_GT(size.height(), screen.height() - 60);
    EXPECT_GT(pWindow->maximumWidth(), size.width()) << "the operator can widen the window";
    EXPECT_GT(pWindow->maximumHeight(), size.height()) << "the operator can heighten the window";
    const Qt::WindowFlags flags = pWindow->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    // The window library adds the system menu that a maximise button needs.
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(pWindow->parentWidget(), nullptr);  // a top-level window of its own

    EXPECT_FALSE(pWindow->isVisible()) << "Create shows nothing";
    EXPECT_EQ(dlg.GetDlgItem(999), nullptr);
}

// Ways to end the dialog without OK: each must go through OnCancel, once.
TEST(Dialog, EveryWayOutButOkRunsOnCancel) {
    struct Row {
        const char* name;
        std::function<void(CDialog&)> act;
    };
    const Row rows[] = {
        {"escape", [](CDialog& dlg) { QTest::keyClick(dlg.Window(), Qt::Key_Escape); }},
        {"cancel button",
         [](CDialog& dlg) { static_cast<QPushButton*>(dlg.GetDlgItem(kIdCancel))->click(); }},
        {"window closed", [](CDialog& dlg) { dlg.Window()->close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            CRecordingDialog dlg;
            ShowActive(dlg);
            row.act(dlg);
            EXPECT_EQ(dlg.m_cancels, 1);
            EXPECT_EQ(dlg.m_oks, 0);
            EXPECT_FALSE(dlg.Window()->isVisible());
        }
        {
            // A handler that declines keeps the window.
            CRecordingDialog dlg;
            dlg.m_bRefuseCancel = true;
            ShowActive(dlg);
            row.act(dlg);
            EXPECT_EQ(dlg.m_cancels, 1);
            EXPECT_TRUE(dlg.Window()->isVisible());
        }
    }
}

TEST(Dialog, EnterPressesOkUnlessAnotherButtonHasTheFocus) {
    struct Row {
        const char* name;
        int focusId;
        std::vector<int> commands;
    };
    const Row rows[] = {
        {"focus in an edit field", kIdEdit, {kIdOk}},
        {"focus on a check box", kIdCheck, {kIdOk}},
        {"focus on another button", kIdPlain, {kIdPlain}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRecordingDialog dlg;
        ShowActive(dlg);
        QWidget* pFocus = dlg.GetDlgItem(row.focusId);
        pFocus->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(pFocus->hasFocus());
        QTest::keyClick(pFocus, Qt::Key_Return);
        EXPECT_EQ(dlg.m_commands, row.commands);
        EXPECT_EQ(dlg.m_oks, row.commands == std::vector<int>{kIdOk} ? 1 : 0);
    }
}

TEST(Dialog, DoModalReturnsTheCodeGivenToEndDialog) {
    CRecordingDialog dlg;
    CApplication::Post([](void* p) { static_cast<CDialog*>(p)->EndDialog(7); }, &dlg);
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_FALSE(dlg.Window()->isVisible());
}

class CEndsAtOnce : public CDialog {
public:
    CEndsAtOnce() : CDialog(TestTemplate()) {}

protected:
    bool OnInitDialog() override {
        EndDialog(3);
        return true;
    }
};

TEST(Dialog, EndDialogDuringInitialisationEndsDoModalAtOnce) {
    CEndsAtOnce dlg;
    EXPECT_EQ(dlg.DoModal(), 3);
    EXPECT_FALSE(dlg.Window()->isVisible());
}

// Runs the event loop from inside a handler for several timer periods, as a careless
// handler might (a message box, a wait that pumps events).
void SpinEvents(int periodMs) {
    QElapsedTimer spin;
    spin.start();
    while (spin.elapsed() < 6 * periodMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, periodMs);
    }
}

// Two timers; the first tick of timer 1 and a click of the plain button both spin events.
class CTickDialog : public CDialog {
public:
    static constexpr int kPeriodMs = 5;
    CTickDialog() : CDialog(TestTemplate()) {}

    int m_ticks[3] = {};
    int m_depth = 0;
    int m_maxDepth = 0;
    int m_ticksInCommand = 0;

protected:
    bool OnInitDialog() override {
        SetTimer(1, kPeriodMs);
        SetTimer(2, kPeriodMs);
        return true;
    }
    void OnTimer(int id) override {
        ASSERT_TRUE(id == 1 || id == 2) << id;
        ++m_ticks[id];
        m_maxDepth = std::max(m_maxDepth, ++m_depth);
        if (id == 1 && m_ticks[1] == 1) {
            SpinEvents(kPeriodMs);
        }
        --m_depth;
    }
    void OnCommand(int id) override {
        const int before = m_ticks[1] + m_ticks[2];
        SpinEvents(kPeriodMs);
        m_ticksInCommand += m_ticks[1] + m_ticks[2] - before;
        CDialog::OnCommand(id);
    }
};

// Runs the event loop until both timers ticked `want` times; the deadline only stops a
// hung test.
void RunUntilTicks(const CTickDialog& dlg, int want) {
    const QDeadlineTimer watchdog(10000);
    while ((dlg.m_ticks[1] < want || dlg.m_ticks[2] < want) && !watchdog.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

TEST(Dialog, TimerTicksNeverNestInsideAnotherHandler) {
    CTickDialog dlg;
    dlg.Create();
    RunUntilTicks(dlg, 3);
    EXPECT_GE(dlg.m_ticks[1], 3);
    EXPECT_GE(dlg.m_ticks[2], 3);
    EXPECT_EQ(dlg.m_maxDepth, 1) << "OnTimer ran inside OnTimer";

    static_cast<QPushButton*>(dlg.GetDlgItem(kIdPlain))->click();
    EXPECT_EQ(dlg.m_ticksInCommand, 0) << "OnTimer ran inside a button handler";
    // Ticks resume afterwards.
    RunUntilTicks(dlg, dlg.m_ticks[1] + 1);

    dlg.KillTimer(1);
    dlg.KillTimer(2);
    const int ticks = dlg.m_ticks[1] + dlg.m_ticks[2];
    QTest::qWait(4 * CTickDialog::kPeriodMs);
    EXPECT_EQ(dlg.m_ticks[1] + dlg.m_ticks[2], ticks) << "ticks after KillTimer";
}

// A dialog that says the three ticks after each of its timer's ticks are idle (or as many
// as m_idleAhead says).
class CIdleTickDialog : public CDialog {
public:
    static constexpr int kPeriodMs = 5;
    CIdleTickDialog() : CDialog(TestTemplate()) {}

    int m_idleAhead = 3;
    int m_ticks = 0;
    int m_passedOver = 0;

    // Runs the event loop until the dialog has had `want` ticks; the deadline only stops
    // a hung test.
    void RunUntilTicks(int want) {
        const QDeadlineTimer watchdog(10000);
        while (m_ticks < want && !watchdog.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

protected:
    bool OnInitDialog() override {
        SetTimer(1, kPeriodMs);
        return true;
    }
    void OnTimer(int) override { ++m_ticks; }
    int IdleTicksAhead(int) override { return m_idleAhead; }
    void OnTicksPassedOver(int, int count) override { m_passedOver += count; }
};

TEST(Dialog, IdleTicksAreCountedButNotWokenFor) {
    CIdleTickDialog dlg;
    dlg.Create();
    dlg.RunUntilTicks(4);
    ASSERT_GE(dlg.m_ticks, 4);
    // The first tick came before the dialog was asked; three idle ones before each other.
    EXPECT_EQ(dlg.m_passedOver, 3 * (dlg.m_ticks - 1));

    // A wait of some fifty seconds, which the dialog ends when it finds work.
    dlg.m_idleAhead = 10000;
    dlg.RunUntilTicks(dlg.m_ticks + 1);
    const int ticks = dlg.m_ticks;
    dlg.m_idleAhead = 0;
    dlg.RecheckTimer(1);
    dlg.RunUntilTicks(ticks + 1);
    EXPECT_GT(dlg.m_ticks, ticks) << "the wait went on after the recheck";
    dlg.KillTimer(1);
}

TEST(Dialog, ScreenshotIsAPngOfTheWholeWindow) {
    CRecordingDialog dlg;
    dlg.Create();
    ASSERT_TRUE(dlg.SetDlgItemColours(kIdDrawn, 0xFFFFFF, 0x0000FF));  // blue, to be found
    const std::string path = "screenshot.png";
    unlink(path.c_str());
    ASSERT_TRUE(dlg.SaveScreenshot(path));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
    EXPECT_EQ(image.size(), dlg.Window()->size());
    const CRect rc = dlg.GetDlgItemRect(kIdDrawn);
    const QColor face = image.pixelColor(rc.left + 4, (rc.top + rc.bottom) / 2);
    EXPECT_GT(face.blue(), 200);
    EXPECT_LT(face.red(), 60);
    EXPECT_FALSE(dlg.SaveScreenshot("no-such-folder/screenshot.png"));
}

// A hidden window (a headless console's, always) keeps the texts of its labels and
// display fields without laying them out; they reach the controls when the window is
// drawn or shown, and once it is shown a text reaches its control at once.
TEST(Dialog, HiddenWindowKeepsTextsUntilDrawnOrShown) {
    CRecordingDialog dlg;
    dlg.Create();
    auto shown = [&](int id) {
        if (auto* pEdit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)))
            return pEdit->text().toStdString();
        return qobject_cast<QLabel*>(dlg.GetDlgItem(id))->text().toStdString();
    };
    dlg.SetDlgItemText(kIdEdit, "12.5");
    dlg.SetDlgItemText(kIdLabel, "depth");
    EXPECT_EQ(dlg.GetDlgItemText(kIdEdit), "12.5");
    EXPECT_EQ(dlg.GetDlgItemText(kIdLabel), "depth");
    EXPECT_EQ(shown(kIdEdit), "") << "kept, not laid out";
    EXPECT_EQ(shown(kIdLabel), "Label");

    const std::string path = "kepttexts.png";
    ASSERT_TRUE(dlg.SaveScreenshot(path));
    unlink(path.c_str());
    EXPECT_EQ(shown(kIdEdit), "12.5") << "drawn";
    EXPECT_EQ(shown(kIdLabel), "depth");

    dlg.SetDlgItemText(kIdEdit, "13.0");
    EXPECT_EQ(shown(kIdEdit), "12.5");
    ShowActive(dlg);
    EXPECT_EQ(shown(kIdEdit), "13.0") << "shown";
    dlg.SetDlgItemText(kIdEdit, "13.5");
    EXPECT_EQ(shown(kIdEdit), "13.5") << "set at once while shown";
    EXPECT_EQ(dlg.GetDlgItemText(kIdEdit), "13.5");
}

}  // namespace

TEST(Dialog, ToolTipAndEnabledStateByControl) {
    CRecordingDialog dlg;
    dlg.Create();
    dlg.SetDlgItemToolTip(kIdDrawn, "link lost: connection reset");
    EXPECT_EQ(dlg.GetDlgItemToolTip(kIdDrawn), "link lost: connection reset");
    EXPECT_EQ(dlg.GetDlgItem(kIdDrawn)->toolTip().toStdString(), "link lost: connection reset");
    dlg.SetDlgItemToolTip(kIdDrawn, "");
    EXPECT_EQ(dlg.GetDlgItemToolTip(kIdDrawn), "");

    EXPECT_TRUE(dlg.IsDlgItemEnabled(kIdEdit));
    dlg.EnableDlgItem(kIdEdit, false);
    EXPECT_FALSE(dlg.IsDlgItemEnabled(kIdEdit));
    EXPECT_FALSE(dlg.GetDlgItem(kIdEdit)->isEnabled());
    dlg.EnableDlgItem(kIdEdit, true);
    EXPECT_TRUE(dlg.IsDlgItemEnabled(kIdEdit));

    // Unknown IDs are ignored and read as nothing.
    dlg.SetDlgItemToolTip(999, "x");
    dlg.EnableDlgItem(999, false);
    EXPECT_EQ(dlg.GetDlgItemToolTip(999), "");
    EXPECT_FALSE(dlg.IsDlgItemEnabled(999));
}
