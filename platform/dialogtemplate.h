// A dialog described as data: its caption and its controls, each placed in a cell of the
// grid of the window or of a group that holds it. The window library lays the grids out
// in the desktop's font and scaling; the window's smallest size is what its controls
// need, and room beyond it goes where the grids' stretch factors say.
#pragma once

#include <vector>

constexpr int kNoId = -1;  // labels that nothing addresses
// The window's own grid, as the area of the controls that stand directly in it.
constexpr int kWindowArea = 0;

enum class EControlKind {
    Area,           // a grid of its own, without frame or title, that holds controls
    GroupBox,       // a titled frame around a grid of its own
    Label,          // static text, left-aligned
    Edit,           // read-only single-line text field, showing the end of a long text
    PushButton,     // plain push button
    DefPushButton,  // the default push button (Enter presses it)
    ColourButton,   // a push button whose caption and face colours the program sets
    CheckBox,
    ListView,  // report style: one column header, rows of text, whole rows only
    ComboBox,  // drop-down with an editable field and a sorted list
    IpAddress  // an IPv4 address field
};

// A cell of a grid: row and column from 0, and how many of each it spans.
struct GridCell {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

struct ControlSpec {
    int id;  // kNoId, or unique; an Area or a GroupBox that holds controls needs one
    EControlKind kind;
    const char* text;
    int area;  // the ID of the Area or GroupBox that holds it, or kWindowArea
    GridCell cell;
    // The least width, in average characters of the font (0: the control's own): room for
    // the longest text it is given, so that the grid does not shift as texts change.
    int minChars = 0;
    // An Area's or a GroupBox's grid: the share of extra room each of its rows and columns
    // takes, by index (missing: none). Ignored for other kinds.
    std::vector<int> rowStretch = {};
    std::vector<int> columnStretch = {};
};

// The window's grid has the stretches given here; every area is listed before the
// controls it holds.
struct DialogTemplate {
    const char* caption;
    std::vector<ControlSpec> controls;
    std::vector<int> rowStretch = {};
    std::vector<int> columnStretch = {};
};
