// The dialog's view of its links' health: the buttons' colours and tool tips, the
// navigation display greyed while the navigator is silent, the status file, and the timer's
// part in healing links (connect bounds, reconnects, reopens, the sonar client's open
// retries). Window thread only.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "comm/diagout.h"
#include "console/controlids.h"
#include "console/statusfile.h"
#include "console/tarveldlg.h"
#include "nav/navdisplay.h"

namespace {

constexpr COLORREF kBlack = 0;

// True when the colour changed.
bool ShowColour(CClrButton& button, COLORREF back) {
    if (button.GetBackColour() == back)
        return false;
    button.SetColour(kBlack, back);
    return true;
}

}  // namespace

void CtarvelDlg::TendLinks(CLinkHealth::Clock::time_point now) {
    m_kearfottLink.OnTick(now);
    m_winfrogLink.OnTick(now);
    m_depthLink.OnTick(now);
    m_ctdLink.OnTick(now);
    m_lidarLink.OnTick(now);
    if (m_pReson && !m_pReson->IsReady() && !m_pReson->HasGivenUp() && now >= m_nextResonTry) {
        m_nextResonTry = now + std::chrono::milliseconds(CResonClient::kRetryWaitMs);
        if (m_pReson->RetryOpen()) {
            m_resonHealth.Opened(now);
        } else if (m_pReson->HasGivenUp()) {
            const std::string why = std::string("no datagram socket could be opened: ") +
                                    std::strerror(m_pReson->LastOpenError());
            m_resonHealth.Failed(now, why);
            DiagOut("tarvel: Reson IP: no datagram socket could be opened\n");
            DiagErr("tarvel: sonar host %s: %s\n", m_pReson->Peer().c_str(), why.c_str());
        }
    }
    // A link that changed colour says why at once, not at the next second.
    if (ShowLinkColours(now))
        ShowLinkToolTips(now);
    ShowDisplayFrozen(now);
}

std::array<CtarvelDlg::ButtonColour, 6> CtarvelDlg::LinkColours(
    CLinkHealth::Clock::time_point now) {
    return {{{&m_btnKearfott, LinkColour(m_kearfottHealth, now)},
             {&m_btnParosci, LinkColour(m_depthHealth, m_ctdHealth, now)},
             {&m_btnWinfrog, LinkColour(m_winfrogHealth, now)},
             {&m_btnReson, LinkColour(m_resonHealth, now)},
             {&m_btnRock, LinkColour(m_rockHealth, now)},
             {&m_btn3DatDepth, LinkColour(m_3DatDepthHealth, now)}}};
}

bool CtarvelDlg::ShowLinkColours(CLinkHealth::Clock::time_point now) {
    bool bChanged = false;
    for (const ButtonColour& shown : LinkColours(now))
        bChanged |= ShowColour(*shown.pButton, shown.back);
    return bChanged;
}

bool CtarvelDlg::LinksWantTicks(CLinkHealth::Clock::time_point now) {
    for (const CSerialLink* pLink : {&m_kearfottLink, &m_winfrogLink})
        if (pLink->WantsTicks())
            return true;
    for (const CStreamLink* pLink : {&m_depthLink, &m_ctdLink, &m_lidarLink})
        if (pLink->WantsTicks())
            return true;
    if (m_pReson && !m_pReson->IsReady() && !m_pReson->HasGivenUp())
        return true;
    for (const ButtonColour& shown : LinkColours(now))
        if (shown.pButton->GetBackColour() != shown.back)
            return true;
    return DisplayFrozen(now) != m_bDisplayFrozen;
}

CLinkHealth::Clock::time_point CtarvelDlg::NextSilence() const {
    return std::min({m_kearfottHealth.SilentAfter(), m_winfrogHealth.SilentAfter(),
                     m_depthHealth.SilentAfter(), m_ctdHealth.SilentAfter()});
}

