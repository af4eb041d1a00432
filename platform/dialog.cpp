/*
 * Create builds the one CDialogWindow and then runs OnInitDialog; DoModal creates it on demand and
 * runs its loop, which EndDialog ends with a result code. Controls, colours, timers and questions
 * are reached by ID or call through that window. Before Create, setters therefore have no effect
 * and queries come back empty, false or null.
 */
#include "platform/dialog.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <string>

#include "platform/application.h"
#include "platform/dialogwindow.h"

CDialog::CDialog(const DialogTemplate& tmpl) : m_tmpl(tmpl) {}

// Defined here because destroying the window through its unique_ptr needs the complete
// CDialogWindow type.
CDialog::~CDialog() = default;

int CDialog::DoModal() {
    Create();
    // OnInitDialog may already have called EndDialog; the loop is then skipped and the code given
    // there is returned, since entering it would wait for an end that has passed.
    if (!m_bEnded) {
        // Headless, the window is never shown, so nothing is ever painted.
        m_endCode = CApplication::IsHeadless() ? m_pWindow->ExecHidden() : m_pWindow->exec();
    }
    // Cleared so that a later DoModal runs its loop again, on the same window and without a second
    // OnInitDialog.
    m_bEnded = false;
    return m_endCode;
}

void CDialog::Create() {
    if (m_pWindow != nullptr) {
        return;
    }
    CDialogHandlers& handlers = *this;
    m_pWindow = std::make_unique<CDialogWindow>(handlers, m_tmpl);
    // Runs after m_pWindow is set, so the handler can already fill controls and start timers.
    OnInitDialog();
}

void CDialog::EndDialog(int code) {
    // Recorded before done, so the result also holds when no loop is running yet.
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

void CDialog::SetDlgItemToolTip(int id, const std::string& text) {
    QWidget* pWidget = GetDlgItem(id);
    const QString tip = QString::fromStdString(text);
    // Qt sends a change event even for an equal tip, so repeated updates with the same text stop
    // here.
    if (pWidget != nullptr && pWidget->toolTip() != tip) {
        pWidget->setToolTip(tip);
    }
}

std::string CDialog::GetDlgItemToolTip(int id) const {
    const QWidget* pWidget = GetDlgItem(id);
    return pWidget != nullptr ? pWidget->toolTip().toStdString() : std::string();
}

void CDialog::SetDlgItemItalic(int id, bool bItalic) {
    QWidget* pWidget = GetDlgItem(id);
    if (pWidget == nullptr || pWidget->font().italic() == bItalic)
        return;
    QFont font = pWidget->font();
    font.setItalic(bItalic);
    pWidget->setFont(font);
}

bool CDialog::IsDlgItemItalic(int id) const {
    const QWidget* pWidget = GetDlgItem(id);
    return pWidget != nullptr && pWidget->font().italic();
}

void CDialog::ClickDlgItem(int id) {
    // Qt ignores click on a disabled button, so this can't trigger what the operator couldn't.
    if (auto* pButton = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        pButton->click();
}

void CDialog::EnableDlgItem(int id, bool bEnabled) {
    QWidget* pWidget = GetDlgItem(id);
    if (pWidget != nullptr && pWidget->isEnabled() != bEnabled) {
        pWidget->setEnabled(bEnabled);
    }
}

bool CDialog::IsDlgItemEnabled(int id) const {
    const QWidget* pWidget = GetDlgItem(id);
    // Qt reports the effective state: a control inside a disabled parent reads as disabled too.
    return pWidget != nullptr && pWidget->isEnabled();
}

QWidget* CDialog::GetDlgItem(int id) const {
    return m_pWindow != nullptr ? m_pWindow->Item(id) : nullptr;
}

CRect CDialog::GetDlgItemRect(int id) const {
    const QWidget* pWidget = GetDlgItem(id);
    if (pWidget == nullptr) {
        return {};
    }
    // Positions are relative to the window, not the direct parent: an 80 by 24 control at (10, 20)
    // in a box at (100, 50) gives left 110, top 70, right 190, bottom 94.
    const QPoint topLeft = pWidget->mapTo(m_pWindow.get(), QPoint(0, 0));
    return CRect{topLeft.x(), topLeft.y(), topLeft.x() + pWidget->width(),
                 topLeft.y() + pWidget->height()};
}

bool CDialog::SetDlgItemColours(int id, uint32_t textRgb, uint32_t backRgb) {
    return m_pWindow != nullptr && m_pWindow->SetItemColours(id, textRgb, backRgb);
}

bool CDialog::GetDlgItemColours(int id, uint32_t* pTextRgb, uint32_t* pBackRgb) const {
    return m_pWindow != nullptr && m_pWindow->ItemColours(id, pTextRgb, pBackRgb);
}

void CDialog::SetWindowSize(int cxPx, int cyPx) {
    if (m_pWindow != nullptr) {
        const QSize smallest = m_pWindow->minimumSizeHint();
        // Each side is raised to the minimum separately: asking for 200 by 900 with a minimum of
        // 640 by 480 gives 640 by 900.
        m_pWindow->resize(std::max(cxPx, smallest.width()), std::max(cyPx, smallest.height()));
        m_pWindow->LayOutNow();
    }
}

void CDialog::GetMinimumWindowSize(int* pCx, int* pCy) const {
    // A default QSize is -1 by -1, which is what the caller gets without a window.
    const QSize smallest = m_pWindow != nullptr ? m_pWindow->minimumSizeHint() : QSize();
    *pCx = smallest.width();
    *pCy = smallest.height();
}

bool CDialog::AskYesNo(const std::string& text, std::function<void(bool bYes)> onAnswer) {
    // Without a window the result is false and onAnswer is dropped uncalled.
    return m_pWindow != nullptr && m_pWindow->Ask(text, std::move(onAnswer));
}

bool CDialog::IsAsking() const {
    return m_pWindow != nullptr && m_pWindow->IsAsking();
}

std::string CDialog::GetQuestionText() const {
    return m_pWindow != nullptr ? m_pWindow->QuestionText() : std::string();
}

void CDialog::AnswerQuestion(bool bYes) {
    if (m_pWindow != nullptr) {
        m_pWindow->Answer(bYes);
    }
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

void CDialog::RecheckTimer(int id) {
    if (m_pWindow != nullptr) {
        m_pWindow->RecheckTimer(id);
    }
}

bool CDialog::SaveScreenshot(const std::string& path) {
    if (m_pWindow == nullptr)
        return false;
    m_pWindow->ApplyKeptTexts();
    // grab renders into a pixmap without the window being on screen, so this works headless too; a
    // failed save returns false.
    return m_pWindow->grab().save(QString::fromStdString(path), "PNG");
}

QDialog* CDialog::Window() const {
    // The dialog keeps ownership; the pointer is null until Create.
    return m_pWindow.get();
}

void CDialog::OnCommand(int id) {
    if (id == 1) {
        OnOK();
    } else if (id == 2) {
        OnCancel();
    }
}
