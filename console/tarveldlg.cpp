#include "console/tarveldlg.h"

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>

#include "comm/diagout.h"
#include "console/controlids.h"
#include "console/dialog102.h"

namespace {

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

// The three port lists: their numbers, the entry selected at start-up, and the device
// named by path that joins the list and is selected instead (null: none for this list).
struct PortList {
    int id;
    PortListRange range;
    int ConsoleSettings::*selected;
    std::string ConsoleSettings::*device;
};
const PortList kPortLists[] = {
    {kIdKearfottPortList, kKearfottPorts, &ConsoleSettings::kearfottPort,
     &ConsoleSettings::kearfottDevice},
    {kIdParosciPortList, kParosciPorts, &ConsoleSettings::parosciPort, nullptr},
    {kIdWinfrogPortList, kWinfrogPorts, &ConsoleSettings::winfrogPort,
     &ConsoleSettings::winfrogDevice},
};

// The two serial lines: the navigator at 115200 baud with odd parity, the position
// sentences at 9600 without; 8 data bits and one stop bit (code 0) both.
constexpr SerialFormat kKearfottFormat{115200, 1, 8, 0};
constexpr SerialFormat kWinfrogFormat{9600, 0, 8, 0, true};

// The depth feed's reads give up after 1 ms; the stream is non-blocking besides.
constexpr int kDepthReceiveTimeoutUs = 1000;

CLinkHealth::Clock::time_point SteadyNow() {
    return CLinkHealth::Clock::now();
}

// Ends at once: nothing is closed or released on the way, but what the console printed
// (the queued diagnostic lines, bounded, and what the C library holds) is written first,
// so that a piped reader sees every line.
void ExitProcess(int code) {
    DiagFlush(kDiagExitFlushMs);
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

CtarvelDlg::CtarvelDlg(const ConsoleSettings& settings)
    : CDialog(Dialog102()),
      m_settings(settings),
      m_pfnExit(ExitProcess),
      m_pfnNow(SteadyNow),
      m_pTickStats(settings.bTickStats ? std::make_unique<CTickStats>() : nullptr),
      m_pWakeStats(settings.bTickStats ? std::make_unique<CTickStats>() : nullptr),
      m_kearfottLink("navigator", m_kearfottPort, kKearfottFormat, m_kearfottHealth,
                     Waker(&CtarvelDlg::PollKearfottLink)),
      m_winfrogLink("position line", m_winfrogPort, kWinfrogFormat, m_winfrogHealth,
                    Waker(&CtarvelDlg::PollWinfrogFeed)),
      m_depthLink(
          "depth feed", m_pDepthSock, m_depthHealth, [this] { return Now(); },
          [this] {
              m_bDepthOpen = 1;
              m_depthFeed.Reset();
              m_pDepthSock->SetTimeout(SO_RCVTIMEO, 0, kDepthReceiveTimeoutUs);
          },
          Waker(&CtarvelDlg::PollDepthFeed)),
      m_ctdLink(
          "CTD feed", m_pCtdSock, m_ctdHealth, [this] { return Now(); },
          [this] {
              m_bCtdOpen = 1;
              m_ctdFeed.Reset();
          },
          Waker(&CtarvelDlg::PollCtdFeed)),
      // The lidar unit only receives: once connected there is nothing to start.
      m_lidarLink(
          "lidar unit", m_p3DatDepthSock, m_3DatDepthHealth, [this] { return Now(); }, [] {},
          Waker(&CtarvelDlg::PollLidarLink)) {
    m_kearfottHealth.SetSilence(SilenceDuration(settings.navSilenceS));
    m_depthHealth.SetSilence(SilenceDuration(settings.depthSilenceS));
    m_ctdHealth.SetSilence(SilenceDuration(settings.ctdSilenceS));
    m_winfrogHealth.SetSilence(SilenceDuration(settings.positionSilenceS));
    for (CSerialLink* pLink : {&m_kearfottLink, &m_winfrogLink})
        pLink->SetReconnect(settings.bReconnect);
    for (CStreamLink* pLink : {&m_depthLink, &m_ctdLink, &m_lidarLink})
        pLink->SetReconnect(settings.bReconnect);
}

CtarvelDlg::~CtarvelDlg() {
    WriteEndedStatusFile();
    ReportTickStats();
}

void CtarvelDlg::Wake(int (CtarvelDlg::*poll)()) {
    const CTickStats::CScope timing(m_pWakeStats.get());
    (this->*poll)();
    // What arrived may give the next tick work (a text to list, a colour to change).
    RecheckTimer(kPollTimer);
}

std::function<void()> CtarvelDlg::Waker(int (CtarvelDlg::*poll)()) {
    return [this, poll] { Wake(poll); };
}

void CtarvelDlg::SetClock(NowFn fn) {
    m_pfnNow = fn != nullptr ? fn : SteadyNow;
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
        for (int i = 0; i < ports.range.count; ++i)
            combo.AddString(std::to_string(ports.range.first + i));
        const std::string device = ports.device ? m_settings.*(ports.device) : std::string();
        if (!device.empty()) {
            combo.AddString(device);
            combo.SelectString(device);
        } else {
            combo.SelectString(std::to_string(m_settings.*(ports.selected)));
        }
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
    // Nothing after this runs the destructor: the last write is made here, with the raw
    // log's final figures.
    WriteEndedStatusFile();
    m_pKearfott.reset();
    ReportTickStats();
    m_pfnExit(kOkExitCode);
}

void CtarvelDlg::ReportTickStats() {
    if (!m_pTickStats)
        return;
    DiagErr("%s\n", m_pTickStats->Summary("tick stats", "ticks").c_str());
    DiagErr("%s\n", m_pWakeStats->Summary("wake-up stats", "wake-ups").c_str());
    DiagErr("ticks passed over, having nothing to do: %lld\n", m_ticksPassedOver);
    m_pTickStats.reset();
    m_pWakeStats.reset();
}

void CtarvelDlg::SetExitFunction(ExitFn fn) {
    m_pfnExit = fn != nullptr ? fn : ExitProcess;
}
