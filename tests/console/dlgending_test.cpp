// Ending the console: while a link is open every way out asks first, and the links go on
// being served while the question is up; with none open, or unattended, it ends at once
// with the exit codes it always had.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "console/controlids.h"
#include "tests/console/consolefixture.h"
#include "tests/platform/operatorinput.h"

namespace {

using testpeer::CPtyPort;

constexpr const char* kQuestion = "End the console? Every open link closes.";

int g_exitCode = -1;
void RecordExit(int code) {
    g_exitCode = code;
}

// One way out: what the operator does, and whether it ends as OK (exit code 1) or as
// Cancel (the dialog ends with 2, the program then with 0).
struct WayOut {
    const char* name;
    std::function<void(CtarvelDlg&)> act;
    bool bOk;
};

const WayOut kWaysOut[] = {
    {"ok_button", [](CtarvelDlg& dlg) { Click(dlg, kIdOk); }, true},
    {"enter_in_a_port_list",
     [](CtarvelDlg& dlg) { PressKey(dlg, kIdWinfrogPortList, EOperatorKey::Return); }, true},
    {"enter_on_a_check_box",
     [](CtarvelDlg& dlg) { PressKey(dlg, kIdGpsAidEnable, EOperatorKey::Return); }, true},
    {"cancel_button", [](CtarvelDlg& dlg) { Click(dlg, kIdCancel); }, false},
    {"escape_in_an_address_field",
     [](CtarvelDlg& dlg) { PressKey(dlg, kIdResonAddress, EOperatorKey::Escape); }, false},
    {"close_box", [](CtarvelDlg& dlg) { CloseWindow(dlg); }, false},
};

class EndingTest : public ConsoleTest {
protected:
    CtarvelDlg& ShownDialog() {
        CtarvelDlg& dlg = Dialog();
        dlg.SetExitFunction(RecordExit);
        g_exitCode = -1;
        ShowForOperator(dlg);
        return dlg;
    }
    // The dialog ended the way `way` ends it.
    void ExpectEnded(const CtarvelDlg& dlg, const WayOut& way) {
        EXPECT_FALSE(IsWindowShown(dlg));
        EXPECT_EQ(g_exitCode, way.bOk ? 1 : -1);
        EXPECT_FALSE(dlg.IsAsking());
    }
    std::string ReadStatus() const {
        std::ifstream in(m_settings.statusFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void ExpectRunning(const CtarvelDlg& dlg) {
        EXPECT_TRUE(IsWindowShown(dlg));
        EXPECT_EQ(g_exitCode, -1);
    }
};

TEST_F(EndingTest, WithALinkOpenEveryWayOutAsksFirst) {
    for (const WayOut& way : kWaysOut) {
        SCOPED_TRACE(way.name);
        CPtyPort navigator(m_dir, 1);
        EndConsole();
        CtarvelDlg& dlg = ShownDialog();
        dlg.OnBnClickedKearfottPort();
        ASSERT_EQ(BackOf(kIdKearfottPort), CLR_LINK_OPEN);

        way.act(dlg);
        ASSERT_TRUE(dlg.IsAsking());
        EXPECT_EQ(dlg.GetQuestionText(), kQuestion);
        ExpectRunning(dlg);

        // Asking again while the question is up stacks nothing: one No answers it all.
        way.act(dlg);
        dlg.AnswerQuestion(false);
        EXPECT_FALSE(dlg.IsAsking());
        ExpectRunning(dlg);
        EXPECT_EQ(BackOf(kIdKearfottPort), CLR_LINK_OPEN) << "No keeps every link";
        EXPECT_TRUE(Core().Navigator().IsMade()) << "No keeps every link";

        way.act(dlg);
        ASSERT_TRUE(dlg.IsAsking());
        dlg.AnswerQuestion(true);
        ExpectEnded(dlg, way);
    }
}

// The Reson, Rock and 3DatDepth links have no open flag; a ready socket counts as open.
TEST_F(EndingTest, AnOpenPeerLinkAsksToo) {
    CtarvelDlg& dlg = ShownDialog();
    dlg.OnBnClickedRockIp();
    ASSERT_EQ(BackOf(kIdRockIp), CLR_LINK_OPEN);
    PressKey(dlg, kIdRockAddress, EOperatorKey::Escape);
    EXPECT_TRUE(dlg.IsAsking());
    dlg.AnswerQuestion(true);
    ExpectEnded(dlg, kWaysOut[4]);
}

TEST_F(EndingTest, WithNoLinkOpenEveryWayOutEndsAtOnce) {
    for (const WayOut& way : kWaysOut) {
        SCOPED_TRACE(way.name);
        EndConsole();
        CtarvelDlg& dlg = ShownDialog();
        way.act(dlg);
        ExpectEnded(dlg, way);
    }
}

TEST_F(EndingTest, UnattendedRunsNeverAsk) {
    struct Row {
        const char* name;
        bool bHeadless;
        const char* screenshot;
    };
    const Row rows[] = {{"headless", true, ""}, {"screenshot", false, "shot.png"}};
    for (const Row& row : rows) {
        for (const WayOut& way : kWaysOut) {
            SCOPED_TRACE(std::string(row.name) + " " + way.name);
            m_settings.bHeadless = row.bHeadless;
            m_settings.screenshotPath = row.screenshot;
            EndConsole();
            CtarvelDlg& dlg = ShownDialog();
            dlg.OnBnClickedKearfottPort();
            way.act(dlg);
            ExpectEnded(dlg, way);
        }
    }
}

// Whichever way the console ends, the status file's last write says it has ended with
// every link closed: OK writes it before the process ends, the others as the core goes
// after the dialog.
TEST_F(EndingTest, EveryWayOutLeavesTheStatusFileEnded) {
    m_settings.bHeadless = true;  // ends without asking, the navigator's link open
    m_settings.statusFile = (m_dir / "status.json").string();
    for (const WayOut& way : kWaysOut) {
        SCOPED_TRACE(way.name);
        CPtyPort navigator(m_dir, 1);
        EndConsole();
        std::filesystem::remove(m_settings.statusFile);
        CtarvelDlg& dlg = ShownDialog();
        dlg.OnBnClickedKearfottPort();
        Tick(1);
        ASSERT_NE(ReadStatus().find("\"kearfott\": {\"state\": \"live\""), std::string::npos)
            << ReadStatus();
        way.act(dlg);
        ExpectEnded(dlg, way);
        EndConsole();
        const std::string last = ReadStatus();
        EXPECT_NE(last.find("\"ended\": true"), std::string::npos) << last;
        EXPECT_NE(last.find("\"kearfott\": {\"state\": \"closed\""), std::string::npos) << last;
        EXPECT_EQ(last.find("\"live\""), std::string::npos) << last;
    }
}

// The question has no loop of its own: the 25 ms timer runs on and the navigator gets
// its operational input message while the operator makes up their mind.
TEST_F(EndingTest, TheLinksAreServedWhileTheQuestionIsUp) {
    CPtyPort navigator(m_dir, 1);
    CtarvelDlg& dlg = ShownDialog();
    Core()
        .Start();  // the core's own ticks on the window's loop, which the fixture drives elsewhere
    dlg.OnBnClickedKearfottPort();
    Click(dlg, kIdCancel);
    ASSERT_TRUE(dlg.IsAsking());
    navigator.Drain();
    std::vector<uint8_t> frame;
    // The guard only stops a broken test; the message comes within a second.
    for (int guard = 0; guard < 500 && frame.size() < 25; ++guard) {
        CApplication::ProcessEvents(20);
        const std::vector<uint8_t> more = navigator.Drain();
        frame.insert(frame.end(), more.begin(), more.end());
    }
    ASSERT_GE(frame.size(), 25u) << "no operational input message while the question was up";
    EXPECT_EQ(frame[0], 0xAA);
    EXPECT_EQ(frame[1], 4);
    EXPECT_TRUE(dlg.IsAsking());
    dlg.AnswerQuestion(false);
    ExpectRunning(dlg);
}

}  // namespace
