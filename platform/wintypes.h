// Small value types of the window layer: colours, rectangles and the record an
// owner-drawn control receives. Nothing here depends on the window library.
#pragma once

#include <cstdint>

// 0x00BBGGRR: red in the low byte.
using COLORREF = uint32_t;

constexpr COLORREF Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t RedOf(COLORREF c) {
    return static_cast<uint8_t>(c);
}
constexpr uint8_t GreenOf(COLORREF c) {
    return static_cast<uint8_t>(c >> 8);
}
constexpr uint8_t BlueOf(COLORREF c) {
    return static_cast<uint8_t>(c >> 16);
}

// System colours that owner-drawn controls read from the desktop's scheme.
enum class ESysColour { BtnText, BtnFace, Light3D, BtnHighlight, BtnShadow, DarkShadow3D };
// The current value of a system colour (read from the application's palette).
COLORREF GetSysColour(ESysColour which);

// Pixel rectangle; right and bottom are exclusive.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const CRect&) const = default;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    void Offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Shrinks (positive) or grows (negative) every side by d.
    void Deflate(int d) {
        left += d;
        top += d;
        right -= d;
        bottom -= d;
    }
};

// State bits of an owner-drawn item.
constexpr unsigned kOdsSelected = 0x0001;
constexpr unsigned kOdsDisabled = 0x0004;
constexpr unsigned kOdsFocus = 0x0010;
constexpr unsigned kOdsDefault = 0x0020;

class CDC;

// What an owner-drawn button is handed when it must draw itself.
struct DrawItemRecord {
    CDC* pDC;
    CRect rcItem;
    unsigned itemState;  // kOds* bits
};