void CtarvelDlg::ShowLinkToolTips(CLinkHealth::Clock::time_point now) {
    std::string kearfott = LinkSummary("navigator", m_kearfottHealth, now);
    if (m_pKearfott) {
        // What is wrong with the raw log now, else the file it last lost, if any: the
        // frames that went with it are not in the log.
        const CRawLog& log = m_pKearfott->RawLog();
        const std::string& said = log.Problem().empty() ? log.LastFileLost() : log.Problem();
        if (!said.empty())
            kearfott += "\n" + said;
    }
    SetDlgItemToolTip(kIdKearfottPort, kearfott);
    SetDlgItemToolTip(kIdParosciPort, LinkSummary("depth feed", m_depthHealth, now) + "\n" +
                                          LinkSummary("CTD feed", m_ctdHealth, now));
    SetDlgItemToolTip(kIdWinfrogPort, LinkSummary("position sentences", m_winfrogHealth, now));
    SetDlgItemToolTip(kIdResonIp, LinkSummary("sonar host", m_resonHealth, now));
    SetDlgItemToolTip(kIdRockIp, LinkSummary("robotics peer", m_rockHealth, now));
    SetDlgItemToolTip(kId3DatDepth, LinkSummary("lidar unit", m_3DatDepthHealth, now));
}

bool CtarvelDlg::DisplayFrozen(CLinkHealth::Clock::time_point now) const {
    // Values that no longer change are shown as such: greyed while the navigator's link
    // is open but not delivering.
    return m_bKearfottOpen && m_kearfottHealth.State(now) != ELinkState::Live;
}

void CtarvelDlg::ShowDisplayFrozen(CLinkHealth::Clock::time_point now) {
    const bool bFrozen = DisplayFrozen(now);
    if (bFrozen == m_bDisplayFrozen)
        return;
    m_bDisplayFrozen = bFrozen;
    NavDisplayItem items[kNavDisplayItems];
    const int count = BuildNavDisplay(NavData{}, DvlData{}, items);
    for (int i = 0; i < count; ++i) EnableDlgItem(items[i].id, !bFrozen);
}

void CtarvelDlg::WriteStatusFile(CLinkHealth::Clock::time_point now, bool bEnded) {
    if (m_settings.statusFile.empty() || m_bStatusEnded)
        return;
    StatusFigures figures;
    figures.links = {
        {"kearfott", &m_kearfottHealth},   {"depth", &m_depthHealth}, {"ctd", &m_ctdHealth},
        {"winfrog", &m_winfrogHealth},     {"reson", &m_resonHealth}, {"rock", &m_rockHealth},
        {"3datdepth", &m_3DatDepthHealth},
    };
    figures.pRawLog = m_pKearfott ? &m_pKearfott->RawLog() : nullptr;
    figures.diagnosticLinesDropped = DiagDroppedLines();
    figures.implausibleDepths = m_depthCheck.ImplausibleCount();
    figures.refusedSentences = m_winfrogRefusals.Count();
    figures.refusedRecords = m_ctdRefusals.Count();
    figures.bEnded = bEnded;
    const std::string why = WriteFileAtomically(m_settings.statusFile,
                                                BuildStatusJson(figures, now, std::time(nullptr)));
    // Said once when it starts failing and once when it works again.
    if (why != m_statusFileProblem) {
        if (!why.empty()) {
            DiagErr("tarvel: status file %s: %s\n", m_settings.statusFile.c_str(), why.c_str());
        } else {
            DiagErr("tarvel: status file %s: written again\n", m_settings.statusFile.c_str());
        }
        m_statusFileProblem = why;
    }
}

void CtarvelDlg::WriteEndedStatusFile() {
    WriteStatusFile(Now(), true);
    m_bStatusEnded = true;
}

void CtarvelDlg::ShowPressOutcome() {
    const auto now = Now();
    ShowLinkColours(now);
    ShowLinkToolTips(now);
}
