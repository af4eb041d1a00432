/*
 * Passes dotted address text to and from a dialog's edit; when Bind finds no such edit, the calls
 * do nothing and reads give an empty string.
 */
#include "platform/addressedit.h"
#include "platform/controls.h"
#include "platform/dialog.h"

void CIpAddressCtrl::Bind(CDialog& dlg, int id) {
    m_pEdit = dynamic_cast<CAddressEdit*>(dlg.GetDlgItem(id));
}

bool CIpAddressCtrl::SetAddress(const std::string& dotted) {
    if (m_pEdit == nullptr || !IsDottedIpv4(dotted)) {
        return false;
    }
    m_pEdit->setText(QString::fromStdString(dotted));
    return true;
}

std::string CIpAddressCtrl::GetAddress() const {
    return m_pEdit != nullptr ? m_pEdit->text().toStdString() : std::string();
}

void CIpAddressCtrl::SetEnterPresses(CDialog& dlg, int buttonId) {
    if (m_pEdit == nullptr)
        return;
    // The handler keeps a reference to dlg, so the dialog must outlive it.
    static_cast<CAddressEdit*>(m_pEdit)->OnEnter([&dlg, buttonId] { dlg.ClickDlgItem(buttonId); });
}
