// The dialog's view of its links' health: the buttons' colours, words and tool tips, and
// the navigation display marked stale while the navigator is not live. Window thread only.
#include <string>

#include "console/controlids.h"
#include "console/linkshown.h"
#include "console/palettes.h"
#include "console/tarveldlg.h"
#include "console/timeshown.h"
#include "nav/navdisplay.h"

namespace {

// A state's colour (LinkColour's, in the day palette) as the palette shows it.
RgbColour InPalette(RgbColour state, const ConsolePalette& palette) {
    if (state == CLR_LINK_OPEN)
        return palette.linkOpen;
    return state == CLR_LINK_AMBER ? palette.linkAmber : palette.linkClosed;
}

}  // namespace

void CtarvelDlg::ShowLinkColours() {
    const auto now = m_core.Now();
    const ConsolePalette& palette = PaletteOf(m_palette);
    const RgbColour text = palette.linkText;
    const auto show = [&](CClrButton& button, RgbColour state) {
        const RgbColour back = InPalette(state, palette);
        if (button.GetBackColour() != back || button.GetTextColour() != text)
            button.SetColour(text, back);
    };
    const auto colour = [&](ELink link) { return LinkColour(m_core.Health(link), now); };
    show(m_btnKearfott, colour(ELink::Navigator));
    show(m_btnParosci, LinkColour(m_core.Health(ELink::Depth), m_core.Health(ELink::Ctd), now));
    show(m_btnWinfrog, colour(ELink::Position));
    show(m_btnReson, colour(ELink::Sonar));
    show(m_btnRock, colour(ELink::Pose));
    show(m_btn3DatDepth, colour(ELink::Lidar));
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
    // Values that no longer change are shown as such while the navigator's link is made
    // but not delivering: greyed (still legible), in italics, and with their age.
    const bool bFrozen =
        m_core.Navigator().IsMade() && m_core.State(ELink::Navigator) != ELinkState::Live;
    ShowDisplayAge(bFrozen);
    if (bFrozen == m_bDisplayFrozen)
        return;
    m_bDisplayFrozen = bFrozen;
    NavDisplayItem items[kNavDisplayItems];
    const int count = BuildNavDisplay(NavData{}, DvlData{}, items);
    for (int i = 0; i < count; ++i) {
        EnableDlgItem(items[i].id, !bFrozen);
        SetDlgItemItalic(items[i].id, bFrozen);
    }
    SetDlgItemItalic(kIdNavStale, bFrozen);
}

void CtarvelDlg::ShowDisplayAge(bool bFrozen) {
    const double since = m_core.Health(ELink::Navigator).SecondsSinceDelivery(m_core.Now());
    SetDlgItemText(kIdNavStale,
                   bFrozen ? "stale: last navigator frame " + AgeText(since) : std::string());
}
