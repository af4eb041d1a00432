/*
 * Joins the main dialog's controls to the console core. The dialog registers itself as the core's
 * view for its whole life: the core calls the On... methods with texts, fixes, command cycles and
 * link changes, and these pass them to the lists, the fields and the track. In the other
 * direction, clicks arrive in OnCommand and reach a button's handler through one table, which the
 * start-up links use as well. OnInitDialog binds the controls and gives them their first contents
 * before the user can act on them. The link state and the times stay with the core and are read
 * from it whenever they are shown.
 */
#include "console/tarveldlg.h"

#include "console/consoleexit.h"
#include "console/controlids.h"
#include "console/depthlistline.h"
#include "console/dialog102.h"
#include "console/timeshown.h"
#include "platform/application.h"

namespace {

constexpr int kListColumnWidthPx = 400;
constexpr int kOkResult = 1;
// The port table in OnInitDialog holds its device by reference, so a list that has no device
// setting needs a named string to refer to.
const std::string kNoDevice;

}  // namespace

CtarvelDlg::CtarvelDlg(const ConsoleSettings& settings, CConsoleCore& core)
    : CDialog(Dialog102()),
      m_settings(settings),
      m_core(core),
      m_pfnExit(ExitConsole),
      m_track(GapLimitsOf(settings)) {
    // Done in the body, when all members are built, because the core may call the view from here
    // on.
    m_core.SetView(this);
}

CtarvelDlg::~CtarvelDlg() {
    // The core is created before the dialog and outlives it; without this it would keep a pointer
    // to a destroyed view.
    m_core.SetView(nullptr);
}

bool CtarvelDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    struct ListSetup {
        CListView CtarvelDlg::*list;
        int id;
        const char* title;
    };
    // Pointers to members let one loop set up the three lists; a further list needs a row here and
    // its own control id.
    const ListSetup lists[] = {
        {&CtarvelDlg::m_listNav, kIdListNav, "GPS Data"},
        {&CtarvelDlg::m_listDepth, kIdListDepth, "Parosci Data"},
        {&CtarvelDlg::m_listWinfrog, kIdListWinfrog, "Winfrog Data"},
    };
    for (const ListSetup& setup : lists) {
        CListView& list = this->*(setup.list);
        list.Bind(*this, setup.id);
        list.InsertColumn(setup.title, kListColumnWidthPx);
        list.SetMaxRows(kListMaxRows);
    }

    // The three port lists: their numbers, and the entry selected at start-up; a device
    // named by path joins its list and is selected instead.
    const struct {
        int id;
        PortListRange range;
        int selected;
        const std::string& device;
    } portLists[] = {
        {kIdKearfottPortList, kKearfottPorts, m_settings.kearfottPort, m_settings.kearfottDevice},
        {kIdParosciPortList, kParosciPorts, m_settings.parosciPort, kNoDevice},
        {kIdWinfrogPortList, kWinfrogPorts, m_settings.winfrogPort, m_settings.winfrogDevice},
    };
    for (const auto& ports : portLists) {
        CComboBox combo;
        combo.Bind(*this, ports.id);
        // For the Parosci list, first 4001 and count 8 give the entries "4001" to "4008".
        for (int i = 0; i < ports.range.count; ++i)
            combo.AddString(std::to_string(ports.range.first + i));
        if (!ports.device.empty()) {
            combo.AddString(ports.device);
            combo.SelectString(ports.device);
        } else {
            combo.SelectString(std::to_string(ports.selected));
        }
    }

    const struct {
        EButton button;
        CClrButton CtarvelDlg::*pButton;
        int id;
    } buttons[] = {
        {EButton::Kearfott, &CtarvelDlg::m_btnKearfott, kIdKearfottPort},
        {EButton::Parosci, &CtarvelDlg::m_btnParosci, kIdParosciPort},
        {EButton::Winfrog, &CtarvelDlg::m_btnWinfrog, kIdWinfrogPort},
        {EButton::Reson, &CtarvelDlg::m_btnReson, kIdResonIp},
        {EButton::Rock, &CtarvelDlg::m_btnRock, kIdRockIp},
        {EButton::DatDepth, &CtarvelDlg::m_btn3DatDepth, kId3DatDepth},
    };
    for (const auto& b : buttons) {
        CClrButton& button = this->*(b.pButton);
        button.Bind(*this, b.id);
        button.SetColour(0, CLR_LINK_CLOSED);
    }
    SetUpAddressFields();

    m_chkGpsAid.Bind(*this, kIdGpsAidEnable);
    m_chkLatLonValid.Bind(*this, kIdLatLonValid);
    m_chkGpsAid.SetChecked(m_settings.bCheckGpsAid);
    m_chkLatLonValid.SetChecked(m_settings.bCheckLatLonValid);
    // The core is told directly, and the toggle handlers are attached only afterwards, so the
    // starting values reach it without relying on SetChecked to report a change.
    m_core.SetGpsAid(m_settings.bCheckGpsAid);
    m_core.SetLatLonValid(m_settings.bCheckLatLonValid);
    m_chkGpsAid.OnToggled([this](bool bChecked) { m_core.SetGpsAid(bChecked); });
    m_chkLatLonValid.OnToggled([this](bool bChecked) { m_core.SetLatLonValid(bChecked); });
    SetUpOpInputGroup();
    m_chkNightPalette.Bind(*this, kIdNightPalette);
    m_chkNightPalette.SetChecked(m_settings.bNightPalette);
    // Comes after the link buttons are bound, since ApplyPalette also recolours them.
    ApplyPalette(m_settings.bNightPalette ? EPalette::Night : EPalette::Day);
    m_chkNightPalette.OnToggled(
        [this](bool bChecked) { ApplyPalette(bChecked ? EPalette::Night : EPalette::Day); });
    // Fills the words and times once now, so that they do not stay blank until the core's first
    // call.
    ShowLinkWords();
    ShowTimes();
    return true;
}

