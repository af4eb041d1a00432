#include "platform/addressedit.h"
#include "platform/controls.h"
#include "platform/dialog.h"

// Octets are one to three digits without a leading zero ("0" itself excepted), so that no
// reader can take the text for octal.
bool IsDottedIpv4(const std::string& text) {
    size_t i = 0;
    for (int field = 0; field < 4; ++field) {
        if (field > 0) {
            if (i >= text.size() || text[i] != '.') {
                return false;
            }
            ++i;
        }
        const size_t start = i;
        int value = 0;
        while (i < text.size() && i - start < 3 && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        const size_t length = i - start;
        if (length == 0 || value > 255 || (length > 1 && text[start] == '0')) {
            return false;
        }
    }
    return i == text.size();
}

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
