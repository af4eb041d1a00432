/*
 * Checks the text that BuildNavDisplay produces for each control from a NavData and a DvlData. One
 * test fixes the full list of control IDs and their order. The other sets a single field in zeroed
 * structures, builds the whole display and looks up one control by ID, which ties each field to
 * its control, unit and number format.
 */
#include "nav/navdisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The vector starts at kNavDisplayItems because BuildNavDisplay writes through a bare pointer, so
// that constant must cover every item written. The returned count then trims the vector, and
// unused entries never reach the tests.
std::vector<NavDisplayItem> Build(const NavData& nav, const DvlData& dvl) {
    std::vector<NavDisplayItem> items(kNavDisplayItems);
    items.resize(BuildNavDisplay(nav, dvl, items.data()));
    return items;
}

// Returns the first match. An absent control gives a readable marker such as "<no item 1012>", so
// the comparison fails with a clear message.
std::string TextOf(const std::vector<NavDisplayItem>& items, int id) {
    for (const NavDisplayItem& item : items) {
        if (item.id == id)
            return item.text;
    }
    return "<no item " + std::to_string(id) + ">";
}

TEST(BuildNavDisplay, WritesTheControlsInOrder) {
    // The order is not numeric: 1058 and 1027 come before 1014. Comparing whole vectors also
    // catches an extra, absent or repeated control.
    const std::vector<int> order = {1012, 1058, 1027, 1014, 1015, 1016, 1017, 1018, 1019, 1020,
                                    1021, 1022, 1024, 1025, 1026, 1028, 1029, 1030, 1031, 1033,
                                    1034, 1035, 1040, 1041, 1042, 1043, 1044, 1045, 1066, 1068,
                                    1069, 1070, 1071, 1072, 1073, 1074, 1075, 1076, 1077, 1078};
    std::vector<int> ids;
    for (const NavDisplayItem& item : Build(NavData{}, DvlData{})) ids.push_back(item.id);
    EXPECT_EQ(ids, order);
}

TEST(BuildNavDisplay, Texts) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*set)(NavData&, DvlData&);
        int id;
        const char* text;
    };
    // Numbers are 20 wide with six decimals. Angles and rates are converted to degrees and
    // velocities from NavData to cm/s: 0.25 gives 25.000000. The heading is widened before
    // scaling, so the float nearest to pi shows as 180.000005. The TOP seconds are joined in
    // single precision instead, 59 + 99 / 100, hence 59.990002. The monitor value 0x05 sets bits 0
    // and 2, which turns 1018 and 1020 to True and leaves 1019 False.
    const Row rows[] = {
        {"mode 0", [](NavData&, DvlData&) {}, 1012, "Idle"},
        {"mode 10", [](NavData& n, DvlData&) { n.mode = 10; }, 1012, "Go/No Go"},
        {"mode 11", [](NavData& n, DvlData&) { n.mode = 11; }, 1012, "Unknown"},
        {"mode 255", [](NavData& n, DvlData&) { n.mode = 255; }, 1012, "Unknown"},
        {"monitor 0", [](NavData&, DvlData&) {}, 1058, "0x 0"},
        {"monitor 0x05 is space-padded", [](NavData& n, DvlData&) { n.monitor = 0x05; }, 1058,
         "0x 5"},
        {"monitor 0xA5 upper case", [](NavData& n, DvlData&) { n.monitor = 0xA5; }, 1058, "0xA5"},
        {"monitor 0x05: ZUPT Process", [](NavData& n, DvlData&) { n.monitor = 0x05; }, 1018,
         "True"},
        {"monitor 0x05: Valid DVL", [](NavData& n, DvlData&) { n.monitor = 0x05; }, 1020, "True"},
        {"monitor 0x05: Align w/o Pos", [](NavData& n, DvlData&) { n.monitor = 0x05; }, 1019,
         "False"},
        {"monitor 0x80: Open > 1 min", [](NavData& n, DvlData&) { n.monitor = 0x80; }, 1027,
         "True"},
        {"monitor 0x80: GPS Process", [](NavData& n, DvlData&) { n.monitor = 0x80; }, 1014,
         "False"},
        {"monitor 0x40: GPS Process", [](NavData& n, DvlData&) { n.monitor = 0x40; }, 1014, "True"},
        {"monitor 0x08: DVL Reject", [](NavData& n, DvlData&) { n.monitor = 0x08; }, 1017, "True"},
        {"cntr 65535 never negative", [](NavData& n, DvlData&) { n.cntr = 65535; }, 1021, "65535"},
        {"DVL cntr 65535", [](NavData&, DvlData& d) { d.cntr = 65535; }, 1066, "65535"},
        {"lat 0.5 rad in degrees, 20 wide", [](NavData& n, DvlData&) { n.lat = 0.5; }, 1028,
         "           28.647890"},
        {"lon", [](NavData& n, DvlData&) { n.lon = -0.5; }, 1029, "          -28.647890"},
        {"VN 0.25 m/s in cm/s", [](NavData& n, DvlData&) { n.VN = 0.25f; }, 1033,
         "           25.000000"},
        {"VDOWN", [](NavData& n, DvlData&) { n.VDOWN = -0.5f; }, 1035, "          -50.000000"},
        {"hdg in degrees", [](NavData& n, DvlData&) { n.hdg = 3.1415927f; }, 1042,
         "          180.000005"},
        {"qr in degrees per second", [](NavData& n, DvlData&) { n.qr = 4.0f; }, 1025,
         "          229.183118"},
        {"time", [](NavData& n, DvlData&) { n.time = 262144.0f; }, 1022, "       262144.000000"},
        {"depth unscaled", [](NavData& n, DvlData&) { n.depth = 1.5f; }, 1030,
         "            1.500000"},
        {"az unscaled", [](NavData& n, DvlData&) { n.az = -9.75f; }, 1045, "           -9.750000"},
        {"DVL velocity as a plain number", [](NavData&, DvlData& d) { d.xvel = -12; }, 1068,
         "          -12.000000"},
        {"beam range", [](NavData&, DvlData& d) { d.bm4 = 65535; }, 1075, "        65535.000000"},
        {"TOP sec 12 and 34", [](NavData&, DvlData& d) { d.topSec = 12, d.topHsec = 34; }, 1078,
         "           12.340000"},
        {"TOP sec in single precision", [](NavData&, DvlData& d) { d.topSec = 59, d.topHsec = 99; },
         1078, "           59.990002"},
        {"TOP min", [](NavData&, DvlData& d) { d.topMin = 7; }, 1077, "            7.000000"},
    };
    for (const Row& r : rows) {
        // Fresh zeroed structures for each row keep one setter from leaking into the next; the
        // rows for mode 0 and monitor 0 rely on this.
        NavData nav{};
        DvlData dvl{};
        r.set(nav, dvl);
        EXPECT_EQ(TextOf(Build(nav, dvl), r.id), r.text) << r.name;
    }
}

}  // namespace
