/*
 * Sends a push button's painting to its owner, or to Qt while it has none. The widget does not own
 * the owner; it tells it through ReleaseWidget when the link ends, so that no stale pointer stays
 * behind.
 */
#include "platform/ownerdrawwidget.h"

#include <QPainter>

#include "platform/dc.h"

COwnerDrawWidget::COwnerDrawWidget(const QString& text, QWidget* pParent)
    : QPushButton(text, pParent) {}

COwnerDrawWidget::~COwnerDrawWidget() {
    if (m_pOwner != nullptr) {
        m_pOwner->ReleaseWidget();
    }
}

void COwnerDrawWidget::SetOwner(COwnerDraw* pOwner) {
    // Setting the same owner again must not release it.
    if (m_pOwner != nullptr && m_pOwner != pOwner) {
        m_pOwner->ReleaseWidget();
    }
    m_pOwner = pOwner;
    // The owner paints every pixel, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent, pOwner != nullptr);
    update();
}

unsigned COwnerDrawWidget::ItemState() const {
    unsigned state = 0;
    if (isDown()) {
        state |= kOdsSelected;
    }
    if (!isEnabled()) {
        state |= kOdsDisabled;
    }
    if (hasFocus()) {
        state |= kOdsFocus;
    }
    if (isDefault()) {
        state |= kOdsDefault;
    }
    return state;
}

void COwnerDrawWidget::paintEvent(QPaintEvent* pEvent) {
    if (m_pOwner == nullptr) {
        QPushButton::paintEvent(pEvent);
        return;
    }
    QPainter painter(this);
    CDC dc(&painter);
    // The record points at a local dc and painter, so the owner may use it only during this call.
    m_pOwner->DrawItem(DrawItemRecord{&dc, CRect{0, 0, width(), height()}, ItemState()});
}
