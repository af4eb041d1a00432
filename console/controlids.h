// IDs of the main dialog's controls that the console's code addresses. The template
// (dialog102.cpp) holds every control; the display fields are addressed by the IDs
// that nav's display table gives.
#pragma once

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Link buttons and the controls beside them.
constexpr int kIdKearfottPort = 1000;
constexpr int kIdParosciPort = 1001;
constexpr int kIdWinfrogPort = 1002;
constexpr int kIdResonIp = 1007;
constexpr int kIdRockIp = 1008;
constexpr int kId3DatDepth = 1065;
constexpr int kIdKearfottPortList = 1004;
constexpr int kIdParosciPortList = 1005;
constexpr int kIdWinfrogPortList = 1006;
constexpr int kIdResonAddress = 1003;
constexpr int kIdRockAddress = 1064;
constexpr int kId3DatDepthAddress = 1067;

// The state of each link in words, beside its row ("live", "failed", ...): one per link
// button, and the chart output's, which has no button.
constexpr int kIdKearfottState = 1090;
constexpr int kIdParosciState = 1091;
constexpr int kIdWinfrogState = 1092;
constexpr int kIdResonState = 1093;
constexpr int kIdRockState = 1094;
constexpr int kId3DatDepthState = 1095;
constexpr int kIdChartOutputState = 1096;

// Time: the UTC clock, the aiding messages sent and when the last went out, and the ages
// of the last position fix and of the last pressure depth.
constexpr int kIdUtcClock = 1097;
constexpr int kIdAidingSent = 1098;
constexpr int kIdFixAge = 1099;
constexpr int kIdDepthAge = 1100;

// Switches the window between the day and the night palette.
constexpr int kIdNightPalette = 1101;
// In the "Navigation Data" group: how old the values are, while they are stale.
constexpr int kIdNavStale = 1102;

// List views.
constexpr int kIdListNav = 1009;
constexpr int kIdListWinfrog = 1010;
constexpr int kIdListDepth = 1011;

// The two check boxes that have an effect.
constexpr int kIdLatLonValid = 1013;
constexpr int kIdGpsAidEnable = 1048;
// The two check boxes whose bits every message carries set.
constexpr int kIdDopAidEnable = 1049;
constexpr int kIdDopPingEnable = 1051;

// Opens the Track window, beside OK and Cancel.
constexpr int kIdTrack = 1080;

// Counters of the display, written as integers.
constexpr int kIdNavCycle = 1021;
constexpr int kIdDvlCycle = 1066;
