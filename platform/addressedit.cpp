/*
 * Each text change goes to Mark, which restyles the field only when the verdict of IsDottedIpv4
 * flips, while keyPressEvent picks out Enter and leaves other keys to QLineEdit.
 */
#include "platform/addressedit.h"

#include <QKeyEvent>

#include "platform/controls.h"

namespace {

constexpr const char* kMarkedStyle = "QLineEdit { border: 2px solid #d00000; }";
constexpr const char* kMarkedTip =
    "not a complete IPv4 address (four numbers 0 to 255, "
    "no leading zeros, separated by dots)";

}  // namespace

CAddressEdit::CAddressEdit(QWidget* pParent) : QLineEdit(pParent) {
    // textChanged also follows the program's own setText, so the mark is never stale.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { Mark(text); });
    Mark(text());
}

void CAddressEdit::Mark(const QString& text) {
    const bool bMarked = !IsDottedIpv4(text.toStdString());
    if (bMarked == m_bMarked) {
        return;
    }
    m_bMarked = bMarked;
    setStyleSheet(bMarked ? kMarkedStyle : "");
    setToolTip(bMarked ? kMarkedTip : "");
}

void CAddressEdit::keyPressEvent(QKeyEvent* pEvent) {
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    if (bEnter && m_onEnter) {
        pEvent->accept();
        m_onEnter();
        return;
    }
    QLineEdit::keyPressEvent(pEvent);
}
