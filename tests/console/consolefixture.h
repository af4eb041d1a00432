// The console's window under test: the core on the toolkit's loop (CQtReactor) and its
// dialog, built offscreen without showing it. The core's ticks are driven by the test,
// each after CApplication::ProcessEvents(0) has served the links that are ready, as the
// event loop does; a tick that the core says is idle is passed over, counted but not run,
// so every test also checks that such a tick had nothing to do. The core's clock is the
// test's: it moves 25 ms a tick (and when the test moves it), so silence limits, connect
// bounds and reconnect waits run on ticks, not on the machine's pace. Each test runs in a
// fresh folder (the raw log lands there) whose COM<N> entries are the only serial devices
// the console can open.
//
// The dialog is read only through its window, as the operator reads it: its fields' texts
// and tool tips, its lists bound by ID, the colours its buttons are drawn in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "comm/serialport.h"
#include "console/clrbutton.h"
#include "console/tarveldlg.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/qtreactor.h"
#include "suite/consolecore.h"
#include "tests/capture.h"
#include "tests/suite/scratchsite.h"
#include "tests/console/loopback.h"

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
        m_pSite = std::make_unique<CScratchSite>("tarvel-console", m_settings);
        m_dir = m_pSite->dir;
        m_address = m_pSite->address;
    }

    void TearDown() override {
        EndConsole();
        m_pSite.reset();
    }

    // The dialog over its core, made on first use with the settings as the test left them.
    CtarvelDlg& Dialog() {
        if (!m_pDlg) {
            m_pReactor = std::make_unique<CQtReactor>();
            m_pCore = std::make_unique<CConsoleCore>(m_settings, *m_pReactor);
            m_pCore->SetClock(TestNow);
            m_pDlg = std::make_unique<CtarvelDlg>(m_settings, *m_pCore);
            m_pDlg->Create();
            m_idleTicks = 0;
        }
        return *m_pDlg;
    }
    // The core the dialog shows, for what the window cannot show (what was sent, what the
    // end released).
    CConsoleCore& Core() {
        Dialog();
        return *m_pCore;
    }
    // The dialog goes, then its core, which writes the status file's last write and closes
    // every link, as a console run ends.
    void EndConsole() {
        m_pDlg.reset();
        m_pCore.reset();
        m_pReactor.reset();
    }

    void Tick(int count) {
        for (int i = 0; i < count; ++i) {
            CApplication::ProcessEvents(0);
            // What was served, or what the test did, may have given the coming ticks work.
            m_idleTicks = std::min(m_idleTicks, Core().IdleTicksAhead());
            s_now += std::chrono::milliseconds(CConsoleCore::kTickPeriodMs);
            if (m_idleTicks > 0) {
                --m_idleTicks;
                Core().OnTicksPassedOver(1);
                continue;
            }
            Core().OnTick();
            m_idleTicks = Core().IdleTicksAhead();
        }
    }

    // Serves the links without a tick until `done` holds, as the event loop does between
    // ticks; false when it did not within the guard, which only stops a broken test.
    bool ServeUntil(const std::function<bool()>& done) {
        for (int guard = 0; guard < 500 && !done(); ++guard) CApplication::ProcessEvents(10);
        return done();
    }
    // Serves the links until `link` has delivered `count` more than `before`.
    bool ServeDeliveries(ELink link, long long before, long long count = 1) {
        return ServeUntil([&] { return Core().Health(link).Count() >= before + count; });
    }

    // Moves the core's clock without a tick.
    static void AdvanceClock(std::chrono::milliseconds by) { s_now += by; }
    static CLinkHealth::Clock::time_point TestNow() { return s_now; }

    // Types `text` into the editable field of a port list.
    void SetPortList(int id, const std::string& text) {
        CComboBox list;
        list.Bind(Dialog(), id);
        list.SetText(text);
    }
    // The text a port list's editable field shows.
    std::string PortListText(int id) {
        CComboBox list;
        list.Bind(Dialog(), id);
        return list.GetText();
    }
    // List `id` of the dialog, as the window shows it.
    CListView List(int id) {
        CListView list;
        list.Bind(Dialog(), id);
        return list;
    }
    bool IsChecked(int id) {
        CCheckBox box;
        box.Bind(Dialog(), id);
        return box.IsChecked();
    }
    // The face and caption colours link button `id` is drawn in; 1 (no colour a button
    // is given) when `id` is no colour button.
    RgbColour BackOf(int id) {
        uint32_t text = 1;
        uint32_t back = 1;
        return Dialog().GetDlgItemColours(id, &text, &back) ? back : 1;
    }
    RgbColour TextOf(int id) {
        uint32_t text = 1;
        uint32_t back = 1;
        return Dialog().GetDlgItemColours(id, &text, &back) ? text : 1;
    }

    // Starts far from the clock's epoch, as a steady clock does.
    static inline CLinkHealth::Clock::time_point s_now =
        CLinkHealth::Clock::time_point(std::chrono::hours(1000));

    std::unique_ptr<CScratchSite> m_pSite;
    std::filesystem::path m_dir;  // the site's, for short
    std::string m_address;
    ConsoleSettings m_settings;
    std::unique_ptr<CQtReactor> m_pReactor;
    std::unique_ptr<CConsoleCore> m_pCore;
    std::unique_ptr<CtarvelDlg> m_pDlg;
    int m_idleTicks = 0;  // coming ticks the core said are idle
};
