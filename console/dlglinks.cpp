#include <climits>
#include <cstdlib>

#include "comm/diagout.h"
#include "console/controlids.h"
#include "console/tarveldlg.h"

// The six link buttons. Each reads the control beside it and has the core open its link;
// the core shows the outcome through the view (the button's colour and tool tip). A
// press of a link that is open reopens it, on the port or address now entered.

int CtarvelDlg::PortListNumber(int id) {
    CComboBox list;
    list.Bind(*this, id);
    const long number = std::strtol(list.GetText().c_str(), nullptr, 10);
    return number >= INT_MIN && number <= INT_MAX ? static_cast<int>(number) : 0;
}

std::string CtarvelDlg::PortListDevice(int id, const std::string& device) {
    CComboBox list;
    list.Bind(*this, id);
    return !device.empty() && list.GetText() == device ? device : std::string();
}

void CtarvelDlg::OnBnClickedKearfottPort() {
    m_core.OpenNavigator(PortListNumber(kIdKearfottPortList),
                         PortListDevice(kIdKearfottPortList, m_settings.kearfottDevice));
}

void CtarvelDlg::OnBnClickedParosciPort() {
    m_core.OpenSensorFeeds(PortListNumber(kIdParosciPortList));
}

void CtarvelDlg::OnBnClickedWinfrogPort() {
    m_core.OpenPositionLine(PortListNumber(kIdWinfrogPortList),
                            PortListDevice(kIdWinfrogPortList, m_settings.winfrogDevice));
}

namespace {

// The three peers, each with its button, its address field and its link.
struct PeerRow {
    ELink link;
    int buttonId;
    int addressId;
    bool (CConsoleCore::*open)(const std::string&, std::string*);
    std::string ConsoleSettings::*startAddress;
};
const PeerRow kPeers[] = {
    {ELink::Sonar, kIdResonIp, kIdResonAddress, &CConsoleCore::OpenSonar,
     &ConsoleSettings::resonIp},
    {ELink::Pose, kIdRockIp, kIdRockAddress, &CConsoleCore::OpenPose, &ConsoleSettings::rockIp},
    {ELink::Lidar, kId3DatDepth, kId3DatDepthAddress, &CConsoleCore::OpenLidar,
     &ConsoleSettings::threeDatDepthIp},
};
static_assert(std::size(kPeers) == CtarvelDlg::kPeerButtons);

}  // namespace

void CtarvelDlg::SetUpAddressFields() {
    for (size_t i = 0; i < std::size(kPeers); ++i) {
        const PeerRow& peer = kPeers[i];
        CIpAddressCtrl control;
        control.Bind(*this, peer.addressId);
        control.SetAddress(m_settings.*peer.startAddress);
        control.SetEnterPresses(*this, peer.buttonId);
        m_peerAddresses[i].inUse = control.GetAddress();
    }
}

// A field holds whatever the operator typed; the core hands only a complete dotted IPv4
// address to a link, so a half-typed or mistyped address can never reach some other host.
void CtarvelDlg::PressAddressButton(size_t index) {
    const PeerRow& peer = kPeers[index];
    PeerAddress& shown = m_peerAddresses[index];
    CIpAddressCtrl control;
    control.Bind(*this, peer.addressId);
    const std::string typed = control.GetAddress();
    std::string why;
    if ((m_core.*peer.open)(typed, &why)) {
        shown.inUse = typed;
        shown.refusal.clear();
    } else {
        const bool bInUse = m_core.Health(peer.link).WasEverOpen();
        // The reason is the link's last error, which its summary shows.
        shown.refusal = "not applied: '" + typed + "'; " +
                        (bInUse ? "in use: " : "field back to: ") +
                        (shown.inUse.empty() ? std::string("(none)") : shown.inUse);
        control.SetAddress(shown.inUse);
    }
    ShowLinkToolTips();
}

std::string CtarvelDlg::PeerRefusal(int buttonId) const {
    for (size_t i = 0; i < std::size(kPeers); ++i) {
        if (kPeers[i].buttonId == buttonId)
            return m_peerAddresses[i].refusal;
    }
    return {};
}

void CtarvelDlg::OnBnClickedResonIp() {
    PressAddressButton(0);
}

void CtarvelDlg::OnBnClickedRockIp() {
    PressAddressButton(1);
}

void CtarvelDlg::OnBnClicked3DatDepth() {
    PressAddressButton(2);
}
