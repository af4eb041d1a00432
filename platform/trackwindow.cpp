/*
 * Passes each call on to a widget that belongs to the owner's window and may be destroyed before
 * this object, so every use checks for null and then does nothing or answers false or zero.
 */
#include "platform/trackwindow.h"

#include <QDialog>
#include <QPixmap>
#include <QString>

#include "platform/dialog.h"
#include "platform/trackwidget.h"

CTrackWindow::CTrackWindow(CDialog& owner)
    : m_owner(owner), m_pWidget(new CTrackWidget(owner.Window())) {}

CTrackWindow::~CTrackWindow() {
    // Deleting null is harmless if the owner's window went first; otherwise the widget leaves its
    // parent here and is not deleted twice.
    delete m_pWidget.data();
}

void CTrackWindow::Show() {
    const QDialog* pOwnerWindow = m_owner.Window();
    if (m_pWidget == nullptr || pOwnerWindow == nullptr || !pOwnerWindow->isVisible()) {
        return;
    }
    // Clears only the minimised bit, so a maximised window stays maximised.
    m_pWidget->setWindowState((m_pWidget->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_pWidget->show();
    m_pWidget->raise();
    m_pWidget->activateWindow();
}

bool CTrackWindow::IsOnScreen() const {
    return m_pWidget != nullptr && m_pWidget->IsOnScreen();
}

void CTrackWindow::SetPlots(TrackPlan plan, DepthPlot depth) {
    if (m_pWidget != nullptr) {
        m_pWidget->SetPlots(std::move(plan), std::move(depth));
    }
}

bool CTrackWindow::SaveScreenshot(const std::string& path) {
    // The grab runs paintEvent, so it raises PaintCount even while hidden.
    return m_pWidget != nullptr && m_pWidget->grab().save(QString::fromStdString(path), "PNG");
}

int CTrackWindow::PlotsTaken() const {
    return m_pWidget != nullptr ? m_pWidget->PlotsTaken() : 0;
}

int CTrackWindow::PaintCount() const {
    return m_pWidget != nullptr ? m_pWidget->PaintCount() : 0;
}

QWidget* CTrackWindow::Widget() const {
    return m_pWidget;
}
