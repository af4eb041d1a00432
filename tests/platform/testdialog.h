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

// A group above a row of buttons; in the group, a label and its field, a check box, and
// a list that takes the room the window is given, with a port list and an address beside.
inline const DialogTemplate& TestTemplate() {
    static const DialogTemplate tmpl{
        "platform test",
        {
            {kIdGroup, EControlKind::GroupBox, "Group", kWindowArea, {0, 0, 1, 5}, 0, {0, 0, 1},
             {0, 1, 0}},
            {kIdLabel, EControlKind::Label, "Label", kIdGroup, {0, 0}},
            {kIdEdit, EControlKind::Edit, "", kIdGroup, {0, 1}},
            {kIdCheck, EControlKind::CheckBox, "Check", kIdGroup, {1, 0}},
            {kIdList, EControlKind::ListView, "", kIdGroup, {2, 0, 1, 2}},
            {kIdCombo, EControlKind::ComboBox, "", kIdGroup, {0, 2}},
            {kIdIp, EControlKind::IpAddress, "", kIdGroup, {1, 2}},
            {kIdPlain, EControlKind::PushButton, "Plain", kWindowArea, {1, 0}},
            {kIdDrawn, EControlKind::ColourButton, "Drawn", kWindowArea, {1, 1}},
            {kIdOk, EControlKind::DefPushButton, "OK", kWindowArea, {1, 3}},
            {kIdCancel, EControlKind::PushButton, "Cancel", kWindowArea, {1, 4}},
        },
        {1, 0},
        {0, 0, 1, 0, 0},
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
