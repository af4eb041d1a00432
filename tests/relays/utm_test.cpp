/*
 * Checks a conversion from latitude and longitude in degrees to UTM northing, easting and zone
 * text, and the band letter taken from a latitude alone. The conversion tests go through one small
 * adapter, which turns the raw zone buffer into a string that can be compared; the band test calls
 * its function directly. Tables hold the positions, many of them right at an edge where the zone
 * or the band changes. The tests share no state and can run in any order.
 */
#include "relays/utm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct Utm {
    double northing;
    double easting;
    std::string zone;
};

Utm Convert(double lat, double lon) {
    Utm r{};
    // Filled with a visible character rather than zeros, so a zone written without its terminator
    // shows up as trailing '#' in the comparison.
    char zone[5] = {'#', '#', '#', '#', '#'};
    LatLonToUtm(lat, lon, &r.northing, &r.easting, zone);
    // strnlen stops at the end of the buffer, so even an unterminated zone is never read past its
    // five bytes.
    r.zone = std::string(zone, strnlen(zone, sizeof zone));
    return r;
}

constexpr double kMillimetre = 0.0005;  // results are given rounded to the millimetre

TEST(LatLonToUtm, KnownPositionsToTheMillimetre) {
    struct Row {
        const char* name;
        double lat, lon;
        const char* zone;
        double northing, easting;
    };
    // Zone 1 starts at -180, so 180 lies three degrees west of its central meridian, -177, just as
    // longitude 0 lies three degrees west of 3E. That is why the first and the last row share the
    // easting 166021.443.
    const Row rows[] = {
        {"origin", 0, 0, "31N", 0.000, 166021.443},
        {"central meridian on the equator", 0, 3, "31N", 0.000, 500000.000},
        {"central meridian at 45N", 45, 9, "32T", 4982950.401, 500000.000},
        {"southern hemisphere", -33.9, 18.4, "34H", 6245888.045, 259583.222},
        {"west of Greenwich", 51.5, -0.1, "30U", 5709417.125, 701277.665},
        {"Norway widens zone 32", 60, 5, "32V", 6658157.203, 276979.926},
        {"Svalbard zone 33", 78, 15, "33X", 8658369.587, 500000.000},
        {"84 is band X, outside Svalbard", 84, 10, "32X", 9328195.112, 511669.521},
        {"above 84 is band Z", 84.5, 10, "32Z", 9384005.764, 510700.247},
        {"180 wraps to -180", 0, 180, "1N", 0.000, 166021.443},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Utm r = Convert(row.lat, row.lon);
        EXPECT_EQ(r.zone, row.zone);
        EXPECT_NEAR(r.northing, row.northing, kMillimetre);
        EXPECT_NEAR(r.easting, row.easting, kMillimetre);
    }
}

