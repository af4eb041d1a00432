/*
 * The simulator's seawater formulas are checked in three ways. Known check values anchor salinity
 * and depth, round trips show that each inverse undoes its formula, and a comparison with the
 * console's functions shows that both programs compute the same. The round trips alone could not
 * find an error shared by a formula and its inverse.
 */
#include "sim/seawater.h"

#include <gtest/gtest.h>

#include "feeds/depthline.h"
#include "feeds/salinity.h"

namespace {

struct SalinityCase {
    const char* name;
    double conductivity;  // mS/cm
    double temperature;
    double dbar;
    double expected;
};

TEST(Seawater, PracticalSalinityMatchesTheStandardsCheckValues) {
    // Conductivity follows from the ratio to standard seawater: 1.888091 * 42.914 mS/cm is
    // 81.02554.
    const SalinityCase cases[] = {
        {"standard seawater", 42.914, 15.0, 0.0, 35.0},
        {"warm, deep, ratio 1.888091", 81.02554, 40.0, 10000.0, 40.0},
    };
    for (const SalinityCase& c : cases) {
        EXPECT_NEAR(PracticalSalinity(c.conductivity, c.temperature, c.dbar), c.expected, 5e-5)
            << c.name;
    }
}

struct DepthCase {
    const char* name;
    double dbar;
    double expected;
};

TEST(Seawater, DepthOfSeaPressureAtThirtySevenDegrees) {
    const DepthCase cases[] = {
        {"surface", 0.0, 0.0},
        {"10 dbar", 10.0, 9.926},
        {"1010 dbar", 1010.0, 1000.099},
    };
    for (const DepthCase& c : cases)
        EXPECT_NEAR(SeaPressureToDepth(c.dbar), c.expected, 1e-3) << c.name;
}

TEST(Seawater, InversesRoundTrip) {
    for (double depth : {0.0, 0.5, 23.25, 1000.0, 6000.0, 11000.0}) {
        EXPECT_NEAR(SeaPressureToDepth(DepthToSeaPressure(depth)), depth, 1e-9) << depth;
    }
    struct {
        double salinity, temperature, dbar;
    } const water[] = {
        {38.4, 13.7, 30.0}, {35.0, 15.0, 0.0}, {31.0, 2.0, 4000.0}, {40.0, 28.0, 5.0}};
    for (const auto& w : water) {
        // The conductivity is derived from the wanted salinity and turned back at the same
        // temperature and pressure, since both enter the formula.
        const double c = ConductivityForSalinity(w.salinity, w.temperature, w.dbar);
        EXPECT_NEAR(PracticalSalinity(c, w.temperature, w.dbar), w.salinity, 1e-8) << w.salinity;
    }
}

// The simulator and the console implement the formulas independently; they must agree.
TEST(Seawater, AgreesWithTheConsolesFormulas) {
    for (double dbar : {0.0, 12.5, 300.0, 4500.0}) {
        // The console takes absolute pressure in bar and the simulator sea pressure in dbar. 12.5
        // dbar therefore becomes 1.25 bar on top of the surface pressure.
        EXPECT_NEAR(SeaPressureToDepth(dbar), DepthFromPressure(kSurfacePressureBar + dbar / 10.0),
                    1e-6)
            << dbar;
    }
    for (double c : {30.0, 42.914, 50.0}) {
        for (double t : {2.0, 14.0, 25.0}) {
            EXPECT_NEAR(PracticalSalinity(c, t, 50.0), ComputeSalinity(c, t, 50.0), 1e-9)
                << c << " mS/cm at " << t;
        }
    }
}

}  // namespace
