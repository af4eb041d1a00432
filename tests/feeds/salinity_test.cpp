/*
 * Checks ComputeSalinity against a table of known results and against input that has no answer.
 * Both tests walk an array of cases and name the running one with SCOPED_TRACE, so a failure tells
 * which row broke and the rows after it still run.
 */
#include "feeds/salinity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ComputeSalinity, MatchesPss78CheckValues) {
    struct Case {
        const char* name;
        double ratio;  // conductivity / kStandardConductivity
        double t;
        double p;
        double salinity;
        // Absolute bound: 5e-7 is half a unit in the sixth decimal, the last one given in
        // 37.245628.
        double tolerance;
    } const cases[] = {
        {"standard seawater", 1.0, 15.0, 0.0, 35.0, 5e-5},
        {"SAL78 check value", 1.888091, 40.0, 10000.0, 40.0, 5e-5},
        // Fofonoff and Millard's table of practical salinity from conductivity ratio.
        {"R 1.2, 20 C, 2000 dbar", 1.2, 20.0, 2000.0, 37.245628, 5e-7},
        {"R 0.65, 5 C, 1500 dbar", 0.65, 5.0, 1500.0, 27.995347, 5e-7},
        // rt(T) is the standard seawater ratio at T: these ratios give 35 at any temperature.
        {"R rt(0), 0 C", 0.6766097, 0.0, 0.0, 35.0, 5e-5},
        {"R rt(25), 25 C", 1.2365374109375, 25.0, 0.0, 35.0, 5e-5},
        {"zero conductivity", 0.0, 15.0, 0.0, 0.008, 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ComputeSalinity(c.ratio * kStandardConductivity, c.t, c.p), c.salinity,
                    c.tolerance);
    }
}

TEST(ComputeSalinity, IsNotANumberWithoutARealRoot) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double c, t, p;
    } const cases[] = {
        {"negative conductivity", -1.0, 15.0, 0.0},
        {"negative conductivity at depth", -42.914, 4.0, 3000.0},
        {"NaN conductivity", nan, 15.0, 0.0},
        {"NaN temperature", 42.914, nan, 0.0},
        {"NaN pressure", 42.914, 15.0, nan},
        {"infinite temperature", 42.914, inf, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NaN compares unequal to everything, itself included, so the result goes through isnan;
        // an equality check could not pass.
        EXPECT_TRUE(std::isnan(ComputeSalinity(c.c, c.t, c.p)));
    }
}

}  // namespace
