// Numbers and times as tarvel-log writes them: a point whatever the locale, rounding,
// signs, dates.
#include "review/numtext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(NumText, Fixed) {
    struct Row {
        const char* name;
        double value;
        int decimals;
        const char* text;
    };
    // 0.125 is exact in binary, a true half, and goes to 0.13; 2.5 goes to 3, where rounding to
    // even would give 2. A negative value that rounds to zero loses its sign.
    const Row rows[] = {
        {"whole", 12.0, 2, "12.00"},
        {"rounds_half_away", 0.125, 2, "0.13"},
        {"negative", -12.3456, 2, "-12.35"},
        {"negative_rounding_to_zero", -0.00001, 4, "0.0000"},
        {"no_decimals", 2.5, 0, "3"},
        {"latitude", 43.000005401670933, 8, "43.00000540"},
        {"small_negative", -0.05, 1, "-0.1"},
        {"huge_takes_the_slow_path", 1e20, 2, "100000000000000000000.00"},
        {"not_a_number_is_empty", NAN, 3, ""},
        {"infinity_is_empty", INFINITY, 3, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The starting "x" must survive, which shows that the function appends rather than
        // assigns.
        std::string out = "x";
        AppendFixed(out, row.value, row.decimals);
        EXPECT_EQ(out, std::string("x") + row.text);
    }
    std::string out;
    // The smallest 64-bit value has no positive counterpart, so printing it by negating first
    // would overflow. It is written as a subtraction because the literal itself does not fit.
    AppendInt(out, -9223372036854775807LL - 1);
    out += ' ';
    AppendInt(out, 0);
    EXPECT_EQ(out, "-9223372036854775808 0");
}

TEST(NumText, Dates) {
    struct Row {
        const char* text;
        int64_t days;  // -1: refused
    };
    // 1969-12-31 would be day -1 but is refused, as is everything before 1970, so -1 is free to
    // mark refusal. One row starts with a full-width digit, which must not pass as an ASCII one.
    const Row rows[] = {
        {"1970-01-01", 0},     {"2026-12-16", 20803},
        {"2024-02-29", 19782}, {"2023-02-29", -1},
        {"2026-13-01", -1},    {"2026-00-10", -1},
        {"2026-04-31", -1},    {"1969-12-31", -1},
        {"2026-1-01", -1},     {"2026/01/01", -1},
        {"20261216", -1},      {"2026-12-16T", -1},
        {"２026-12-16", -1},   {"", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<int64_t> days = ParseIsoDate(row.text);
        if (row.days < 0)
            EXPECT_FALSE(days.has_value());
        else
            EXPECT_EQ(days, row.days);
    }
    std::string out;
    AppendIsoUtc(out, 20803LL * 86400000 + 6 * 3600000 + 1250);
    EXPECT_EQ(out, "2026-12-16T06:00:01.250Z");
    out.clear();
    // The last millisecond of a leap day must not carry into March.
    AppendIsoUtc(out, 19782LL * 86400000 + 86399999);
    EXPECT_EQ(out, "2024-02-29T23:59:59.999Z");
    out.clear();
    // 3723004 ms is 1 h, 2 min, 3 s and 4 ms. Past 24 hours the clock starts again and the days
    // are added in brackets.
    AppendClock(out, 3723004);
    out += ' ';
    AppendClock(out, 86400000 + 3723004);
    EXPECT_EQ(out, "01:02:03.004 01:02:03.004 (+1 d)");
}

TEST(NumText, PrintableKeepsControlBytesOut) {
    std::string out;
    // The backslash is escaped too, so a real backslash in the input cannot be mistaken for the
    // start of an escape.
    AppendPrintable(out, std::string("Aided\x1b[2J\\\n\xff", 12));
    EXPECT_EQ(out, "Aided\\x1b[2J\\x5c\\x0a\\xff");
}

}  // namespace
