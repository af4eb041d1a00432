// COwnerDrawButton: a push button of a CDialog that its owner object draws. After
// Bind, the window library asks DrawItem for every paint of the control, with the
// button's rectangle and its selected/focus/default/disabled state.
#pragma once

#include <string>

#include "platform/ownerdraw.h"

class CDialog;
class QPushButton;

class COwnerDrawButton : public COwnerDraw {
public:
    COwnerDrawButton() = default;
    virtual ~COwnerDrawButton();
    COwnerDrawButton(const COwnerDrawButton&) = delete;
    COwnerDrawButton& operator=(const COwnerDrawButton&) = delete;

    // Takes over drawing of push button `id` of the dialog.
    void Bind(CDialog& dlg, int id);
    std::string GetWindowText() const;
    // Schedules a repaint of the whole button without erasing its background first.
    void Invalidate();
    void EnableWindow(bool bEnable);
    QPushButton* Widget() const { return m_pButton; }
    // The object that draws push button `id` of `dlg`; null when none is bound to it. What
    // a button shows is read through the window by it.
    static const COwnerDrawButton* DrawerOf(const CDialog& dlg, int id);

private:
    void ReleaseWidget() override { m_pButton = nullptr; }

    QPushButton* m_pButton = nullptr;
};
