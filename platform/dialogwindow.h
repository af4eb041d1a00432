// CDialogWindow: the window of a CDialog, built from its template into the window
// library's grids and group boxes. Routes button clicks, timer ticks, Escape and attempts
// to close the window to the dialog's handlers, and puts questions over it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialoghandlers.h"
#include "platform/dialogtemplate.h"
#include "platform/ticktimer.h"

class QEventLoop;
class QMessageBox;

class CDialogWindow : public QDialog {
public:
    CDialogWindow(CDialogHandlers& owner, const DialogTemplate& tmpl);

    // nullptr when the template holds no control with this ID.
    QWidget* Item(int id) const;
    // Text of a control as the operator reads it: an address control's as "a.b.c.d", a
    // combo box's editable field; "" for list views and unknown IDs.
    std::string ItemText(int id) const;
    // An address control takes only a valid dotted address; list views ignore text.
    // While the window is hidden (always, headless) a label's or a display field's text
    // is only kept, and reaches its control when the window is shown or drawn: laying a
    // text out costs as much unseen as seen, and the display rewrites twenty fields every
    // command cycle.
    void SetItemText(int id, const std::string& text);
    // Hands the kept texts to their controls; before the window is drawn while hidden.
    void ApplyKeptTexts();

    void StartTimer(int id, int periodMs);
    void StopTimer(int id);
    // Something outside the owner's handlers (a readiness wake-up) may have given timer
    // `id`'s coming ticks work.
    void RecheckTimer(int id);

    // Runs the dialog's loop without showing the window, as exec() does with it shown.
    // Returns the code given to done().
    int ExecHidden();
    void done(int code) override;

    // Escape, and closing the window from outside, both go through OnCancel.
    void reject() override;

    // Opens a Yes/No question, modal to this window only, and returns at once; onAnswer
    // runs later as a handler. False, and nothing opened, while another question is up.
    bool Ask(const std::string& text, std::function<void(bool bYes)> onAnswer);
    bool IsAsking() const { return !m_pQuestion.isNull(); }
    std::string QuestionText() const;
    // Presses Yes or No of the open question.
    void Answer(bool bYes);

    // Lays the controls out for the window's current size now, shown or not (a hidden
    // window is otherwise laid out only when it is first shown).
    void LayOutNow();
    // The caption and face colours of a colour button; false for any other control.
    bool SetItemColours(int id, uint32_t textRgb, uint32_t backRgb);
    bool ItemColours(int id, uint32_t* pTextRgb, uint32_t* pBackRgb) const;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    struct ControlEntry {
        QWidget* pWidget;
        EControlKind kind;
        // A text newer than the control's own, while the window is hidden.
        std::optional<std::string> keptText;
    };
    QWidget* BuildControl(const ControlSpec& spec, QWidget* pParent);
    // A label's or a display field's text, set only when it differs from the shown one.
    static void ShowText(const ControlEntry& entry, const QString& text);
    // Runs one of the owner's handlers with m_bInHandler set.
    template <typename Fn>
    void RunHandler(Fn fn) {
        const bool bWasInHandler = m_bInHandler;
        m_bInHandler = true;
        fn();
        m_bInHandler = bWasInHandler;
    }
    // The same for a handler of the operator's input, which may give the timers' ticks
    // work (a press starts a connect): the timers ask their owner again after it.
    template <typename Fn>
    void RunInputHandler(Fn fn) {
        RunHandler(fn);
        for (auto& [id, pTimer] : m_timers) pTimer->timer.Recheck();
    }
    // One timer's ticks, handed to the owner under the timer's ID.
    class CTimerSink : public ITickSink {
    public:
        CTimerSink(CDialogWindow& window, int id) : m_window(window), m_id(id) {}
        int IdleTicksAhead() override;
        void OnTick() override;
        void OnTicksPassedOver(int count) override;

    private:
        CDialogWindow& m_window;
        int m_id;
    };
    struct STimer {
        STimer(CDialogWindow& window, int id, int periodMs)
            : sink(window, id), timer(periodMs, sink) {}
        CTimerSink sink;  // before the timer, which calls it
        CTickTimer timer;
    };

    CDialogHandlers& m_owner;
    std::map<int, ControlEntry> m_items;
    QPointer<QMessageBox> m_pQuestion;  // null while no question is up
    std::map<int, std::unique_ptr<STimer>> m_timers;
    // Set while any handler of the owner runs: a tick that falls due then is dropped.
    bool m_bInHandler = false;
    QEventLoop* m_pHiddenLoop = nullptr;  // set while ExecHidden runs
};
