/*
 * Turns an operator's actions into Qt events on the widgets behind a dialog or the Track window,
 * looking dialog controls up by id. Tests that depend on focus or the default button call
 * ShowForOperator first. A failed ASSERT in a helper marks the test as failed but returns from the
 * helper only, so the calling test carries on.
 */
#include "tests/platform/operatorinput.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include "platform/dialog.h"
#include "platform/trackwindow.h"

void ShowForOperator(CDialog& dlg) {
    dlg.Create();
    QDialog* pWindow = dlg.Window();
    pWindow->show();
    pWindow->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(pWindow));
}

bool IsWindowShown(const CDialog& dlg) {
    return dlg.Window() != nullptr && dlg.Window()->isVisible();
}

void PressKey(CDialog& dlg, int id, EOperatorKey key) {
    QWidget* pWidget = dlg.GetDlgItem(id);
    ASSERT_NE(pWidget, nullptr) << id;
    pWidget->setFocus();
    // Lets events that follow the focus change run before the key arrives.
    QApplication::processEvents();
    QTest::keyClick(pWidget, key == EOperatorKey::Return ? Qt::Key_Return : Qt::Key_Escape);
}

void Click(CDialog& dlg, int id) {
    // The cast gives null both for an unknown id and for a control that is not a button, so one
    // check covers both.
    auto* pButton = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id));
    ASSERT_NE(pButton, nullptr) << id;
    QTest::mouseClick(pButton, Qt::LeftButton);
}

void CloseWindow(CDialog& dlg) {
    dlg.Window()->close();
}

void TypeInto(CDialog& dlg, int id, const std::string& text) {
    auto* pEdit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(id));
    ASSERT_NE(pEdit, nullptr) << id;
    pEdit->clear();
    QTest::keyClicks(pEdit, QString::fromStdString(text));
}

bool IsMarked(const CDialog& dlg, int id) {
    const QWidget* pWidget = dlg.GetDlgItem(id);
    // A mark is recognised by a style sheet of the widget's own; an unknown id counts as unmarked.
    return pWidget != nullptr && !pWidget->styleSheet().isEmpty();
}

void CloseWindow(CTrackWindow& window) {
    ASSERT_NE(window.Widget(), nullptr);
    window.Widget()->close();
    QApplication::processEvents();
}

void MinimiseWindow(CTrackWindow& window) {
    ASSERT_NE(window.Widget(), nullptr);
    window.Widget()->showMinimized();
    QApplication::processEvents();
}
