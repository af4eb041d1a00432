#include <QComboBox>

#include "platform/controls.h"
#include "platform/dialog.h"

void CComboBox::Bind(CDialog& dlg, int id) {
    m_pCombo = qobject_cast<QComboBox*>(dlg.GetDlgItem(id));
}

// Case-insensitive order, a new string after its equals: the order the list keeps however
// its strings arrive. The editable field keeps its text; only SetCurSel or typing changes it.
void CComboBox::AddString(const std::string& text) {
    if (m_pCombo == nullptr) {
        return;
    }
    const QString field = m_pCombo->currentText();
    const QString s = QString::fromStdString(text);
    int index = 0;
    while (index < m_pCombo->count() &&
           s.compare(m_pCombo->itemText(index), Qt::CaseInsensitive) >= 0) {
        ++index;
    }
    m_pCombo->insertItem(index, s);
    m_pCombo->setEditText(field);
}

void CComboBox::SetCurSel(int index) {
    if (m_pCombo != nullptr) {
        m_pCombo->setCurrentIndex(index);
    }
}

bool CComboBox::SelectString(const std::string& text) {
    if (m_pCombo == nullptr) {
        return false;
    }
    const int index = m_pCombo->findText(QString::fromStdString(text), Qt::MatchExactly);
    if (index < 0) {
        return false;
    }
    m_pCombo->setCurrentIndex(index);
    return true;
}

std::string CComboBox::GetText() const {
    return m_pCombo != nullptr ? m_pCombo->currentText().toStdString() : std::string();
}

void CComboBox::SetText(const std::string& text) {
    if (m_pCombo != nullptr) {
        m_pCombo->setEditText(QString::fromStdString(text));
    }
}
