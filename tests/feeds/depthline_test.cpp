#include "feeds/depthline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ScanDepthLine, ReadsThePressureBehindThePrefix) {
    struct Case {
        const char* name;
        const char* line;
        int result;
        double bar;  // when read
    } const cases[] = {
        {"reading", "*0001 101.97\r\n", 1, 101.97},
        {"sixth byte skipped even when a digit", "*000111.97\r\n", 1, 1.97},
        {"white space, sign and exponent", "*0001x  +1.97e0\r\n", 1, 1.97},
        {"negative", "*0001 -0.5\n", 1, -0.5},
        {"trailing text ignored", "*0001 1.97 bar, 21.3 C\r\n", 1, 1.97},
        {"first of two lines", "*0001 1.97\r\n*0001 101.97\r\n", 1, 1.97},
        {"wrong fifth byte", "*0002 1.97\r\n", 0, 0},
        {"wrong first byte", "$0001 1.97\r\n", 0, 0},
        {"prefix doubled asterisk", "**0001 1.97\r\n", 0, 0},
        {"no number", "*0001 bar\r\n", 0, 0},
        {"number only in the skipped byte", "*00019\r\n", 0, 0},
        {"prefix and skipped byte only", "*0001 ", 0, 0},
        {"prefix only", "*0001", 0, 0},
        {"short", "*00", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double bar = -999.0;
        EXPECT_EQ(ScanDepthLine(c.line, bar), c.result);
        EXPECT_EQ(bar, c.result ? c.bar : -999.0);
    }
}

TEST(DepthFromPressure, UnescoDepthAt37Degrees) {
    struct Case {
        const char* name;
        double bar;
        double metres;
        double tolerance;
    } const cases[] = {
        {"1010 dbar", 101.97, 1000.099, 5e-4},
        {"10 dbar", 1.97, 9.926, 5e-4},
        {"surface reading is exactly zero", 0.97, 0.0, 0.0},
        {"above the surface reading", 0.87, -0.992608, 5e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(DepthFromPressure(c.bar), c.metres, c.tolerance);
    }
}

TEST(DepthFromSeaPressure, MatchesTheUnescoCheckValue) {
    // Fofonoff and Millard's check value: 9712.653 m for 10000 dbar at 30 degrees.
    const double s = std::sin(30.0 * 3.141592653589793 / 180.0);
    EXPECT_NEAR(DepthFromSeaPressure(10000.0, s * s), 9712.653, 5e-4);
}

}  // namespace
