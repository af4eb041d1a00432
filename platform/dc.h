// CDC: the drawing surface handed to owner-drawn controls. Coordinates are pixels in
// the control's own rectangle; colours are COLORREF values.
#pragma once

#include <string>

#include "platform/wintypes.h"

class QPainter;

class CDC {
public:
    explicit CDC(QPainter* pPainter);

    void FillSolidRect(const CRect& rc, COLORREF colour);
    // One-pixel solid line from (x1, y1) towards (x2, y2); the end point itself is
    // not painted.
    void Line(int x1, int y1, int x2, int y2, COLORREF colour);
    // Returns the previous text colour.
    COLORREF SetTextColour(COLORREF colour);
    // Text drawn from now on leaves the background as it is.
    void SetTransparentBackground();
    // One line of text centred horizontally and vertically in rc, clipped to it.
    void DrawCentredText(const std::string& text, const CRect& rc);
    // The dotted focus rectangle, one pixel wide, along the inside of rc.
    void DrawFocusRect(const CRect& rc);

private:
    QPainter* m_pPainter;
    COLORREF m_clrText = 0;
    bool m_bTransparent = false;
};
