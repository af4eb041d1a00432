/*
 * Turns one navigation record and one DVL record into a list of control IDs and texts.
 * BuildNavDisplay goes through the fields in a fixed order and passes each to a CDisplayWriter,
 * which chooses the format by kind of value and appends one item to the caller's array. Navigation
 * angles and rates change from radians to degrees on the way, while DVL velocities and beam values
 * are shown as raw counts.
 */
#include "nav/navdisplay.h"

#include <cstdio>

#include "nav/angles.h"
#include "nav/monitorflags.h"

const char* const modeStrings[11] = {
    "Idle",
    "Coarse Stat Align",
    "Fine Stat Align Incomplete",
    "Fine Stat Align Complete",
    "Coarse GPS Align",
    "Fine GPS Align Incomplete",
    "Fine GPS Align Complete",
    "Dop Align Incomplete",
    "Dop Align Complete",
    "Aided Navigation",
    "Go/No Go",
};

// The argument is unsigned, so the one upper bound catches each bad index: 10 gives "Go/No Go", 11
// gives "Unknown".
const char* ModeName(unsigned mode) {
    return mode < sizeof(modeStrings) / sizeof(modeStrings[0]) ? modeStrings[mode] : "Unknown";
}

namespace {

// The control of each status flag, in the order of kMonitorFlags.
constexpr int kFlagControlIds[kMonitorFlagCount] = {1027, 1014, 1015, 1016, 1017, 1018, 1019, 1020};

// Appends items in control order; each kind of value has its one format.
class CDisplayWriter {
public:
    explicit CDisplayWriter(NavDisplayItem* out) : m_pOut(out) {}

    void Text(int id, const char* text) { Put(id, "%s", text); }
    // The width pads with a space, so 0x05 shows as "0x 5".
    void Monitor(int id, unsigned monitor) { Put(id, "0x%2X", monitor); }
    void Flag(int id, unsigned monitor, unsigned mask) {
        Text(id, (monitor & mask) ? "True" : "False");
    }
    // As the dialog's signed set-item-integer shows it.
    void Counter(int id, int value) { Put(id, "%d", value); }
    void Float(int id, double value) { Put(id, "%20f", value); }

    int Count() const { return m_count; }

private:
    template <class T>
    void Put(int id, const char* format, T value) {
        // The count is also the next free slot; the caller's array must have room for it.
        NavDisplayItem& item = m_pOut[m_count++];
        item.id = id;
        std::snprintf(item.text, sizeof(item.text), format, value);
    }

    NavDisplayItem* m_pOut;
    int m_count = 0;
};

}  // namespace

int BuildNavDisplay(const NavData& nav, const DvlData& dvl, NavDisplayItem* out) {
    CDisplayWriter w(out);

    w.Text(1012, ModeName(nav.mode));
    w.Monitor(1058, nav.monitor);
    // Both arrays are read with the same index and must keep one order: control 1027 shows mask
    // 0x80.
    for (int i = 0; i < kMonitorFlagCount; ++i)
        w.Flag(kFlagControlIds[i], nav.monitor, kMonitorFlags[i].mask);
    w.Counter(1021, nav.cntr);
    w.Float(1022, nav.time);
    w.Float(1024, RadToDeg(nav.pr));
    w.Float(1025, RadToDeg(nav.qr));
    w.Float(1026, RadToDeg(nav.rr));
    w.Float(1028, RadToDeg(nav.lat));
    w.Float(1029, RadToDeg(nav.lon));
    w.Float(1030, nav.depth);
    w.Float(1031, nav.height);
    // From m/s to cm/s: 1.5 shows as 150.000000, padded to 20 places.
    w.Float(1033, nav.VN * 100.0);
    w.Float(1034, nav.VE * 100.0);
    w.Float(1035, nav.VDOWN * 100.0);
    w.Float(1040, RadToDeg(nav.roll));
    w.Float(1041, RadToDeg(nav.pitch));
    w.Float(1042, RadToDeg(nav.hdg));
    w.Float(1043, nav.ax);
    w.Float(1044, nav.ay);
    w.Float(1045, nav.az);

    w.Counter(1066, dvl.cntr);
    w.Float(1068, dvl.xvel);
    w.Float(1069, dvl.yvel);
    w.Float(1070, dvl.zvel);
    w.Float(1071, dvl.evel);
    w.Float(1072, dvl.bm1);
    w.Float(1073, dvl.bm2);
    w.Float(1074, dvl.bm3);
    w.Float(1075, dvl.bm4);
    w.Float(1076, dvl.topHr);
    w.Float(1077, dvl.topMin);
    // Summed in single precision, so 59 s and 99 hundredths show as 59.990002.
    const float topSec = static_cast<float>(dvl.topSec) + static_cast<float>(dvl.topHsec / 100.0);
    w.Float(1078, topSec);
    // A call added or dropped above changes this count, so kNavDisplayItems must follow.
    return w.Count();
}
