// CClrButton: a link button whose caption and face colours are set at run time; the
// console shows each link's state by its button's colour (and, beside it, in a word).
// The button is a push button of the dialog, coloured through the window layer.
#pragma once

#include "platform/windowcolours.h"

class CDialog;

// Link button faces: red until the link opens, green while it works, amber while it is
// open but not working now (a clear orange, which black text reads well on). These are
// the day palette's; the night one dims them (palettes.h).
constexpr RgbColour CLR_LINK_CLOSED = 0xFF4141;
constexpr RgbColour CLR_LINK_OPEN = 0x14FF14;
constexpr RgbColour CLR_LINK_AMBER = 0xFFAA00;

class CClrButton {
public:
    // Takes over the colours of colour button `id` of the dialog.
    void Bind(CDialog& dlg, int id);
    // Caption and face of the enabled button; a greyed button keeps the window's greyed
    // face, so that it never looks like a link state.
    void SetColour(RgbColour text, RgbColour back);
    // The face and the caption's colour SetColour last gave.
    RgbColour GetBackColour() const { return m_clrBack; }
    RgbColour GetTextColour() const { return m_clrText; }

private:
    CDialog* m_pDlg = nullptr;
    int m_id = 0;
    RgbColour m_clrText = 0;
    RgbColour m_clrBack = 0;
};
