// CDialog: a modal dialog built from a DialogTemplate, whose controls are addressed by
// their numeric IDs (the map from ID to control is the window's). The derived class receives the
// timer, button clicks and the end of the dialog through the virtual operations below.
//
// Everything runs on the window thread. OnTimer is never re-entered: ticks that fall
// due while any handler runs are dropped, not made up. The timer does not wake the
// process for ticks that IdleTicksAhead says have nothing to do; they are counted to
// OnTicksPassedOver instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/dialoghandlers.h"
#include "platform/dialogtemplate.h"
#include "platform/wintypes.h"

class QDialog;
class QWidget;
class CDialogWindow;

class CDialog : private CDialogHandlers {
public:
    explicit CDialog(const DialogTemplate& tmpl);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Builds the window (once), runs OnInitDialog, shows it (not when the application is
    // headless) and runs its event loop until EndDialog. Returns the code given to
    // EndDialog.
    int DoModal();
    // Builds the window and runs OnInitDialog without showing it or entering a loop,
    // for tests that drive the dialog directly. Idempotent.
    void Create();
    // Ends DoModal's loop with `code`. Called before the loop runs (from OnInitDialog),
    // DoModal returns `code` without showing the window.
    void EndDialog(int code);

    // Control access by ID; an ID the template does not hold is ignored (text reads "").
    void SetDlgItemText(int id, const std::string& text);
    void SetDlgItemInt(int id, int value);  // signed decimal
    std::string GetDlgItemText(int id) const;
    // The text shown while the pointer rests on a control; empty removes it.
    void SetDlgItemToolTip(int id, const std::string& text);
    std::string GetDlgItemToolTip(int id) const;
    // Draws control `id`'s text in italics, or upright again.
    void SetDlgItemItalic(int id, bool bItalic);
    bool IsDlgItemItalic(int id) const;
    // Presses push button `id` as the operator's click does (its handler runs, as any
    // click's); nothing for an ID that is not a push button.
    void ClickDlgItem(int id);
    // A disabled control is drawn greyed and takes no input.
    void EnableDlgItem(int id, bool bEnabled);
    bool IsDlgItemEnabled(int id) const;
    // The window library's widget of a control; only the platform layer uses it.
    QWidget* GetDlgItem(int id) const;
    // A control's rectangle in pixels of the window's client area; empty for an unknown ID.
    CRect GetDlgItemRect(int id) const;
    // The caption and face colours (0xRRGGBB) of colour button `id`; false, changing or
    // reading nothing, for any other control.
    bool SetDlgItemColours(int id, uint32_t textRgb, uint32_t backRgb);
    bool GetDlgItemColours(int id, uint32_t* pTextRgb, uint32_t* pBackRgb) const;

    // Resizes the window (never below its smallest size, what its controls need) and lays
    // the controls out for the new size at once, shown or not.
    void SetWindowSize(int cxPx, int cyPx);
    // The window's smallest size, in pixels, without the frame the window system adds.
    void GetMinimumWindowSize(int* pCx, int* pCy) const;

    // Puts a Yes/No question over the window, modal to it alone, with No as the default
    // button, and returns at once: the event loop, the timers and the readiness watchers
    // run on while it is up, and no loop is nested. onAnswer runs on the window thread
    // when the operator answers: true for Yes; false for No, Escape or closing the
    // question. Returns false and asks nothing while an earlier question is still up,
    // or before the window exists. A question still up when the dialog ends is closed
    // unanswered.
    bool AskYesNo(const std::string& text, std::function<void(bool bYes)> onAnswer);
    bool IsAsking() const;
    std::string GetQuestionText() const;  // "" while no question is up
    // Presses Yes or No of the question that is up, as the operator would; nothing while
    // none is.
    void AnswerQuestion(bool bYes);

    // Starts (or restarts) the periodic timer; ticks arrive at OnTimer(id).
    void SetTimer(int id, int periodMs);
    void KillTimer(int id);
    // Something that ran outside the dialog's handlers (a readiness wake-up) may have
    // given timer `id`'s coming ticks work: IdleTicksAhead is asked again. The operator's
    // presses need no call: the window asks after each.
    void RecheckTimer(int id);

    // Renders the whole window into a PNG file; true when written.
    bool SaveScreenshot(const std::string& path);

    QDialog* Window() const;

protected:
    virtual bool OnInitDialog() { return true; }
    void OnTimer(int /*id*/) override {}
    // How many of timer `id`'s coming ticks would find nothing to do: the process is not
    // woken for them. Asked after each tick, after each press and at RecheckTimer. Ticks
    // that would act on the time (a deadline, a count of ticks) are not idle.
    int IdleTicksAhead(int /*id*/) override { return 0; }
    // `count` idle ticks of timer `id` went by without a call to OnTimer.
    void OnTicksPassedOver(int /*id*/, int /*count*/) override {}
    // A click of push button `id` (the colour buttons included). Default: the OK
    // button (1) calls OnOK, Cancel (2) calls OnCancel.
    void OnCommand(int id) override;
    virtual void OnOK() { EndDialog(1); }
    // Cancel button and Escape.
    void OnCancel() override { EndDialog(2); }

private:
    const DialogTemplate& m_tmpl;
    std::unique_ptr<CDialogWindow> m_pWindow;
    // EndDialog ran outside DoModal's loop (in OnInitDialog, say): DoModal returns at once.
    bool m_bEnded = false;
    int m_endCode = 0;
};
