#include <algorithm>

#include "console/depthlistline.h"
#include "console/tarveldlg.h"

int CtarvelDlg::s_tickCount = 0;

namespace {

// Value of s_tickCount, taken before its increment, on the tick that runs the command
// cycle: every 21st tick.
constexpr int kCommandCycleTick = 20;

}  // namespace

// The links are served by their readiness watches, not here: the tick lists the
// navigator's latest text, tends the links' health and counts to the command cycle. Runs
// only on the window thread and is never re-entered.
void CtarvelDlg::OnTimer(int /*id*/) {
    const CTickStats::CScope timing(m_pTickStats.get());
    if (m_bKearfottOpen && m_pKearfott->m_bMsg7Pending) {
        m_pListNav->InsertTop(m_pKearfott->m_msg7Text);
        m_pKearfott->m_bMsg7Pending = 0;
    }
    const auto now = Now();
    TendLinks(now);
    if (now >= m_nextSecond) {
        m_nextSecond = now + std::chrono::seconds(1);
        if (m_pKearfott)
            m_pKearfott->RawLog().Retry(CRawLog::Clock::now());
        ShowLinkToolTips(now);
        WriteStatusFile(now);
    }
    if (s_tickCount++ == kCommandCycleTick)
        RunCommandCycle();
}

int CtarvelDlg::IdleTicksAhead(int /*id*/) {
    // The coming ticks take s_tickCount, s_tickCount + 1, ...: the one that takes
    // kCommandCycleTick runs the command cycle.
    const int untilCycle = kCommandCycleTick - s_tickCount;
    if (untilCycle <= 0 || (m_bKearfottOpen && m_pKearfott->m_bMsg7Pending))
        return 0;
    const auto now = Now();
    if (LinksWantTicks(now))
        return 0;
    // The k-th coming tick (from 0) falls at most k + 1 periods from now: those that fall
    // before the next second and before any input's silence limit find nothing to do.
    const auto until = std::min(m_nextSecond, NextSilence());
    if (until <= now)
        return 0;
    const auto byTime = (until - now - CLinkHealth::Clock::duration(1)) /
                        std::chrono::milliseconds(kPollPeriodMs);
    return static_cast<int>(std::min<long long>(untilCycle, byTime));
}

void CtarvelDlg::OnTicksPassedOver(int /*id*/, int count) {
    s_tickCount += count;
    m_ticksPassedOver += count;
}

void CtarvelDlg::RunCommandCycle() {
    m_bGpsAidEnable = m_chkGpsAid.IsChecked() ? 1 : 0;
    // Every message asks for Doppler aiding and pinging; their check boxes change nothing.
    m_bDopAidEnable = 1;
    m_bDopPingEnable = 1;
    if (m_bKearfottOpen) {
        UpdateNavDisplay();
        m_pKearfott->SendOperationalInput(
            m_bWinfrogFixValid, m_winfrogLat, m_winfrogLon, m_bDepthValid, m_depth,
            m_bSalinityValid, m_salinityForNav, m_bGpsAidEnable, m_bDopAidEnable, m_bDopPingEnable);
    }
    if (m_bDepthOpen && m_bDepthValid)
        m_pListDepth->InsertTop(DepthListLine(m_depth));
    m_bWinfrogFixValid = 0;
    m_bDepthValid = 0;
    m_bSalinityValid = 0;
    s_tickCount = 0;
    UpdateOpInputView();
    RecordTrack();
}
