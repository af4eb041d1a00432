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

constexpr int kFirstRowY = 12;  // below a group's title
constexpr int kRowPitch = 14;
constexpr int kEditHeight = 12;
constexpr int kLabelHeight = 8;
constexpr int kLabelDrop = 2;  // centres a label's text on its edit field

struct FieldColumn {
    int labelX, labelWidth, editX, editWidth;
};

// How the window's areas follow it when the operator makes it larger. The three lists
// share the extra height and take the extra width; what stands below them (the link rows)
// keeps to the bottom edge, and the right-hand column (the DVL and operational input
// groups, OK and Cancel) keeps to the right edge. The navigation group stays put.
constexpr DynamicLayout kStays{};
constexpr DynamicLayout kRightColumn{100, 0, 0, 0};
constexpr DynamicLayout kBottomRight{100, 100, 0, 0};
constexpr DynamicLayout kBottomRows{0, 100, 0, 0};
constexpr DynamicLayout kListLayouts[] = {
    {0, 0, 100, 33},
    {0, 33, 100, 33},
    {0, 66, 100, 34},
};

void AddLabelledFields(std::vector<ControlSpec>& out, std::span<const LabelledId> rows,
                       const FieldColumn& col, int firstY, const DynamicLayout& layout) {
    int y = firstY;
    for (const LabelledId& row : rows) {
        out.push_back({kNoId, EControlKind::Label, row.label, col.labelX, y + kLabelDrop,
                       col.labelWidth, kLabelHeight, layout});
        out.push_back(
            {row.id, EControlKind::Edit, "", col.editX, y, col.editWidth, kEditHeight, layout});
        y += kRowPitch;
    }
}

DialogTemplate BuildDialog102() {
    DialogTemplate t{"tarvel", 705, 436, {}};
    std::vector<ControlSpec>& c = t.controls;

    c.push_back({kNoId, EControlKind::GroupBox, "Navigation Data", 0, 0, 338, 235});
    AddLabelledFields(c, kNavColumn1, {6, 61, 68, 110}, kFirstRowY, kStays);
    AddLabelledFields(c, kNavColumn2, {184, 61, 246, 88}, kFirstRowY, kStays);

    c.push_back({kIdNavStale, EControlKind::Label, "", 184,
                 kFirstRowY + 14 * kRowPitch + kLabelDrop, 150, kLabelHeight, kStays});

    c.push_back({kNoId, EControlKind::GroupBox, "DVL Data", 342, 0, 334, 235, kRightColumn});
    AddLabelledFields(c, kDvlColumn1, {350, 54, 406, 100}, kFirstRowY, kRightColumn);
    AddLabelledFields(c, kDvlColumn2, {514, 52, 568, 100}, kFirstRowY, kRightColumn);

    c.push_back({kIdListNav, EControlKind::ListView, "", 7, 238, 319, 40, kListLayouts[0]});
    c.push_back({kIdListWinfrog, EControlKind::ListView, "", 7, 282, 319, 40, kListLayouts[1]});
    c.push_back({kIdListDepth, EControlKind::ListView, "", 7, 326, 319, 38, kListLayouts[2]});

    // The frame starts below the depth list so that it does not cross it.
    c.push_back({kNoId, EControlKind::GroupBox, "I/O Config", 7, 366, 335, 68, kBottomRows});
    struct LinkRow {
        int buttonId;
        const char* caption;
        int companionId;
        EControlKind companionKind;
        int stateId;
        int x, y, companionWidth;
    };
    const LinkRow linkRows[] = {
        {kIdKearfottPort, "Kearfott Port", kIdKearfottPortList, EControlKind::ComboBox,
         kIdKearfottState, 12, 378, 30},
        {kIdParosciPort, "Parosci Port", kIdParosciPortList, EControlKind::ComboBox,
         kIdParosciState, 12, 396, 30},
        {kIdWinfrogPort, "Winfrog Port", kIdWinfrogPortList, EControlKind::ComboBox,
         kIdWinfrogState, 12, 414, 30},
        {kIdResonIp, "Reson IP", kIdResonAddress, EControlKind::IpAddress, kIdResonState, 150, 378,
         84},
        {kIdRockIp, "Rock IP", kIdRockAddress, EControlKind::IpAddress, kIdRockState, 150, 396, 84},
        {kId3DatDepth, "3DatDepth", kId3DatDepthAddress, EControlKind::IpAddress, kId3DatDepthState,
         150, 414, 84},
    };
    constexpr int kLinkButtonWidth = 58;
    constexpr int kLinkRowHeight = 14;
    constexpr int kStateWidth = 40;
    for (const LinkRow& row : linkRows) {
        c.push_back({row.buttonId, EControlKind::OwnerDrawButton, row.caption, row.x, row.y,
                     kLinkButtonWidth, kLinkRowHeight, kBottomRows});
        const int companionX = row.x + kLinkButtonWidth + 4;
        c.push_back({row.companionId, row.companionKind, "", companionX, row.y, row.companionWidth,
                     kLinkRowHeight, kBottomRows});
        c.push_back({row.stateId, EControlKind::Label, "", companionX + row.companionWidth + 2,
                     row.y + kLabelDrop, kStateWidth, kLabelHeight, kBottomRows});
    }
    c.push_back(
        {kNoId, EControlKind::Label, "Chart output", 345, 421, 46, kLabelHeight, kBottomRight});
    c.push_back(
        {kIdChartOutputState, EControlKind::Label, "", 393, 421, 40, kLabelHeight, kBottomRight});
    c.push_back({kIdNightPalette, EControlKind::CheckBox, "Night palette", 440, 420, 78, 10,
                 kBottomRight});

    c.push_back({kNoId, EControlKind::GroupBox, "Operational Input Message", 343, 237, 333, 178,
                 kRightColumn});
    constexpr int kChecksPerColumn = 6;
    constexpr int kCheckPitch = 12;
    int i = 0;
    for (const LabelledId& box : kOpInputChecks) {
        int x = 351 + (i / kChecksPerColumn) * 108;
        int y = 237 + kFirstRowY + (i % kChecksPerColumn) * kCheckPitch;
        c.push_back({box.id, EControlKind::CheckBox, box.label, x, y, 104, 10, kRightColumn});
        ++i;
    }
    const int fieldsY = 237 + kFirstRowY + kChecksPerColumn * kCheckPitch + 8;
    std::span<const LabelledId> fields(kOpInputFields);
    AddLabelledFields(c, fields.first(3), {351, 60, 413, 90}, fieldsY, kRightColumn);
    AddLabelledFields(c, fields.last(3), {513, 60, 575, 90}, fieldsY, kRightColumn);
    const int timeY = fieldsY + 3 * kRowPitch + 4;
    AddLabelledFields(c, kTimeColumn1, {351, 60, 413, 90}, timeY, kRightColumn);
    AddLabelledFields(c, kTimeColumn2, {513, 60, 575, 90}, timeY, kRightColumn);

    c.push_back({kIdTrack, EControlKind::PushButton, "Track…", 522, 418, 50, 14, kBottomRight});
    c.push_back({kIdOk, EControlKind::DefPushButton, "OK", 574, 418, 50, 14, kBottomRight});
    c.push_back({kIdCancel, EControlKind::PushButton, "Cancel", 626, 418, 50, 14, kBottomRight});
    return t;
}

}  // namespace

const DialogTemplate& Dialog102() {
    static const DialogTemplate s_template = BuildDialog102();
    return s_template;
}
