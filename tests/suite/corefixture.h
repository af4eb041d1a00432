// The console's core under test, without a window: its links served by a plain poll loop
// (CPollReactor), its ticks driven by the test, each after the links that are ready have
// been served, as the loop does. As the loop's tick grid does, a tick that the core says
// is idle is passed over, counted but not run, so every test also checks that such a tick
// had nothing to do. The core's clock is the test's: it moves 25 ms a tick (and when the
// test moves it), so silence limits, connect bounds and reconnect waits run on ticks, not
// on the machine's pace. Each test runs in a fresh folder (the raw log lands there) whose
// COM<N> entries are the only serial devices the core can open.
//
// What a window would be told is recorded by a view (CRecordingView): the lists' lines,
// the fixes, the command cycles.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/serialport.h"
#include "suite/consolecore.h"
#include "suite/coreview.h"
#include "suite/pollreactor.h"
#include "tests/capture.h"
#include "tests/suite/scratchsite.h"
#include "tests/peers/servers.h"

// Everything the core tells its view, kept for the test to read.
class CRecordingView : public ICoreView {
public:
    void OnNavigatorText(const char* text) override { navTexts.emplace_back(text); }
    void OnPositionSentence(const char* sentence) override {
        positionSentences.emplace_back(sentence);
    }
    void OnFix(const NavData& nav, const PoseOffset& offset, bool bNewOrigin) override {
        fixes.push_back({nav, offset, bNewOrigin});
    }
    void OnCommandCycle(const CommandCycle& cycle) override {
        cycles.push_back(cycle);
        if (cycle.bDepthListed)
            depthsListed.push_back(cycle.depth);
    }
    void OnLinksChanged() override { ++linkChanges; }
    void OnSecond() override { ++seconds; }

    struct Fix {
        NavData nav;
        PoseOffset offset;
        bool bNewOrigin;
    };
    std::vector<std::string> navTexts;
    std::vector<std::string> positionSentences;
    std::vector<Fix> fixes;
    std::vector<CommandCycle> cycles;
    std::vector<double> depthsListed;
    int linkChanges = 0;
    int seconds = 0;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pSite = std::make_unique<CScratchSite>("tarvel-core", m_settings);
        m_dir = m_pSite->dir;
        m_address = m_pSite->address;
    }

    void TearDown() override {
        m_pCore.reset();
        m_pSite.reset();
    }

    // The core, made on first use with the settings as the test left them.
    CConsoleCore& Core() {
        if (!m_pCore) {
            m_pCore = std::make_unique<CConsoleCore>(m_settings, m_reactor);
            m_pCore->SetClock(TestNow);
            m_pCore->SetView(&m_view);
            m_idleTicks = 0;
        }
        return *m_pCore;
    }

    // Serves what is ready, then runs (or passes over, when the core says it is idle) one
    // tick; `count` times.
    void Tick(int count) {
        for (int i = 0; i < count; ++i) {
            m_reactor.ServeReady();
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

    // Serves the links without a tick until `done` holds, as the loop does between ticks;
    // false when it did not within the guard, which only stops a broken test.
    bool ServeUntil(const std::function<bool()>& done) {
        for (int guard = 0; guard < 500 && !done(); ++guard) m_reactor.RunFor(10);
        return done();
    }
    // Serves the links until `link` has delivered `count` more than `before`.
    bool ServeDeliveries(ELink link, long long before, long long count = 1) {
        return ServeUntil([&] { return Core().Health(link).Count() >= before + count; });
    }

    // Moves the core's clock without a tick.
    static void AdvanceClock(std::chrono::milliseconds by) { s_now += by; }
    static CLinkHealth::Clock::time_point TestNow() { return s_now; }

    // Starts far from the clock's epoch, as a steady clock does.
    static inline CLinkHealth::Clock::time_point s_now =
        CLinkHealth::Clock::time_point(std::chrono::hours(1000));

    std::unique_ptr<CScratchSite> m_pSite;
    std::filesystem::path m_dir;  // the site's, for short
    std::string m_address;
    CoreSettings m_settings;
    CPollReactor m_reactor;
    CRecordingView m_view;
    std::unique_ptr<CConsoleCore> m_pCore;
    int m_idleTicks = 0;  // coming ticks the core said are idle
};
