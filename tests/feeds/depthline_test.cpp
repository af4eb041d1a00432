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
        {"trailing text refused", "*0001 1.97 bar, 21.3 C\r\n", -1, 0},
        {"first of two lines", "*0001 1.97\r\n*0001 101.97\r\n", 1, 1.97},
        {"wrong fifth byte", "*0002 1.97\r\n", 0, 0},
        {"wrong first byte", "$0001 1.97\r\n", 0, 0},
        {"prefix doubled asterisk", "**0001 1.97\r\n", 0, 0},
        {"no number", "*0001 bar\r\n", -1, 0},
        {"number only in the skipped byte", "*00019\r\n", -1, 0},
        {"prefix and skipped byte only", "*0001 ", -1, 0},
        {"prefix only", "*0001", -1, 0},
        {"short", "*00", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double bar = -999.0;
        EXPECT_EQ(ScanDepthLine(c.line, bar), c.result);
        EXPECT_EQ(bar, c.result == 1 ? c.bar : -999.0);
    }
}

// The number must be a plain decimal (sign, digits, one point, exponent) with nothing but
// blanks behind it on its line: what a scanner would make of anything else is not what
// the sensor sent. Each refused line leaves `bar` as it was and says why.
TEST(ScanDepthLine, RefusesAnyNumberButAPlainDecimal) {
    struct Case {
        const char* line;
        int result;
        double bar;       // when read
        const char* why;  // when refused
    } const cases[] = {
        {"*0001 0x10\r\n", -1, 0, "more than a number on its line"},
        {"*0001 2.5junk\r\n", -1, 0, "more than a number on its line"},
        {"*0001 nan\r\n", -1, 0, "not a plain number"},
        {"*0001 NAN(123)\r\n", -1, 0, "not a plain number"},
        {"*0001 inf\r\n", -1, 0, "not a plain number"},
        {"*0001 -Infinity\r\n", -1, 0, "not a plain number"},
        {"*0001 \r\n", -1, 0, "no number"},
        {"*0001 \n", -1, 0, "no number"},
        {"*0001\n", -1, 0, "no number"},
        {"*0001 .\r\n", -1, 0, "not a plain number"},
        {"*0001 1e\r\n", -1, 0, "not a plain number"},
        {"*0001 1e+\r\n", -1, 0, "not a plain number"},
        {"*0001 --1\r\n", -1, 0, "not a plain number"},
        {"*0001 1,97\r\n", -1, 0, "more than a number on its line"},
        {"*0001 1.9.7\r\n", -1, 0, "more than a number on its line"},
        {"*0001 1.97 2\r\n", -1, 0, "more than a number on its line"},
        {"*0001 1.97\r\r x\n", -1, 0, "more than a number on its line"},
        {"*0001 1.97\x01\r\n", -1, 0, "more than a number on its line"},
        {"*0001 \x1b[2J1.97\r\n", -1, 0, "not a plain number"},
        // Neighbours that are plain decimals, read as "%lf" reads them.
        {"*0001 1.97\r\n", 1, 1.97, nullptr},
        {"*0001 1.97 \t\r\n", 1, 1.97, nullptr},
        {"*0001\t\t+1.97\n", 1, 1.97, nullptr},
        {"*0001 -0.5\n", 1, -0.5, nullptr},
        {"*0001 .97\n", 1, 0.97, nullptr},
        {"*0001 197.\n", 1, 197.0, nullptr},
        {"*0001 1.97E+2\n", 1, 197.0, nullptr},
        {"*0001 19.7e-1\n", 1, 1.97, nullptr},
        {"*0001 1e400\n", 1, HUGE_VAL, nullptr},  // plain, and left to the depth check
        {"*0001 1.97", -1, 0, "no line end after the number"},
        // A zero byte ends the text the scanner sees: what follows it is never read.
        {"*0001 1.97\0 junk\n", -1, 0, "no line end after the number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        double bar = -999.0;
        const char* why = nullptr;
        EXPECT_EQ(ScanDepthLine(c.line, bar, &why), c.result);
        EXPECT_EQ(bar, c.result == 1 ? c.bar : -999.0);
        if (c.why != nullptr)
            EXPECT_STREQ(why, c.why);
        else
            EXPECT_EQ(why, nullptr);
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
