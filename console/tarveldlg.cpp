#include "console/tarveldlg.h"

#include <cstdio>
#include <cstdlib>

#include "console/controlids.h"
#include "console/dialog102.h"

namespace {

constexpr int kPollTimer = 1;
constexpr int kPollPeriodMs = 25;
constexpr int kListColumnWidthPx = 400;
constexpr int kOkResult = 1;
constexpr int kOkExitCode = 1;

// The six link buttons in binding order, which is also the order --open presses them.
struct LinkButton {
    unsigned bit;  // ELinkButton
    int id;
    CClrButton CtarvelDlg::*button;
    void (CtarvelDlg::*handler)();
};
const LinkButton kLinkButtons[] = {
    {kLinkKearfott, kIdKearfottPort, &CtarvelDlg::m_btnKearfott,
     &CtarvelDlg::OnBnClickedKearfottPort},
    {kLinkParosci, kIdParosciPort, &CtarvelDlg::m_btnParosci, &CtarvelDlg::OnBnClickedParosciPort},
    {kLinkWinfrog, kIdWinfrogPort, &CtarvelDlg::m_btnWinfrog, &CtarvelDlg::OnBnClickedWinfrogPort},
    {kLinkReson, kIdResonIp, &CtarvelDlg::m_btnReson, &CtarvelDlg::OnBnClickedResonIp},
    {kLinkRock, kIdRockIp, &CtarvelDlg::m_btnRock, &CtarvelDlg::OnBnClickedRockIp},
    {kLink3DatDepth, kId3DatDepth, &CtarvelDlg::m_btn3DatDepth, &CtarvelDlg::OnBnClicked3DatDepth},
};

struct PortList {
    int id;
    int first;     // number of the first entry; eight follow one by one
    int selected;  // index selected at start-up
};
constexpr PortList kPortLists[] = {
    {kIdKearfottPortList, 1, 0},
    {kIdParosciPortList, 4001, 0},
    {kIdWinfrogPortList, 1, 7},
};
constexpr int kPortListEntries = 8;

// Ends at once: nothing is closed or released on the way, but what the console printed
// is flushed first so that a piped reader sees every line.
void ExitProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

CtarvelDlg::CtarvelDlg(const ConsoleSettings& settings)
    : CDialog(Dialog102()),
      m_settings(settings),
      m_pfnExit(ExitProcess),
      m_pTickStats(settings.bTickStats ? std::make_unique<CTickStats>() : nullptr),
      m_pWakeStats(settings.bTickStats ? std::make_unique<CTickStats>() : nullptr) {}

CtarvelDlg::~CtarvelDlg() {
    ReportTickStats();
    // The watches go before the descriptors they watch.
    m_pKearfottWatch.reset();
    m_pDepthWatch.reset();
    m_pCtdWatch.reset();
    m_pWinfrogWatch.reset();
}

void CtarvelDlg::WatchLink(std::unique_ptr<CReadinessWatcher>& watch, int fd,
                           int (CtarvelDlg::*poll)()) {
    watch.reset();
    watch = std::make_unique<CReadinessWatcher>(fd, CReadinessWatcher::kReadable, [this, poll] {
        const CTickStats::CScope timing(m_pWakeStats.get());
        (this->*poll)();
    });
}

bool CtarvelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTimer(kPollTimer, kPollPeriodMs);

    struct ListSetup {
        std::unique_ptr<CListView> CtarvelDlg::*list;
        int id;
        const char* title;
    };
    const ListSetup lists[] = {
        {&CtarvelDlg::m_pListNav, kIdListNav, "GPS Data"},
        {&CtarvelDlg::m_pListDepth, kIdListDepth, "Parosci Data"},
        {&CtarvelDlg::m_pListWinfrog, kIdListWinfrog, "Winfrog Data"},
    };
    for (const ListSetup& setup : lists) {
        auto& pList = this->*(setup.list);
        pList = std::make_unique<CListView>();
        pList->Bind(*this, setup.id);
        pList->InsertColumn(setup.title, kListColumnWidthPx);
        pList->SetMaxRows(kListMaxRows);
    }

    for (const PortList& ports : kPortLists) {
        CComboBox combo;
        combo.Bind(*this, ports.id);
        for (int i = 0; i < kPortListEntries; ++i) combo.AddString(std::to_string(ports.first + i));
        combo.SetCurSel(ports.selected);
    }

    for (const LinkButton& link : kLinkButtons) {
        CClrButton& button = this->*(link.button);
        button.Bind(*this, link.id);
        button.SetColour(0, CLR_LINK_CLOSED);
    }
    struct AddressSetup {
        int id;
        const std::string& address;
    };
    const AddressSetup addresses[] = {
        {kIdResonAddress, m_settings.resonIp},
        {kIdRockAddress, m_settings.rockIp},
        {kId3DatDepthAddress, m_settings.threeDatDepthIp},
    };
    for (const AddressSetup& setup : addresses) {
        CIpAddressCtrl control;
        control.Bind(*this, setup.id);
        control.SetAddress(setup.address);
    }

    m_chkGpsAid.Bind(*this, kIdGpsAidEnable);
    m_chkLatLonValid.Bind(*this, kIdLatLonValid);
    m_chkGpsAid.SetChecked(m_settings.bCheckGpsAid);
    m_chkLatLonValid.SetChecked(m_settings.bCheckLatLonValid);
    SetUpOpInputGroup();
    return true;
}

void CtarvelDlg::OnCommand(int id) {
    for (const LinkButton& link : kLinkButtons) {
        if (link.id == id) {
            (this->*(link.handler))();
            return;
        }
    }
    if (id == kIdTrack) {
        OnBnClickedTrack();
        return;
    }
    CDialog::OnCommand(id);
}

void CtarvelDlg::PressLinkButtons(unsigned links) {
    for (const LinkButton& link : kLinkButtons) {
        if (links & link.bit)
            (this->*(link.handler))();
    }
}

void CtarvelDlg::OnBnClickedOk() {
    EndDialog(kOkResult);
    m_pKearfott.reset();
    ReportTickStats();
    m_pfnExit(kOkExitCode);
}

void CtarvelDlg::ReportTickStats() {
    if (!m_pTickStats)
        return;
    std::fprintf(stderr, "%s\n", m_pTickStats->Summary("tick stats", "ticks").c_str());
    std::fprintf(stderr, "%s\n", m_pWakeStats->Summary("wake-up stats", "wake-ups").c_str());
    m_pTickStats.reset();
    m_pWakeStats.reset();
}

void CtarvelDlg::SetExitFunction(ExitFn fn) {
    m_pfnExit = fn != nullptr ? fn : ExitProcess;
}
