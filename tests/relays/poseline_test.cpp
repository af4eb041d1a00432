/*
 * Pins down the text of FormatG, a "%g" with six significant digits whose exponent has at least
 * three digits, and of FormatPoseLine, which joins nine such numbers in brackets. Fixed rows come
 * first, then truncation and length limits. The last test compares FormatG with the C library over
 * random values and rounding edges, using PrintfG to widen the library's exponent.
 */
#include "relays/poseline.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

std::string G(double v) {
    char out[32];
    const int n = FormatG(v, out, sizeof out);
    EXPECT_EQ(n, static_cast<int>(std::string(out).size()));
    return out;
}

// The form is chosen after rounding to six digits: 999999 stays plain, but 999999.5 rounds up to
// 1000000 and so prints as 1e+006. At the low end 0.0001 is still plain and 0.00001 is not.
TEST(FormatG, MatchesTheThreeDigitExponentForm) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Row {
        double value;
        const char* text;
    };
    const Row rows[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {12.5, "12.5"},
        {-3.25, "-3.25"},
        {101.2, "101.2"},
        {0.0001, "0.0001"},
        {0.00001, "1e-005"},
        {-0.000012345678, "-1.23457e-005"},
        {999999.0, "999999"},
        {999999.5, "1e+006"},
        {1000000.0, "1e+006"},
        {1500000.0, "1.5e+006"},
        {1234567.8, "1.23457e+006"},
        {1e100, "1e+100"},
        {-1.7976931348623157e308, "-1.79769e+308"},
        {4.9406564584124654e-324, "4.94066e-324"},
        {static_cast<double>(0.01f), "0.01"},
        {static_cast<double>(-0.02f), "-0.02"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(G(row.value), row.text);
    }
}

TEST(FormatG, DecimalPointIsAFullStopInAnyLocale) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nb_NO.UTF-8"};
    const char* chosen = nullptr;
    for (const char* name : commaLocales) {
        // A null return means the locale is not installed and leaves the current one in force, so
        // the skip below has nothing to restore.
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed (scripts/setup installs "
                        "de_DE.UTF-8)";
    const std::string text = G(12.5);
    // The locale belongs to the whole process, so it is put back before later tests format
    // anything.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "12.5") << chosen;
}

// The result is the untruncated length, 12 for "1.23457e+006", while the five-byte buffer takes
// four characters and the terminator.
TEST(FormatG, TruncatesLikeSnprintf) {
    char out[5] = {'#', '#', '#', '#', '#'};
    EXPECT_EQ(FormatG(1234567.8, out, sizeof out), 12);
    EXPECT_STREQ(out, "1.23");
}

TEST(FormatPoseLine, ExampleLine) {
    const double values[kPoseValues] = {12.5,   -3.25, 101.2, 0.5f,  -0.25f,
                                        0.125f, 0.0f,  0.01f, -0.02f};
    char out[1024];
    const int n = FormatPoseLine(values, out, sizeof out);
    EXPECT_STREQ(out, "[12.5, -3.25, 101.2, 0.5, -0.25, 0.125, 0, 0.01, -0.02]");
    EXPECT_EQ(n, 55);
}

// "-1.79769e+308" has 13 characters, so the bound is 9 * 13 for the values, 8 * 2 for the
// separators and 2 for the brackets: 135.
TEST(FormatPoseLine, LongestValuesFitTheBound) {
    double values[kPoseValues];
    for (double& v : values) v = -1.7976931348623157e308;
    char out[1024];
    const int n = FormatPoseLine(values, out, sizeof out);
    EXPECT_EQ(static_cast<size_t>(n), kPoseLineMax);
    EXPECT_EQ(std::string(out, 15), "[-1.79769e+308,");
    EXPECT_EQ(out[n - 1], ']');
}

// %g as the C library writes it, the exponent widened to three digits.
std::string PrintfG(double v) {
    char raw[64];
    std::snprintf(raw, sizeof raw, "%g", v);
    std::string text = raw;
    const size_t e = text.find('e');
    // e + 2 steps over the 'e' and the sign to the digits. "1e+06" has two there, so one zero goes
    // in front of them: "1e+006".
    if (e != std::string::npos && text.size() - (e + 2) < 3)
        text.insert(e + 2, 3 - (text.size() - (e + 2)), '0');
    return text;
}

TEST(FormatG, AgreesWithPrintfOverEveryMagnitude) {
    // The fixed seed repeats the same sequence on each run, so a failing value can be reproduced.
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<int> decade(-20, 32);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    for (int i = 0; i < 300000; ++i) {
        const double magnitude = unit(random) * std::pow(10.0, decade(random));
        const double v = i % 2 ? -magnitude : magnitude;
        ASSERT_EQ(G(v), PrintfG(v)) << std::hexfloat << v;
    }
    // Values that end exactly half way at the seventh digit, or just beside it, and
    // whole numbers: where rounding to even and carrying into the next decade show.
    for (long long n = 999990; n <= 1000010; ++n) {
        // With n = 999999 the first value is 9999995, a tie at the seventh digit that rounds to
        // even and carries to 1e+007. Its neighbours one step down and up must fall on their own
        // sides.
        for (const double v : {n * 10.0 + 5.0, n + 0.5, n * 1.0, n / 1024.0, n * 1e-9}) {
            ASSERT_EQ(G(v), PrintfG(v)) << std::hexfloat << v;
            ASSERT_EQ(G(std::nextafter(v, 0.0)), PrintfG(std::nextafter(v, 0.0)));
            ASSERT_EQ(G(std::nextafter(v, 1e300)), PrintfG(std::nextafter(v, 1e300)));
        }
    }
    for (int k = -24; k <= 35; ++k) {
        const double p = std::pow(10.0, k);
        // A value one step below a power of ten rounds up to that power, and 9.999996 carries to
        // 10 where 9.999994 stays 9.99999, so the exponent must follow the rounded digits.
        for (const double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 9.999995 * p,
                               9.999994 * p, 9.999996 * p}) {
            ASSERT_EQ(G(v), PrintfG(v)) << std::hexfloat << v;
        }
    }
}

}  // namespace