TEST(LatLonToUtm, ZoneRulesAtTheirEdges) {
    struct Row {
        const char* name;
        double lat, lon;
        const char* zone;
    };
    // Plain six-degree zones give floor((lon + 180) / 6) + 1: 5E gives 31 and 9E gives 32. The
    // Norway and Svalbard rows expect 32 and 33 there instead, and their neighbours just outside
    // show where the exceptions end. A lower edge belongs to the exception, an upper edge does
    // not.
    const Row rows[] = {
        {"zone 1 starts at -180", 10, -180, "1P"},
        {"zone 60 ends below 180", 10, 179.999, "60P"},
        {"zone boundary at 6E", 10, 6, "32P"},
        {"Norway from 3E at 56N", 56, 3, "32V"},
        {"Norway stops below 12E", 63.9, 11.999, "32V"},
        {"Norway stops below 64N", 64, 5, "31W"},
        {"west of Norway keeps zone 31", 60, 2.999, "31V"},
        {"Svalbard 31 from 0E at 72N", 72, 0, "31X"},
        {"Svalbard 33 from 9E", 80, 9, "33X"},
        {"Svalbard 35 from 21E", 80, 21, "35X"},
        {"Svalbard 37 from 33E", 80, 33, "37X"},
        {"Svalbard 37 stops below 42E", 80, 41.999, "37X"},
        {"east of Svalbard keeps its zone", 80, 42, "38X"},
        {"west of Svalbard keeps its zone", 80, -0.5, "30X"},
        {"below 72N keeps its zone", 71.999, 10, "32W"},
        {"far south still converts", -85, 10, "32Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Convert(row.lat, row.lon).zone, row.zone);
    }
}

TEST(LatLonToUtm, LongitudesOutsideTheRangeWrap) {
    struct Row {
        const char* name;
        double lon, same;
    };
    // The range is half open: -180 is in it and 180 is not, so both 540 and -540 come out as -180.
    // The last row must land in zone 60, not in zone 1.
    const Row rows[] = {
        {"190 is -170", 190, -170},
        {"540 is -180", 540, -180},
        {"-190 is 170", -190, 170},
        {"-540 is -180", -540, -180},
        {"a hair below -180 is a hair below 180", -180.0000001, 179.9999999},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Utm wrapped = Convert(-20, row.lon);
        const Utm direct = Convert(-20, row.same);
        EXPECT_EQ(wrapped.zone, direct.zone);
        EXPECT_NEAR(wrapped.northing, direct.northing, kMillimetre);
        EXPECT_NEAR(wrapped.easting, direct.easting, kMillimetre);
    }
}

TEST(LatLonToUtm, NonFiniteInputHasNoZone) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        double lat, lon;
    };
    const Row rows[] = {
        {"NaN longitude", 45, kNan},      {"NaN latitude", kNan, 9},
        {"infinite longitude", 45, kInf}, {"negative infinite longitude", 45, -kInf},
        {"infinite latitude", kInf, 9},   {"both NaN", kNan, kNan},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Utm r = Convert(row.lat, row.lon);
        // Both outputs are still written for such input: the zone gets a text that no real
        // position has, and the coordinates become NaN rather than keeping their old values.
        EXPECT_EQ(r.zone, "0Z");
        EXPECT_TRUE(std::isnan(r.northing));
        EXPECT_TRUE(std::isnan(r.easting));
    }
}

TEST(UtmBandLetter, BandEdges) {
    struct Row {
        double lat;
        char band;
    };
    // A band owns its southern edge, so 8.0 is P and the double just below it is N. Band X also
    // owns its northern edge, 84. Negative zero counts as the equator and gives N, while the
    // tiniest negative latitude gives M. NaN and latitudes outside -80 to 84 give Z.
    const Row rows[] = {
        {84.0, 'X'},
        {84.0000001, 'Z'},
        {72.0, 'X'},
        {71.9999999, 'W'},
        {64.0, 'W'},
        {56.0, 'V'},
        {48.0, 'U'},
        {40.0, 'T'},
        {32.0, 'S'},
        {24.0, 'R'},
        {16.0, 'Q'},
        {8.0, 'P'},
        {7.999999999999999, 'N'},
        {0.0, 'N'},
        {-0.0, 'N'},
        {-1e-300, 'M'},
        {-8.0, 'M'},
        {-8.0000001, 'L'},
        {-16.0, 'L'},
        {-24.0, 'K'},
        {-32.0, 'J'},
        {-40.0, 'H'},
        {-48.0, 'G'},
        {-56.0, 'F'},
        {-64.0, 'E'},
        {-72.0, 'D'},
        {-80.0, 'C'},
        {-80.0000001, 'Z'},
        {std::numeric_limits<double>::quiet_NaN(), 'Z'},
        {std::numeric_limits<double>::infinity(), 'Z'},
        {-std::numeric_limits<double>::infinity(), 'Z'},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(UtmBandLetter(row.lat), row.band) << "latitude " << row.lat;
    }
}

TEST(LatLonToUtm, EquatorIsNorthernWithoutFalseNorthing) {
    const Utm onEquator = Convert(0.0, 10);
    // 1e-9 degrees is about a tenth of a millimetre on the ground, so the northing must be the
    // southern false northing of 10000000 m to within the tolerance.
    const Utm justSouth = Convert(-1e-9, 10);
    EXPECT_EQ(onEquator.zone, "32N");
    EXPECT_NEAR(onEquator.northing, 0.0, kMillimetre);
    EXPECT_EQ(justSouth.zone, "32M");
    EXPECT_NEAR(justSouth.northing, 10000000.0, 0.001);
}

}  // namespace