namespace {

// The six link buttons in binding order, which is also the order --open presses them.
struct ButtonHandler {
    EButton button;
    int id;
    void (CtarvelDlg::*handler)();
};
// Serves both OnCommand and PressLinkButtons, so a link opened at start-up takes the same path as
// a pressed button. A button without a row here would be reached by neither.
constexpr ButtonHandler kButtonHandlers[] = {
    {EButton::Kearfott, kIdKearfottPort, &CtarvelDlg::OnBnClickedKearfottPort},
    {EButton::Parosci, kIdParosciPort, &CtarvelDlg::OnBnClickedParosciPort},
    {EButton::Winfrog, kIdWinfrogPort, &CtarvelDlg::OnBnClickedWinfrogPort},
    {EButton::Reson, kIdResonIp, &CtarvelDlg::OnBnClickedResonIp},
    {EButton::Rock, kIdRockIp, &CtarvelDlg::OnBnClickedRockIp},
    {EButton::DatDepth, kId3DatDepth, &CtarvelDlg::OnBnClicked3DatDepth},
};

}  // namespace

void CtarvelDlg::OnCommand(int id) {
    for (const ButtonHandler& b : kButtonHandlers) {
        if (b.id == id) {
            (this->*(b.handler))();
            return;
        }
    }
    if (id == kIdTrack) {
        OnBnClickedTrack();
        return;
    }
    // Ids that are neither a link button nor the Track button are left to the base class.
    CDialog::OnCommand(id);
}

void CtarvelDlg::PressLinkButtons(LinkSet links) {
    for (const ButtonHandler& b : kButtonHandlers) {
        // A button may serve several links. The rows are gathered into one flag first, so its
        // handler runs once even when `links` names two of them; an empty set presses nothing.
        bool bServes = false;
        for (const LinkRow& row : kLinks)
            bServes |= row.button == b.button && (links & LinkBit(row.link));
        if (bServes)
            (this->*(b.handler))();
    }
}

// Also the way out for the termination signals. The order matters: ExitConsole does not return, so
// the core must have ended before it is called. The dialog result only counts when SetExitFunction
// has put in a function that does return.
void CtarvelDlg::OnBnClickedOk() {
    EndDialog(kOkResult);
    m_core.End();
    m_pfnExit(kOkExitCode);
}

void CtarvelDlg::SetExitFunction(ExitFn fn) {
    // Null brings back ExitConsole, so OnBnClickedOk can call the pointer without testing it.
    m_pfnExit = fn != nullptr ? fn : ExitConsole;
}

// ---- What the core says ----

void CtarvelDlg::OnNavigatorText(const char* text) {
    m_listNav.InsertTop(text);
}

void CtarvelDlg::OnPositionSentence(const char* sentence) {
    m_listWinfrog.InsertTop(sentence);
}

void CtarvelDlg::OnFix(const NavData& nav, const PoseOffset& offset, bool bNewOrigin) {
    m_track.NoteFix(nav, offset, bNewOrigin);
}

void CtarvelDlg::OnCommandCycle(const CommandCycle& cycle) {
    // Without a navigator object there is nothing to refresh here, but the rest of the cycle is
    // still shown and recorded.
    if (m_core.Kearfott() != nullptr)
        UpdateNavDisplay();
    // A cycle carries a depth whether or not it is to be listed; only the flag adds a row.
    if (cycle.bDepthListed)
        m_listDepth.InsertTop(DepthListLine(cycle.depth));
    UpdateOpInputView(cycle);
    ShowTimes();
    RecordTrack(cycle);
}

void CtarvelDlg::OnLinksChanged() {
    // Colours, words, tool tips and the frozen mark are refreshed together, so that they do not
    // contradict each other after a change.
    ShowLinkColours();
    ShowLinkWords();
    ShowLinkToolTips();
    ShowDisplayFrozen();
}

void CtarvelDlg::OnSecond() {
    // Ages grow even when no data comes in and no command cycle runs, so what depends on the time
    // is redrawn here; colours and words wait for OnLinksChanged.
    ShowLinkToolTips();
    ShowTimes();
    ShowDisplayAge(m_bDisplayFrozen);
}

void CtarvelDlg::ApplyPalette(EPalette palette) {
    // Set first, because ShowLinkColours is given no palette and has to find the new one already
    // in place.
    m_palette = palette;
    CApplication::SetColours(PaletteOf(palette).window);
    ShowLinkColours();
}

void CtarvelDlg::ShowTimes() {
    SetDlgItemText(kIdUtcClock, ClockText(m_core.UtcNow()));
    SetDlgItemText(kIdAidingSent, AidingText(m_core.AidingSent(), m_core.SecondsSinceAiding()));
    SetDlgItemText(kIdFixAge, AgeText(m_core.SecondsSinceFix()));
    SetDlgItemText(kIdDepthAge, AgeText(m_core.SecondsSinceDepth()));
}
