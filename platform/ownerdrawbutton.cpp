/*
 * Ties an owner object to a dialog's button widget by a pointer on each side. Both must be cleared
 * together, so each change of binding goes through the widget's SetOwner, which calls
 * ReleaseWidget on the owner it drops.
 */
#include "platform/ownerdrawbutton.h"

#include "platform/dialog.h"
#include "platform/ownerdrawwidget.h"

COwnerDrawButton::~COwnerDrawButton() {
    if (m_pButton != nullptr) {
        // The cast holds because Bind stores nothing but a COwnerDrawWidget.
        static_cast<COwnerDrawWidget*>(m_pButton)->SetOwner(nullptr);
    }
}

void COwnerDrawButton::Bind(CDialog& dlg, int id) {
    auto* pWidget = dynamic_cast<COwnerDrawWidget*>(dlg.GetDlgItem(id));
    if (pWidget == nullptr) {
        return;
    }
    if (m_pButton != nullptr && m_pButton != pWidget) {
        static_cast<COwnerDrawWidget*>(m_pButton)->SetOwner(nullptr);
    }
    pWidget->SetOwner(this);
    // Set last: giving up a previous widget runs ReleaseWidget, which nulls this pointer.
    m_pButton = pWidget;
}

const COwnerDrawButton* COwnerDrawButton::DrawerOf(const CDialog& dlg, int id) {
    const auto* pWidget = dynamic_cast<const COwnerDrawWidget*>(dlg.GetDlgItem(id));
    // Also null when the owner is some other kind of COwnerDraw.
    return pWidget != nullptr ? dynamic_cast<const COwnerDrawButton*>(pWidget->Owner()) : nullptr;
}

std::string COwnerDrawButton::GetWindowText() const {
    return m_pButton != nullptr ? m_pButton->text().toStdString() : std::string();
}

void COwnerDrawButton::Invalidate() {
    if (m_pButton != nullptr) {
        m_pButton->update();
    }
}

void COwnerDrawButton::EnableWindow(bool bEnable) {
    if (m_pButton != nullptr) {
        m_pButton->setEnabled(bEnable);
    }
}
