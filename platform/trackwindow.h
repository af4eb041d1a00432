// CTrackWindow: the console's second window, "Track": the vehicle's track seen from above
// and its depth against time, drawn from plain data (plotdata.h) that the owner hands it.
//
// The window belongs to a dialog's window, so that the dialog's modal loop never holds
// back its input, and it goes when that window goes. Closing it only hides it; it never
// ends or asks anything of the dialog. It paints only when its data changes while it is
// on screen, or when the window system asks, so a hidden or minimised window costs
// nothing. Window thread only.
#pragma once

#include <QPointer>
#include <string>

#include "platform/plotdata.h"

class CDialog;
class CTrackWidget;
class QWidget;

class CTrackWindow {
public:
    // Builds the window, not shown, over `owner`'s window; `owner` must have been created
    // (CDialog::Create) and must outlive this object or destroy its window first.
    explicit CTrackWindow(CDialog& owner);
    ~CTrackWindow();
    CTrackWindow(const CTrackWindow&) = delete;
    CTrackWindow& operator=(const CTrackWindow&) = delete;

    // Shows the window, restored if it was minimised, raised and active; nothing while the
    // owner's window is not shown (a headless run shows neither).
    void Show();
    // Shown and not minimised: only then is a repaint worth asking for.
    bool IsOnScreen() const;
    // Replaces what the window draws; asks for one repaint, done at the next turn of the
    // event loop, only while IsOnScreen.
    void SetPlots(TrackPlan plan, DepthPlot depth);
    // Renders the window as it would show now, shown or not, into a PNG file; true when
    // written.
    bool SaveScreenshot(const std::string& path);
    // Plots given and paints done so far, for the tests of what a hidden window costs.
    int PlotsTaken() const;
    int PaintCount() const;

    // The window library's widget; only the platform layer and its test helpers use it.
    // Null once the owner's window has gone.
    QWidget* Widget() const;

private:
    CDialog& m_owner;
    // Owned by the owner's window; null once that window has destroyed it.
    QPointer<CTrackWidget> m_pWidget;
};
