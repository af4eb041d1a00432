// CClrButton: an owner-drawn push button whose caption and background colours are set at
// run time. The console shows each link's state by its button's background.
#pragma once

#include <string>

#include "platform/ownerdrawbutton.h"
#include "platform/wintypes.h"

class CDC;

// Link button backgrounds: red until the link opens, green while it works, amber while it
// is open but not working now (a clear orange, which black text reads well on).
constexpr COLORREF CLR_LINK_CLOSED = 0x004141FF;
constexpr COLORREF CLR_LINK_OPEN = 0x0014FF14;
constexpr COLORREF CLR_LINK_AMBER = 0x0000AAFF;

// Frame styles of DrawFrame, combined as bits.
constexpr int FRAME_SUNKEN = 1;  // pressed: two rings of dark edges
constexpr int FRAME_RAISED = 2;  // light top and left, dark bottom and right, two rings
constexpr int FRAME_BLACK = 4;   // a black outer ring, drawn first

class CClrButton : public COwnerDrawButton {
public:
    // Takes the system's button colours; they are not read again later.
    CClrButton();

    // Caption and background of the enabled button. A disabled button goes back to the
    // system's face colour, so that it never looks like a link state. Repaints soon.
    void SetColour(COLORREF text, COLORREF back);
    // The background and the caption's colour SetColour last gave.
    COLORREF GetBackColour() const { return m_clrBack; }
    COLORREF GetTextColour() const { return m_clrText; }

    void DrawItem(const DrawItemRecord& item) override;

protected:
    // Rectangles are taken by value: shrinking a frame never reaches the caller's.
    void DrawFrame(CDC* pDC, CRect rc, int style);
    void DrawFilledRect(CDC* pDC, CRect rc, COLORREF colour);
    // One line of text centred in rc; leaves the surface drawing text transparently.
    void DrawButtonText(CDC* pDC, CRect rc, const std::string& text, COLORREF colour);
    // One pixel wide; (x2, y2) itself is not painted.
    void DrawLine(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF colour);

    COLORREF m_clrText;
    COLORREF m_clrBack;
    COLORREF m_clrDisabledBack;
    COLORREF m_clrLight;
    COLORREF m_clrHighlight;
    COLORREF m_clrShadow;
    COLORREF m_clrDarkShadow;

private:
    // Top and left in topLeft, bottom and right in bottomRight, along the inside of rc.
    void DrawRing(CDC* pDC, const CRect& rc, COLORREF topLeft, COLORREF bottomRight);
};
