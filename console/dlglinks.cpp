#include <sys/socket.h>

#include <climits>
#include <cstdlib>

#include "console/controlids.h"
#include "console/tarveldlg.h"

// The six link buttons. Each reads the control beside it, opens its link and, when the
// link is ready, sets its open flag, starts the link's readiness watch and turns the
// button green. A failed open changes no flag and no colour (except that "Kearfott
// Port" always creates and flags its link). The handlers block the window thread while
// a TCP connect runs; nothing else runs meanwhile.

namespace {

constexpr int kKearfottBaud = 115200;
constexpr int kWinfrogBaud = 9600;
constexpr uint8_t kParityNone = 0;
constexpr uint8_t kParityOdd = 1;
constexpr int kDataBits = 8;
constexpr int kOneStopBit = 0;

constexpr int kCtdPort = 5014;
constexpr int kRockPort = 7000;
constexpr int k3DatDepthPort = 2003;
// The depth feed's reads give up after 1 ms; the stream is non-blocking besides.
constexpr int kDepthReceiveTimeoutUs = 1000;

constexpr COLORREF kBlack = 0;
constexpr int kHighestTcpPort = 65535;

// A number outside the TCP ports becomes 0, which never connects, rather than wrapping
// round to some other port.
int TcpPort(int number) {
    return number >= 1 && number <= kHighestTcpPort ? number : 0;
}

void TurnGreen(CClrButton& button) {
    button.SetColour(kBlack, CLR_LINK_OPEN);
}

}  // namespace

int CtarvelDlg::PortListNumber(int id) {
    CComboBox list;
    list.Bind(*this, id);
    const long number = std::strtol(list.GetText().c_str(), nullptr, 10);
    return number >= INT_MIN && number <= INT_MAX ? static_cast<int>(number) : 0;
}

std::string CtarvelDlg::AddressText(int id) {
    CIpAddressCtrl control;
    control.Bind(*this, id);
    return control.GetAddress();
}

void CtarvelDlg::OnBnClickedKearfottPort() {
    const int port = PortListNumber(kIdKearfottPortList);
    if (m_kearfottPort.Open(port, kKearfottBaud, kParityOdd, kDataBits, kOneStopBit)) {
        TurnGreen(m_btnKearfott);
    }
    // The replaced link goes first: it holds the raw log, which the new link opens.
    m_pKearfottWatch.reset();
    m_pKearfott.reset();
    m_pKearfott = std::make_unique<CKearfottLink>(&m_kearfottPort);
    m_bKearfottOpen = 1;
    if (m_kearfottPort.IsOpen())
        WatchLink(m_pKearfottWatch, m_kearfottPort.Fd(), &CtarvelDlg::PollKearfottLink);
}

void CtarvelDlg::OnBnClickedParosciPort() {
    const int port = TcpPort(PortListNumber(kIdParosciPortList));
    // The replaced connections close first: a peer that serves one client at a time
    // accepts the new one only then.
    m_pDepthWatch.reset();
    m_pCtdWatch.reset();
    m_pDepthSock.reset();
    m_pCtdSock.reset();
    m_depthFeed.Reset();
    m_ctdFeed.Reset();

    m_pDepthSock = std::make_unique<CNetSocket>();
    m_pDepthSock->OpenStreamClient(port, m_settings.depthHost.c_str(), AF_INET);
    if (m_pDepthSock->IsReady()) {
        m_bDepthOpen = 1;
        TurnGreen(m_btnParosci);
        m_pDepthSock->SetTimeout(SO_RCVTIMEO, 0, kDepthReceiveTimeoutUs);
        WatchLink(m_pDepthWatch, m_pDepthSock->Handle(), &CtarvelDlg::PollDepthFeed);
    }
    // The CTD link has no colour of its own: the button shows the depth link.
    m_pCtdSock = std::make_unique<CNetSocket>();
    m_pCtdSock->OpenStreamClient(kCtdPort, m_settings.ctdHost.c_str(), AF_INET);
    if (m_pCtdSock->IsReady()) {
        m_bCtdOpen = 1;
        WatchLink(m_pCtdWatch, m_pCtdSock->Handle(), &CtarvelDlg::PollCtdFeed);
    }
}

void CtarvelDlg::OnBnClickedWinfrogPort() {
    const int port = PortListNumber(kIdWinfrogPortList);
    if (m_winfrogPort.Open(port, kWinfrogBaud, kParityNone, kDataBits, kOneStopBit)) {
        m_bWinfrogOpen = 1;
        TurnGreen(m_btnWinfrog);
        m_winfrogFeed.Reset();
        WatchLink(m_pWinfrogWatch, m_winfrogPort.Fd(), &CtarvelDlg::PollWinfrogFeed);
    }
}

void CtarvelDlg::OnBnClickedResonIp() {
    std::string address;
    if (!TakeAddress(kIdResonAddress, kIdResonIp, "Reson IP", address))
        return;
    m_pReson.reset();
    // Returns once the client's socket is ready or the client gave up (not ready).
    m_pReson = std::make_unique<CResonClient>(address.c_str());
    if (m_pReson->IsReady())
        TurnGreen(m_btnReson);
}

void CtarvelDlg::OnBnClickedRockIp() {
    std::string address;
    if (!TakeAddress(kIdRockAddress, kIdRockIp, "Rock IP", address))
        return;
    if (!m_pRockSock)
        m_pRockSock = std::make_unique<CNetSocket>();
    m_pRockSock->OpenDatagramClient(kRockPort, address.c_str(), AF_INET);
    if (m_pRockSock->IsReady()) {
        TurnGreen(m_btnRock);
        m_bResetOrigin = 1;
    }
}

void CtarvelDlg::OnBnClicked3DatDepth() {
    std::string address;
    if (!TakeAddress(kId3DatDepthAddress, kId3DatDepth, "3DatDepth", address))
        return;
    m_p3DatDepthSock.reset();
    m_p3DatDepthSock = std::make_unique<CNetSocket>();
    m_p3DatDepthSock->OpenStreamClient(k3DatDepthPort, address.c_str(), AF_INET);
    if (m_p3DatDepthSock->IsReady())
        TurnGreen(m_btn3DatDepth);
}
