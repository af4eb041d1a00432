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

// A field holds whatever the operator typed; the core hands only a complete dotted IPv4
// address to a link, so a half-typed or mistyped address can never reach some other host.
void CtarvelDlg::PressAddressButton(int addressId, int buttonId,
                                    bool (CConsoleCore::*open)(const std::string&,
                                                               std::string*)) {
    CIpAddressCtrl control;
    control.Bind(*this, addressId);
    std::string why;
    // A press with an address clears what an earlier refused press said; the link's own
    // outcome is shown through the view.
    SetDlgItemToolTip(buttonId, "");
    if (!(m_core.*open)(control.GetAddress(), &why))
        SetDlgItemToolTip(buttonId, why);
}

void CtarvelDlg::OnBnClickedResonIp() {
    PressAddressButton(kIdResonAddress, kIdResonIp, &CConsoleCore::OpenSonar);
}

void CtarvelDlg::OnBnClickedRockIp() {
    PressAddressButton(kIdRockAddress, kIdRockIp, &CConsoleCore::OpenPose);
}

void CtarvelDlg::OnBnClicked3DatDepth() {
    PressAddressButton(kId3DatDepthAddress, kId3DatDepth, &CConsoleCore::OpenLidar);
}
