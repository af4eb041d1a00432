// Small value types of the window layer: the plots' colours and pixel rectangles.
// Nothing here depends on the window library.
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
};
