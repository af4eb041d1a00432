/*
 * Bind looks the box up once, and the other methods work through that pointer.
 */
#include <QCheckBox>

#include "platform/controls.h"
#include "platform/dialog.h"

void CCheckBox::Bind(CDialog& dlg, int id) {
    m_pBox = qobject_cast<QCheckBox*>(dlg.GetDlgItem(id));
}

bool CCheckBox::IsChecked() const {
    return m_pBox != nullptr && m_pBox->isChecked();
}

void CCheckBox::SetChecked(bool bChecked) {
    if (m_pBox != nullptr) {
        m_pBox->setChecked(bChecked);
    }
}

void CCheckBox::OnToggled(std::function<void(bool bChecked)> fn) {
    if (m_pBox != nullptr) {
        // Each call adds a handler beside the earlier ones; destroying the box disconnects them.
        QObject::connect(m_pBox, &QCheckBox::toggled, m_pBox, std::move(fn));
    }
}
