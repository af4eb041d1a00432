// CDialogHandlers: what a dialog's window hands on to the dialog it shows: the clicks of
// its push buttons, Escape and closing, and its timers' ticks. CDialog implements it, and
// the window knows the dialog by this alone.
#pragma once

class CDialogHandlers {
public:
    // A click of push button `id`.
    virtual void OnCommand(int id) = 0;
    // Escape, or the window closed from outside.
    virtual void OnCancel() = 0;
    virtual void OnTimer(int id) = 0;
    // How many of timer `id`'s coming ticks would find nothing to do.
    virtual int IdleTicksAhead(int id) = 0;
    // `count` idle ticks of timer `id` went by without a call to OnTimer.
    virtual void OnTicksPassedOver(int id, int count) = 0;

protected:
    ~CDialogHandlers() = default;
};
