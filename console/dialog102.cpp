#include "console/dialog102.h"

#include <span>

#include "console/controlids.h"

namespace {

struct LabelledId {
    int id;
    const char* label;
};

// The display fields in reading order, top to bottom, one table per column.
constexpr LabelledId kNavColumn1[] = {
    {1012, "Mode"},
    {1058, "Monitor"},
    {1027, "Open > 1 min"},
    {1014, "GPS Process"},
    {1015, "GPS Reject"},
    {1016, "DVL Process"},
    {1017, "DVL Reject"},
    {1018, "ZUPT Process"},
    {1019, "Align w/o Pos"},
    {1020, "Valid DVL"},
    {kIdNavCycle, "50 Hz Cycle"},
    {1022, "UTC Sys (sec)"},
    {1023, "Time Source"},
    {1024, "X Ang Rate (d/s)"},
    {1025, "Y Ang Rate (d/s)"},
};
constexpr LabelledId kNavColumn2[] = {
    {1026, "Z Ang Rate (d/s)"}, {1028, "Lat (deg)"},     {1029, "Lon (deg)"},
    {1030, "Depth (m)"},        {1031, "Alt (m)"},       {1033, "Nx vel (cm/s)"},
    {1034, "Ny vel (cm/s)"},    {1035, "Nz vel (cm/s)"}, {1040, "Roll (deg)"},
    {1041, "Pitch(deg)"},       {1042, "Head(deg)"},     {1043, "X Acc (m/s2)"},
    {1044, "Y Acc (m/S2)"},     {1045, "Z Acc (m/S2)"},
};
constexpr LabelledId kDvlColumn1[] = {
    {kIdDvlCycle, "50 Hz Cycle"}, {1068, "xvel (mm/s)"}, {1069, "yvel (mm/s)"},
    {1070, "zvel (mm/s)"},        {1071, "evel (mm/s)"},
};
constexpr LabelledId kDvlColumn2[] = {
    {1072, "bm1 rng(m)"}, {1073, "bm2 rng(m)"}, {1074, "bm3 rng(m)"}, {1075, "bm4 rng(m)"},
    {1076, "TOP hr"},     {1077, "TOP min"},    {1078, "TOP sec"},
};

// The operator's half of the operational input message, column by column.
constexpr LabelledId kOpInputChecks[] = {
    {kIdLatLonValid, "Lat/Lon Valid"},
    {1032, "Pres Depth Valid"},
    {1036, "Heading Valid"},
    {1037, "Salinity Valid"},
    {1038, "Stationary Align"},
    {1039, "Align Restart"},
    {1046, "ZUPT Enable"},
    {1047, "Commanded ZUPT"},
    {kIdGpsAidEnable, "GPS Aid Enable"},
    {1049, "Dop Aid Enable"},
    {1050, "Shutdown Command"},
    {1051, "Dop Ping Enable"},
    {1059, "Force Pos Fix"},
    {1060, "Align w/o Position"},
    {1061, "GPS Depth Damp"},
    {1062, "Land Align"},
    {1063, "Dynamic Depth"},
};
constexpr LabelledId kOpInputFields[] = {
    {1052, "Latitude"},       {1053, "Longitude"},    {1054, "Pres Depth (m)"},
    {1055, "Salinity (ppt)"}, {1056, "Pos Qual (m)"}, {1057, "DVL Track Mode"},
};

// When the aiding message went out, its inputs' ages and the clock, below its fields.
constexpr LabelledId kTimeColumn1[] = {{kIdAidingSent, "Aiding sent"}, {kIdFixAge, "Last fix"}};
constexpr LabelledId kTimeColumn2[] = {{kIdUtcClock, "UTC"}, {kIdDepthAge, "Last depth"}};

// The areas of the window, which hold controls: IDs of their own, which nothing else uses.
enum : int {
    kNavGroup = 1110,
    kDvlGroup,
    kIoGroup,
    kOpInputGroup,
    kOpInputChecksArea,
    kBottomArea,
};

// Widths, in average characters: a display field (the number of "%20f" without most of
// its padding, or a value marked not valid), a state word ("connecting"), an operational
// input field or a time ("-33.8688316 (not valid)", "59 min 59 s ago").
constexpr int kDisplayChars = 13;
constexpr int kDvlChars = 19;
constexpr int kWordChars = 10;
constexpr int kOpFieldChars = 20;
// An address ("255.255.255.255") and a port list's entry ("4001", beside its arrow).
constexpr int kAddressChars = 15;
constexpr int kPortChars = 7;

// Labels and their fields, one pair a row from `firstRow` on, in columns `column` and
// `column` + 1 of `area`.
void AddLabelledFields(std::vector<ControlSpec>& out, int area, std::span<const LabelledId> rows,
                       int column, int firstRow, int minChars) {
    int row = firstRow;
    for (const LabelledId& field : rows) {
        out.push_back({kNoId, EControlKind::Label, field.label, area, {row, column}});
        out.push_back({field.id, EControlKind::Edit, "", area, {row, column + 1}, minChars});
        ++row;
    }
}

// The window, in the arrangement the console has always had: the navigation and DVL groups
// across the top; below them on the left the three lists, which take any room the window
// is given, and the link rows; on the right the operational input group, and under it the
// chart output's state, the palette switch, "Track...", OK and Cancel.
DialogTemplate BuildDialog102() {
    DialogTemplate t{"tarvel", {}, {0, 1, 1, 1, 0, 0}, {1, 0}};
    std::vector<ControlSpec>& c = t.controls;

    // Label, field, label, field; the fields share the width.
    const std::vector<int> fieldColumns{0, 1, 0, 1};
    c.push_back({kNavGroup,
                 EControlKind::GroupBox,
                 "Navigation Data",
                 kWindowArea,
                 {0, 0},
                 0,
                 {},
                 fieldColumns});
    AddLabelledFields(c, kNavGroup, kNavColumn1, 0, 0, kDisplayChars);
    AddLabelledFields(c, kNavGroup, kNavColumn2, 2, 0, kDisplayChars);
    c.push_back({kIdNavStale,
                 EControlKind::Label,
                 "",
                 kNavGroup,
                 {static_cast<int>(std::size(kNavColumn2)), 2, 1, 2}});

    // Its rows at the top, however tall the navigation group makes it.
    c.push_back({kDvlGroup,
                 EControlKind::GroupBox,
                 "DVL Data",
                 kWindowArea,
                 {0, 1},
                 0,
                 {0, 0, 0, 0, 0, 0, 0, 1},
                 fieldColumns});
    AddLabelledFields(c, kDvlGroup, kDvlColumn1, 0, 0, kDvlChars);
    AddLabelledFields(c, kDvlGroup, kDvlColumn2, 2, 0, kDvlChars);

    c.push_back({kIdListNav, EControlKind::ListView, "", kWindowArea, {1, 0}});
    c.push_back({kIdListWinfrog, EControlKind::ListView, "", kWindowArea, {2, 0}});
    c.push_back({kIdListDepth, EControlKind::ListView, "", kWindowArea, {3, 0}});

    // Each link: its button, the port list or address beside it, and its state in a word.
    // The serial links on the left, the peers on the right; any width left over stays
    // beyond them.
    c.push_back({kIoGroup,
                 EControlKind::GroupBox,
                 "I/O Config",
                 kWindowArea,
                 {4, 0, 2, 1},
                 0,
                 {},
                 {0, 0, 0, 0, 0, 0, 1}});
    struct LinkRow {
        int buttonId;
        const char* caption;
        int companionId;
        EControlKind companionKind;
        int stateId;
        int row, column;
    };
    const LinkRow linkRows[] = {
        {kIdKearfottPort, "Kearfott Port", kIdKearfottPortList, EControlKind::ComboBox,
         kIdKearfottState, 0, 0},
        {kIdParosciPort, "Parosci Port", kIdParosciPortList, EControlKind::ComboBox,
         kIdParosciState, 1, 0},
        {kIdWinfrogPort, "Winfrog Port", kIdWinfrogPortList, EControlKind::ComboBox,
         kIdWinfrogState, 2, 0},
        {kIdResonIp, "Reson IP", kIdResonAddress, EControlKind::IpAddress, kIdResonState, 0, 3},
        {kIdRockIp, "Rock IP", kIdRockAddress, EControlKind::IpAddress, kIdRockState, 1, 3},
        {kId3DatDepth, "3DatDepth", kId3DatDepthAddress, EControlKind::IpAddress, kId3DatDepthState,
         2, 3},
    };
    for (const LinkRow& row : linkRows) {
        c.push_back({row.buttonId,
                     EControlKind::ColourButton,
                     row.caption,
                     kIoGroup,
                     {row.row, row.column}});
        const int companionChars =
            row.companionKind == EControlKind::IpAddress ? kAddressChars : kPortChars;
        c.push_back({row.companionId,
                     row.companionKind,
                     "",
                     kIoGroup,
                     {row.row, row.column + 1},
                     companionChars});
        c.push_back({row.stateId,
                     EControlKind::Label,
                     "",
                     kIoGroup,
                     {row.row, row.column + 2},
                     kWordChars});
    }

    // The check boxes in columns of six, then the message's fields, then when it went out
    // and how old its inputs are; all at the top of the group.
    c.push_back({kOpInputGroup,
                 EControlKind::GroupBox,
                 "Operational Input Message",
                 kWindowArea,
                 {1, 1, 4, 1},
                 0,
                 {0, 0, 0, 0, 0, 0, 1},
                 fieldColumns});
    c.push_back({kOpInputChecksArea, EControlKind::Area, "", kOpInputGroup, {0, 0, 1, 4}});
    constexpr int kChecksPerColumn = 6;
    int i = 0;
    for (const LabelledId& box : kOpInputChecks) {
        c.push_back({box.id,
                     EControlKind::CheckBox,
                     box.label,
                     kOpInputChecksArea,
                     {i % kChecksPerColumn, i / kChecksPerColumn}});
        ++i;
    }
    std::span<const LabelledId> fields(kOpInputFields);
    AddLabelledFields(c, kOpInputGroup, fields.first(3), 0, 1, kOpFieldChars);
    AddLabelledFields(c, kOpInputGroup, fields.last(3), 2, 1, kOpFieldChars);
    AddLabelledFields(c, kOpInputGroup, kTimeColumn1, 0, 4, kOpFieldChars);
    AddLabelledFields(c, kOpInputGroup, kTimeColumn2, 2, 4, kOpFieldChars);

    c.push_back({kBottomArea, EControlKind::Area, "", kWindowArea, {5, 1}, 0, {}, {0, 0, 0, 1}});
    c.push_back({kNoId, EControlKind::Label, "Chart output", kBottomArea, {0, 0}});
    c.push_back({kIdChartOutputState, EControlKind::Label, "", kBottomArea, {0, 1}, kWordChars});
    c.push_back({kIdNightPalette, EControlKind::CheckBox, "Night palette", kBottomArea, {0, 2}});
    c.push_back({kIdTrack, EControlKind::PushButton, "Track…", kBottomArea, {0, 4}});
    c.push_back({kIdOk, EControlKind::DefPushButton, "OK", kBottomArea, {0, 5}});
    c.push_back({kIdCancel, EControlKind::PushButton, "Cancel", kBottomArea, {0, 6}});
    return t;
}

}  // namespace

const DialogTemplate& Dialog102() {
    static const DialogTemplate s_template = BuildDialog102();
    return s_template;
}
