// A small dialog with one control of each kind, and a CDialog that records what reaches
// its handlers.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialogtemplate.h"

enum : int {
    kIdGroup = 10,
    kIdLabel,
    kIdEdit,
    kIdCheck,
    kIdList,
    kIdCombo,
    kIdIp,
    kIdPlain,
    kIdDrawn,
    kIdOk = 1,
    kIdCancel = 2,
};

inline const DialogTemplate& TestTemplate() {
    static const DialogTemplate tmpl{
        "platform test",
        220,
        130,
        {
            {kIdGroup, EControlKind::GroupBox, "Group", 2, 2, 216, 84},
            {kIdLabel, EControlKind::Label, "Label", 6, 12, 40, 8},
            {kIdEdit, EControlKind::Edit, "", 50, 10, 60, 12},
            {kIdCheck, EControlKind::CheckBox, "Check", 6, 26, 50, 10},
            // Grows with the window; the buttons below it move down with the bottom edge.
            {kIdList, EControlKind::ListView, "", 6, 40, 100, 40, {0, 0, 100, 100}},
            {kIdCombo, EControlKind::ComboBox, "", 120, 10, 40, 60},
            {kIdIp, EControlKind::IpAddress, "", 120, 30, 80, 13},
            {kIdPlain, EControlKind::PushButton, "Plain", 6, 92, 46, 14},
            {kIdDrawn, EControlKind::OwnerDrawButton, "Drawn", 60, 92, 46, 14, {0, 100, 50, 0}},
            {kIdOk, EControlKind::DefPushButton, "OK", 112, 112, 50, 14, {100, 100, 0, 0}},
            {kIdCancel, EControlKind::PushButton, "Cancel", 166, 112, 50, 14, {100, 100, 0, 0}},
        },
    };
    return tmpl;
}

class CRecordingDialog : public CDialog {
public:
    CRecordingDialog() : CDialog(TestTemplate()) {}

    std::vector<int> m_commands;
    int m_cancels = 0;
    int m_oks = 0;
    bool m_bRefuseCancel = false;

protected:
    void OnCommand(int id) override {
        m_commands.push_back(id);
        CDialog::OnCommand(id);
    }
    void OnOK() override {
        ++m_oks;
        CDialog::OnOK();
    }
    void OnCancel() override {
        ++m_cancels;
        if (!m_bRefuseCancel) {
            CDialog::OnCancel();
        }
    }
};

// Shows the dialog and makes it the active window, so that keyboard focus is real.
inline void ShowActive(CDialog& dlg) {
    dlg.Create();
    QDialog* pWindow = dlg.Window();
    pWindow->show();
    pWindow->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(pWindow));
}
