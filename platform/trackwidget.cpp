#include "platform/trackwidget.h"

#include <QPainter>
#include <QString>

#include "platform/trackpaint.h"

namespace {

// The plan's square just fits the default size's width.
constexpr int kDefaultWidth = 440;
constexpr int kDefaultHeight = 720;
constexpr int kMinimumWidth = 360;
constexpr int kMinimumHeight = 480;

}  // namespace

CTrackWidget::CTrackWidget(QWidget* pParent) : QWidget(pParent, Qt::Window) {
    setWindowTitle(QStringLiteral("Track"));
    // Closing this window leaves the console running: it only hides.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Every pixel is painted, so the window library need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kDefaultWidth, kDefaultHeight);
}

void CTrackWidget::SetPlots(TrackPlan plan, DepthPlot depth) {
    m_plan = std::move(plan);
    m_depth = std::move(depth);
    ++m_plotsTaken;
    if (IsOnScreen()) {
        update();
    }
}

bool CTrackWidget::IsOnScreen() const {
    return isVisible() && !isMinimized();
}

void CTrackWidget::paintEvent(QPaintEvent* /*pEvent*/) {
    ++m_paintCount;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    PaintTrackPlots(painter, rect(), m_plan, m_depth);
}
