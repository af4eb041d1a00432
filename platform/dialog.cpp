#include "platform/dialog.h"

#include <QPixmap>
#include <QString>
#include <string>

#include "platform/application.h"
#include "platform/dialogwindow.h"

CDialog::CDialog(const DialogTemplate& tmpl) : m_tmpl(tmpl) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
    Create();
    if (!m_bEnded) {
        // Headless, the window is never shown, so nothing is ever painted.
        m_endCode = CApplication::IsHeadless() ? m_pWindow->ExecHidden() : m_pWindow->exec();
    }
    m_bEnded = false;
    return m_endCode;
}

void CDialog::Create() {
    if (m_pWindow != nullptr) {
        return;
    }
    m_pWindow = std::make_unique<CDialogWindow>(*this, m_tmpl);
    OnInitDialog();
}

void CDialog::EndDialog(int code) {
    m_bEnded = true;
    m_endCode = code;
    if (m_pWindow != nullptr) {
        m_pWindow->done(code);
    }
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
    if (m_pWindow != nullptr) {
        m_pWindow->SetItemText(id, text);
    }
}

void CDialog::SetDlgItemInt(int id, int value) {
    SetDlgItemText(id, std::to_string(value));
}

std::string CDialog::GetDlgItemText(int id) const {
    return m_pWindow != nullptr ? m_pWindow->ItemText(id) : std::string();
}

QWidget* CDialog::GetDlgItem(int id) const {
    return m_pWindow != nullptr ? m_pWindow->Item(id) : nullptr;
}

void CDialog::SetTimer(int id, int periodMs) {
    if (m_pWindow != nullptr) {
        m_pWindow->StartTimer(id, periodMs);
    }
}

void CDialog::KillTimer(int id) {
    if (m_pWindow != nullptr) {
        m_pWindow->StopTimer(id);
    }
}

bool CDialog::SaveScreenshot(const std::string& path) {
    return m_pWindow != nullptr && m_pWindow->grab().save(QString::fromStdString(path), "PNG");
}

QDialog* CDialog::Window() const {
    return m_pWindow.get();
}

void CDialog::OnCommand(int id) {
    if (id == 1) {
        OnOK();
    } else if (id == 2) {
        OnCancel();
    }
}
