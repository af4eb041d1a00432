// A Yes/No question over a dialog: answered through a callback, never in a loop of its
// own, so the dialog's timers keep ticking while it is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

#include "platform/application.h"
#include "tests/platform/testdialog.h"

namespace {

// Finds the box through its parent window; the result is null when no question is up.
QMessageBox* QuestionOf(CDialog& dlg) {
    return dlg.Window()->findChild<QMessageBox*>();
}

TEST(DialogQuestion, EachWayOfAnsweringReachesTheCallbackOnce) {
    struct Row {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool bYes;
    };
    const Row rows[] = {
        {"yes_clicked", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
        {"no_clicked", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, false},
        {"enter_takes_the_default_no",
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"closed", [](QMessageBox& box) { box.close(); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRecordingDialog dlg;
        ShowActive(dlg);
        // Keeping every answer, not just the last, lets one comparison check both the value and
        // that the callback ran once.
        std::vector<bool> answers;
        ASSERT_TRUE(dlg.AskYesNo("End the test?", [&](bool bYes) { answers.push_back(bYes); }));
        EXPECT_TRUE(dlg.IsAsking());
        EXPECT_EQ(dlg.GetQuestionText(), "End the test?");
        QMessageBox* pBox = QuestionOf(dlg);
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->windowModality(), Qt::WindowModal) << "blocks this window only";
        EXPECT_TRUE(pBox->isVisible());
        // With No as the default, a stray Enter does not count as consent.
        EXPECT_EQ(pBox->defaultButton(), pBox->button(QMessageBox::No));
        EXPECT_TRUE(answers.empty()) << "AskYesNo returned before any answer";

        // Each of these actions is handled before it returns, so the answer can be checked without
        // running the event loop.
        row.answer(*pBox);
        EXPECT_EQ(answers, std::vector<bool>{row.bYes});
        EXPECT_FALSE(dlg.IsAsking());
        EXPECT_EQ(dlg.GetQuestionText(), "");
        EXPECT_TRUE(dlg.Window()->isVisible()) << "answering alone ends nothing";
    }
}

TEST(DialogQuestion, ASecondQuestionIsRefusedWhileOneIsUp) {
    CRecordingDialog dlg;
    // The window is created but not shown; a question can be asked and answered over it all the
    // same.
    dlg.Create();
    int firstAnswers = 0;
    int secondAnswers = 0;
    ASSERT_TRUE(dlg.AskYesNo("first", [&](bool) { ++firstAnswers; }));
    // The refusal must leave the first question as it was: still one box, the first text, and the
    // second callback never run.
    EXPECT_FALSE(dlg.AskYesNo("second", [&](bool) { ++secondAnswers; }));
    EXPECT_EQ(dlg.Window()->findChildren<QMessageBox*>().size(), 1);
    EXPECT_EQ(dlg.GetQuestionText(), "first");
    dlg.AnswerQuestion(false);
    EXPECT_EQ(firstAnswers, 1);
    EXPECT_EQ(secondAnswers, 0);
    dlg.AnswerQuestion(true);  // none up: nothing happens
    EXPECT_EQ(firstAnswers, 1);
    // Once answered, a new question may be asked.
    EXPECT_TRUE(dlg.AskYesNo("third", [&](bool) { ++secondAnswers; }));
    dlg.AnswerQuestion(true);
    EXPECT_EQ(secondAnswers, 1);
}

TEST(DialogQuestion, NoWindowNoQuestion) {
    CRecordingDialog dlg;
    // Create has not been called, so there is no window to ask over and the call reports false.
    EXPECT_FALSE(dlg.AskYesNo("never shown", [](bool) {}));
    EXPECT_FALSE(dlg.IsAsking());
}

// A dialog whose timer counts ticks and notes whether a tick ever ran inside the answer.
class CTickingDialog : public CRecordingDialog {
public:
    int m_ticks = 0;
    // Raised by the test's callback for as long as it runs.
    bool m_bInAnswer = false;
    bool m_bTickInAnswer = false;

protected:
    bool OnInitDialog() override {
        SetTimer(1, 5);
        return true;
    }
    void OnTimer(int) override {
        ++m_ticks;
        // Latches: once a tick has fallen inside an answer, later ticks cannot clear it.
        m_bTickInAnswer = m_bTickInAnswer || m_bInAnswer;
    }
};

TEST(DialogQuestion, TicksGoOnWhileTheQuestionIsUp) {
    CTickingDialog dlg;
    ShowActive(dlg);
    ASSERT_TRUE(dlg.AskYesNo("keep going?", [&](bool) {
        dlg.m_bInAnswer = true;
        // The answer's own work must not let a tick in (it may run links, end the dialog).
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        dlg.m_bInAnswer = false;
    }));
    // Counted from here so that ticks from before the question do not help to reach the three
    // wanted.
    const int before = dlg.m_ticks;
    // The deadline only stops a hung test; the check after the loop then fails.
    const QDeadlineTimer watchdog(10000);
    while (dlg.m_ticks < before + 3 && !watchdog.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_GE(dlg.m_ticks, before + 3);
    EXPECT_TRUE(dlg.IsAsking());
    dlg.AnswerQuestion(true);
    EXPECT_FALSE(dlg.m_bTickInAnswer);
}

TEST(DialogQuestion, EndingTheDialogClosesTheQuestionUnanswered) {
    CRecordingDialog dlg;
    ShowActive(dlg);
    int answers = 0;
    ASSERT_TRUE(dlg.AskYesNo("end?", [&](bool) { ++answers; }));
    // A QPointer turns null when its object is destroyed, which makes the deletion visible below.
    QPointer<QMessageBox> pBox = QuestionOf(dlg);
    dlg.EndDialog(5);
    EXPECT_FALSE(dlg.IsAsking());
    QApplication::processEvents();
    // Processing events alone may leave deferred deletions waiting when no event loop is running,
    // so they are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pBox.isNull());
    // Closing the box by ending the dialog counts as neither Yes nor No, unlike closing the box
    // itself, which answers No.
    EXPECT_EQ(answers, 0);
}

// The usual use, inside the dialog's loop: No keeps the dialog running, Yes ends it.
TEST(DialogQuestion, YesEndsTheModalLoopAndNoDoesNot) {
    // Post passes a plain function and one void pointer, so the dialog and its answers travel
    // together in one object.
    struct Asker {
        CRecordingDialog dlg;
        std::vector<bool> answers;
        static void Ask(void* p) {
            auto* pAsker = static_cast<Asker*>(p);
            // The callback runs in a later step, after Ask has returned, so it captures the
            // pointer to the long-lived asker and no local of Ask.
            pAsker->dlg.AskYesNo("end?", [pAsker](bool bYes) {
                pAsker->answers.push_back(bYes);
                if (bYes)
                    pAsker->dlg.EndDialog(4);
            });
        }
        static void No(void* p) { static_cast<Asker*>(p)->dlg.AnswerQuestion(false); }
        static void Yes(void* p) { static_cast<Asker*>(p)->dlg.AnswerQuestion(true); }
    } asker;
    // The steps are queued before DoModal starts and run in this order inside its loop. The second
    // Ask can succeed only because No has settled the first question and left the dialog running.
    for (void (*step)(void*) : {Asker::Ask, Asker::No, Asker::Ask, Asker::Yes}) {
        CApplication::Post(step, &asker);
    }
    // The 4 comes from EndDialog in the Yes answer, which shows that a callback can end the loop
    // it runs in.
    EXPECT_EQ(asker.dlg.DoModal(), 4);
    EXPECT_EQ(asker.answers, (std::vector<bool>{false, true}));
}

}  // namespace
