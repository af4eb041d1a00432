// A dialog described as data: caption, size and controls in dialog units, as the
// console's main window is laid out. CDialog builds the window from it.
#pragma once

#include <vector>

// Dialog units of the "MS Shell Dlg" 8-point font: 4 horizontal units are one average
// character width (6 px), 8 vertical units one character height (13 px).
constexpr int DluToPixelX(int dlu) {
    return (dlu * 6 + 2) / 4;
}
constexpr int DluToPixelY(int dlu) {
    return (dlu * 13 + 4) / 8;
}

constexpr int kNoId = -1;  // labels and group frames that nothing addresses

enum class EControlKind {
    GroupBox,       // titled frame
    Label,          // static text, left-aligned
    Edit,           // read-only single-line text field
    PushButton,     // plain push button
    DefPushButton,  // the default push button (Enter presses it)
    OwnerDrawButton,
    CheckBox,
    ListView,  // report style: one column header, rows of text
    ComboBox,  // drop-down with an editable field and a sorted list
    IpAddress  // four decimal octets 0 to 255
};

// How a control follows the window once the operator makes it larger than the template,
// in percent of the growth, as the class library's dynamic layout gives it: moveX 100
// keeps the control's distance from the right edge, sizeY 50 gives it half the extra
// height. All 0 (the default): the control keeps its place and size.
struct DynamicLayout {
    int moveX = 0;
    int moveY = 0;
    int sizeX = 0;
    int sizeY = 0;
};

struct ControlSpec {
    int id;
    EControlKind kind;
    const char* text;
    int x, y, cx, cy;  // dialog units
    DynamicLayout layout = {};
};

// The template's size is the window's size at start and its smallest size.
struct DialogTemplate {
    const char* caption;
    int cx, cy;  // dialog units
    std::vector<ControlSpec> controls;
};
