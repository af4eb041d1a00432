// The dialog's view of its links' health: the buttons' colours and tool tips, and the
// navigation display greyed while the navigator is not live. Window thread only.
#include <string>

#include "console/controlids.h"
#include "console/linkshown.h"
#include "console/tarveldlg.h"
#include "nav/navdisplay.h"

namespace {

constexpr COLORREF kBlack = 0;

void ShowColour(CClrButton& button, COLORREF back) {
    if (button.GetBackColour() != back)
        button.SetColour(kBlack, back);
}

}  // namespace

void CtarvelDlg::ShowLinkColours() {
    const auto now = m_core.Now();
    const auto colour = [&](ELink link) { return LinkColour(m_core.Health(link), now); };
    ShowColour(m_btnKearfott, colour(ELink::Navigator));
    ShowColour(m_btnParosci,
               LinkColour(m_core.Health(ELink::Depth), m_core.Health(ELink::Ctd), now));
    ShowColour(m_btnWinfrog, colour(ELink::Position));
    ShowColour(m_btnReson, colour(ELink::Sonar));
    ShowColour(m_btnRock, colour(ELink::Pose));
    ShowColour(m_btn3DatDepth, colour(ELink::Lidar));
}

void CtarvelDlg::ShowLinkWords() {
    const auto now = m_core.Now();
    const auto word = [&](ELink link) { return LinkWord(m_core.Health(link), now); };
    SetDlgItemText(kIdKearfottState, word(ELink::Navigator));
    SetDlgItemText(kIdParosciState,
                   LinkWord(m_core.Health(ELink::Depth), m_core.Health(ELink::Ctd), now));
    SetDlgItemText(kIdWinfrogState, word(ELink::Position));
    SetDlgItemText(kIdResonState, word(ELink::Sonar));
    SetDlgItemText(kIdRockState, word(ELink::Pose));
    SetDlgItemText(kId3DatDepthState, word(ELink::Lidar));
    SetDlgItemText(kIdChartOutputState, word(ELink::Nmea));
}

void CtarvelDlg::ShowLinkToolTips() {
    const auto now = m_core.Now();
    const auto summary = [&](ELink link) {
        std::string text = LinkSummary(LinkFacts(link).role, m_core.Health(link), now);
        const std::string why = m_core.SilenceReason(link);
        if (!why.empty())
            text += "\nsilent: " + why;
        return text;
    };
    std::string kearfott = summary(ELink::Navigator);
    if (const CKearfottLink* pKearfott = m_core.Kearfott()) {
        // What is wrong with the raw log now, else the file it last lost, if any: the
        // frames that went with it are not in the log.
        const CRawLog& log = pKearfott->RawLog();
        const std::string& said = log.Problem().empty() ? log.LastFileLost() : log.Problem();
        if (!said.empty())
            kearfott += "\n" + said;
    }
    SetDlgItemToolTip(kIdKearfottPort, kearfott);
    SetDlgItemToolTip(kIdParosciPort, summary(ELink::Depth) + "\n" + summary(ELink::Ctd));
    SetDlgItemToolTip(kIdWinfrogPort, summary(ELink::Position));
    // A peer's refused press stays said until one is accepted.
    const auto peer = [&](ELink link, int buttonId) {
        const std::string refusal = PeerRefusal(buttonId);
        return refusal.empty() ? summary(link) : summary(link) + "\n" + refusal;
    };
    SetDlgItemToolTip(kIdResonIp, peer(ELink::Sonar, kIdResonIp));
    SetDlgItemToolTip(kIdRockIp, peer(ELink::Pose, kIdRockIp));
    SetDlgItemToolTip(kId3DatDepth, peer(ELink::Lidar, kId3DatDepth));
    SetDlgItemToolTip(kIdChartOutputState, summary(ELink::Nmea));
}

void CtarvelDlg::ShowDisplayFrozen() {
    // Values that no longer change are shown as such: greyed while the navigator's link
    // is made but not delivering.
    const bool bFrozen =
        m_core.Navigator().IsMade() && m_core.State(ELink::Navigator) != ELinkState::Live;
    if (bFrozen == m_bDisplayFrozen)
        return;
    m_bDisplayFrozen = bFrozen;
    NavDisplayItem items[kNavDisplayItems];
    const int count = BuildNavDisplay(NavData{}, DvlData{}, items);
    for (int i = 0; i < count; ++i) EnableDlgItem(items[i].id, !bFrozen);
}
