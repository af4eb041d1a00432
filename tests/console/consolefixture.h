// The console's dialog, built offscreen without showing it; ticks are driven by calling
// the timer handler, each after the links that are ready have been served, as the event
// loop does. As the window's timer does, a tick that the dialog says is idle is passed
// over, counted but not run, so every test also checks that such a tick had nothing to
// do. The dialog's clock is the test's: it moves 25 ms a tick (and when the test
// moves it), so silence limits, connect bounds and reconnect waits run on ticks, not on
// the machine's pace. Each test runs in a fresh folder (the raw log lands there) whose
// COM<N> entries are the only serial devices the console can open.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "comm/serialport.h"
#include "console/tarveldlg.h"
#include "platform/application.h"
#include "tests/capture.h"
#include "tests/console/loopback.h"

// A link button's colours, which the button keeps to itself: the using-declarations
// name the base's members, so the member pointers apply to any CClrButton.
struct CClrButtonColours : CClrButton {
    using CClrButton::m_clrBack;
    using CClrButton::m_clrText;
};
inline COLORREF BackOf(const CClrButton& button) {
    return button.*(&CClrButtonColours::m_clrBack);
}
inline COLORREF TextOf(const CClrButton& button) {
    return button.*(&CClrButtonColours::m_clrText);
}

class ConsoleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char arg0[] = "tarvel_test";
        static char* argv[] = {arg0, nullptr};
        // Lives until the process ends, as the console's own application does.
        static CApplication* s_pApp = new CApplication(argc, argv, true);
        (void)s_pApp;
    }

    void SetUp() override {
        char pattern[] = "/tmp/tarvel-console-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_previousDir = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        CSerialPort::SetDeviceDirectory(m_dir.string());
        CtarvelDlg::s_tickCount = 0;
        m_address = testpeer::UniqueLoopbackAddress();
        m_settings.resonIp = m_address;
        m_settings.rockIp = m_address;
        m_settings.threeDatDepthIp = m_address;
        m_settings.depthHost = m_address;
        m_settings.ctdHost = m_address;
    }

    void TearDown() override {
        m_pDlg.reset();
        std::filesystem::current_path(m_previousDir);
        std::filesystem::remove_all(m_dir);
    }

    CtarvelDlg& Dialog() {
        if (!m_pDlg) {
            m_pDlg = std::make_unique<CtarvelDlg>(m_settings);
            m_pDlg->SetClock(TestNow);
            m_pDlg->Create();
            // Only the test ticks: the window's own timer would add ticks whenever the
            // test lets the event loop run.
            m_pDlg->KillTimer(1);
            m_idleTicks = 0;
        }
        return *m_pDlg;
    }

    void Tick(int count) {
        for (int i = 0; i < count; ++i) {
            CApplication::ProcessEvents(0);
            // What was served, or what the test did, may have given the coming ticks work.
            m_idleTicks = std::min(m_idleTicks, Dialog().IdleTicksAhead(1));
            s_now += std::chrono::milliseconds(25);
            if (m_idleTicks > 0) {
                --m_idleTicks;
                Dialog().OnTicksPassedOver(1, 1);
                continue;
            }
            Dialog().OnTimer(1);
            m_idleTicks = Dialog().IdleTicksAhead(1);
        }
    }

    // Moves the dialog's clock without a tick.
    static void AdvanceClock(std::chrono::milliseconds by) { s_now += by; }
    static CLinkHealth::Clock::time_point TestNow() { return s_now; }

    // Types `text` into the editable field of a port list.
    void SetPortList(int id, const std::string& text) {
        CComboBox list;
        list.Bind(Dialog(), id);
        list.SetText(text);
    }

    // Starts far from the clock's epoch, as a steady clock does.
    static inline CLinkHealth::Clock::time_point s_now =
        CLinkHealth::Clock::time_point(std::chrono::hours(1000));

    std::filesystem::path m_dir;
    std::filesystem::path m_previousDir;
    std::string m_address;
    ConsoleSettings m_settings;
    std::unique_ptr<CtarvelDlg> m_pDlg;
    int m_idleTicks = 0;  // coming ticks the dialog said are idle
};
