// CDialogWindow: the window of a CDialog, built from its template. Routes button clicks,
// timer ticks, Escape and attempts to close the window to the CDialog's handlers.
#pragma once

#include <QDialog>
#include <map>
#include <string>

#include "platform/dialogtemplate.h"

class CDialog;
class QEventLoop;
class QTimer;

class CDialogWindow : public QDialog {
public:
    CDialogWindow(CDialog& owner, const DialogTemplate& tmpl);

    // nullptr when the template holds no control with this ID.
    QWidget* Item(int id) const;
    // Text of a control as the operator reads it: an address control's as "a.b.c.d", a
    // combo box's editable field; "" for list views and unknown IDs.
    std::string ItemText(int id) const;
    // An address control takes only a valid dotted address; list views ignore text.
    void SetItemText(int id, const std::string& text);

    void StartTimer(int id, int periodMs);
    void StopTimer(int id);

    // Runs the dialog's loop without showing the window, as exec() does with it shown.
    // Returns the code given to done().
    int ExecHidden();
    void done(int code) override;

    // Escape, and closing the window from outside, both go through OnCancel.
    void reject() override;

private:
    struct ControlEntry {
        QWidget* pWidget;
        EControlKind kind;
    };

    QWidget* BuildControl(const ControlSpec& spec);
    // Runs one of the owner's handlers with m_bInHandler set.
    template <typename Fn>
    void RunHandler(Fn fn) {
        const bool bWasInHandler = m_bInHandler;
        m_bInHandler = true;
        fn();
        m_bInHandler = bWasInHandler;
    }
    void Tick(int id);

    CDialog& m_owner;
    std::map<int, ControlEntry> m_items;
    std::map<int, QTimer*> m_timers;
    // Set while any handler of the owner runs: a tick that falls due then is dropped.
    bool m_bInHandler = false;
    QEventLoop* m_pHiddenLoop = nullptr;  // set while ExecHidden runs
};
