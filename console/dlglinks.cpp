#include <climits>
#include <cstdlib>
#include <cstring>

#include "comm/diagout.h"
#include "console/controlids.h"
#include "console/tarveldlg.h"

// The six link buttons. Each reads the control beside it and opens its link; a link that
// opens is served from then on by its readiness watch, and its button turns green as
// soon as it works (for a TCP link once its connect, which never holds the window, is
// made). A press that fails leaves a red button red and turns a green one amber, and
// the button's tool tip says why. A press of a link that is open reopens it, on the port
// or address now entered.

namespace {

constexpr int kCtdPort = 5014;
constexpr int kRockPort = 7000;
constexpr int k3DatDepthPort = 2003;

constexpr int kHighestTcpPort = 65535;

// A number outside the TCP ports becomes 0, which never connects, rather than wrapping
// round to some other port.
int TcpPort(int number) {
    return number >= 1 && number <= kHighestTcpPort ? number : 0;
}

}  // namespace

int CtarvelDlg::PortListNumber(int id) {
    CComboBox list;
    list.Bind(*this, id);
    const long number = std::strtol(list.GetText().c_str(), nullptr, 10);
    return number >= INT_MIN && number <= INT_MAX ? static_cast<int>(number) : 0;
}

bool CtarvelDlg::OpenSerialFromList(CSerialLink& link, int listId, const std::string& device,
                                    CLinkHealth::Clock::time_point now) {
    CComboBox list;
    list.Bind(*this, listId);
    if (!device.empty() && list.GetText() == device)
        return link.OpenDevice(device, now);
    return link.Open(PortListNumber(listId), now);
}

void CtarvelDlg::OnBnClickedKearfottPort() {
    const auto now = Now();
    if (!OpenSerialFromList(m_kearfottLink, kIdKearfottPortList, m_settings.kearfottDevice, now))
        DiagOut("tarvel: Kearfott Port: %s\n", m_kearfottPort.OpenError().c_str());
    // The link is made whether or not its port opened. The replaced link goes first: it
    // holds the raw log, which the new link opens.
    m_pKearfott.reset();
    m_pKearfott = std::make_unique<CKearfottLink>(&m_kearfottPort);
    m_bKearfottOpen = 1;
    ShowPressOutcome();
}

void CtarvelDlg::OnBnClickedParosciPort() {
    const int port = TcpPort(PortListNumber(kIdParosciPortList));
    const auto now = Now();
    m_depthLink.Open(m_settings.depthHost, port, now);
    m_ctdLink.Open(m_settings.ctdHost, kCtdPort, now);
    ShowPressOutcome();
}

void CtarvelDlg::OnBnClickedWinfrogPort() {
    if (OpenSerialFromList(m_winfrogLink, kIdWinfrogPortList, m_settings.winfrogDevice, Now())) {
        m_bWinfrogOpen = 1;
        m_winfrogFeed.Reset();
    } else {
        DiagOut("tarvel: Winfrog Port: %s\n", m_winfrogPort.OpenError().c_str());
    }
    ShowPressOutcome();
}

void CtarvelDlg::OnBnClickedResonIp() {
    std::string address;
    if (!TakeAddress(kIdResonAddress, kIdResonIp, "Reson IP", m_resonHealth, address))
        return;
    const auto now = Now();
    m_pReson.reset();
    // One attempt now; a client that could not open tries again from the timer.
    m_pReson = std::make_unique<CResonClient>(address.c_str());
    m_resonSent = 0;
    m_bSonarRefusalSaid = false;
    if (m_pReson->IsReady()) {
        m_resonHealth.Opened(now);
    } else {
        m_resonHealth.Connecting(now);
        m_nextResonTry = now + std::chrono::milliseconds(CResonClient::kRetryWaitMs);
    }
    ShowPressOutcome();
}

void CtarvelDlg::OnBnClickedRockIp() {
    std::string address;
    if (!TakeAddress(kIdRockAddress, kIdRockIp, "Rock IP", m_rockHealth, address))
        return;
    if (!m_pRockSock)
        m_pRockSock = std::make_unique<CNetSocket>();
    m_pRockSock->OpenDatagramClient(kRockPort, address.c_str(), AF_INET);
    if (m_pRockSock->IsReady()) {
        m_rockHealth.Opened(Now());
        m_bResetOrigin = 1;
    } else {
        const std::string why = std::string("cannot open a datagram socket: ") +
                                std::strerror(m_pRockSock->LastConnectError());
        m_rockHealth.Failed(Now(), why);
        DiagOut("tarvel: Rock IP: %s\n", why.c_str());
        DiagErr("tarvel: robotics peer %s:%d: %s\n", address.c_str(), kRockPort, why.c_str());
    }
    ShowPressOutcome();
}

void CtarvelDlg::OnBnClicked3DatDepth() {
    std::string address;
    if (!TakeAddress(kId3DatDepthAddress, kId3DatDepth, "3DatDepth", m_3DatDepthHealth, address))
        return;
    m_lidarLink.Open(address, k3DatDepthPort, Now());
    ShowPressOutcome();
}
