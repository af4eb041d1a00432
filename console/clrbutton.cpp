#include "console/clrbutton.h"

#include "platform/dc.h"

namespace {

constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kGrey = 0x00808080;

// Longest caption drawn, in bytes; a cut never splits a UTF-8 sequence.
constexpr size_t kMaxCaption = 511;

std::string ClippedCaption(std::string text) {
    if (text.size() > kMaxCaption) {
        size_t length = kMaxCaption;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
        text.resize(length);
    }
    return text;
}

}  // namespace

CClrButton::CClrButton()
    : m_clrText(GetSysColour(ESysColour::BtnText)),
      m_clrBack(GetSysColour(ESysColour::BtnFace)),
      m_clrDisabledBack(m_clrBack),
      m_clrLight(GetSysColour(ESysColour::Light3D)),
      m_clrHighlight(GetSysColour(ESysColour::BtnHighlight)),
      m_clrShadow(GetSysColour(ESysColour::BtnShadow)),
      m_clrDarkShadow(GetSysColour(ESysColour::DarkShadow3D)) {}

void CClrButton::SetColour(COLORREF text, COLORREF back) {
    m_clrText = text;
    m_clrBack = back;
    m_clrDisabledBack = GetSysColour(ESysColour::BtnFace);
    Invalidate();
}

void CClrButton::DrawItem(const DrawItemRecord& item) {
    CDC* pDC = item.pDC;
    const unsigned state = item.itemState;

    const CRect button_rect = item.rcItem;
    CRect text_rect = button_rect;
    text_rect.Offset(-1, -1);
    CRect offset_text_rect = text_rect;
    offset_text_rect.Offset(1, 1);
    CRect focus_rect = button_rect;
    focus_rect.Deflate(4);

    const std::string buffer = ClippedCaption(GetWindowText());

    DrawFilledRect(pDC, button_rect, (state & kOdsDisabled) ? m_clrDisabledBack : m_clrBack);

    if (state & kOdsSelected) {
        DrawFrame(pDC, button_rect, FRAME_SUNKEN);
    } else if (state & (kOdsDefault | kOdsFocus)) {
        DrawFrame(pDC, button_rect, FRAME_RAISED | FRAME_BLACK);
    } else {
        DrawFrame(pDC, button_rect, FRAME_RAISED);
    }

    if (state & kOdsDisabled) {
        // Grey text one pixel up and left of a white shadow.
        DrawButtonText(pDC, offset_text_rect, buffer, kWhite);
        DrawButtonText(pDC, text_rect, buffer, kGrey);
    } else {
        // A pressed button's caption moves one pixel right and down.
        DrawButtonText(pDC, (state & kOdsSelected) ? offset_text_rect : text_rect, buffer,
                       m_clrText);
    }

    if (state & kOdsFocus) {
        pDC->DrawFocusRect(focus_rect);
    }
}

void CClrButton::DrawFrame(CDC* pDC, CRect rc, int style) {
    if (style & FRAME_BLACK) {
        DrawRing(pDC, rc, kBlack, kBlack);
        rc.Deflate(1);
    }
    if (style & FRAME_RAISED) {
        DrawRing(pDC, rc, m_clrHighlight, m_clrDarkShadow);
        rc.Deflate(1);
        DrawRing(pDC, rc, m_clrLight, m_clrShadow);
    }
    if (style & FRAME_SUNKEN) {
        DrawRing(pDC, rc, m_clrDarkShadow, m_clrDarkShadow);
        rc.Deflate(1);
        DrawRing(pDC, rc, m_clrShadow, m_clrShadow);
    }
}

// Top, left, bottom, right, in that order: the bottom and right lines cover the corners
// they share with the top and left ones.
void CClrButton::DrawRing(CDC* pDC, const CRect& rc, COLORREF topLeft, COLORREF bottomRight) {
    DrawLine(pDC, rc.left, rc.top, rc.right, rc.top, topLeft);
    DrawLine(pDC, rc.left, rc.top, rc.left, rc.bottom, topLeft);
    DrawLine(pDC, rc.left, rc.bottom - 1, rc.right, rc.bottom - 1, bottomRight);
    DrawLine(pDC, rc.right - 1, rc.top, rc.right - 1, rc.bottom, bottomRight);
}

void CClrButton::DrawLine(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF colour) {
    pDC->Line(x1, y1, x2, y2, colour);
}

void CClrButton::DrawFilledRect(CDC* pDC, CRect rc, COLORREF colour) {
    pDC->FillSolidRect(rc, colour);
}

void CClrButton::DrawButtonText(CDC* pDC, CRect rc, const std::string& text, COLORREF colour) {
    const COLORREF previous = pDC->SetTextColour(colour);
    pDC->SetTransparentBackground();
    pDC->DrawCentredText(text, rc);
    pDC->SetTextColour(previous);
}
