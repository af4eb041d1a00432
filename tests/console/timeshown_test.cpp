/*
 * Compares the texts built for ages, the UTC clock and the aiding count with worked values. A
 * negative or NaN age reads as "never", and longer ages drop their finer units by cutting, not
 * rounding.
 */
#include "console/timeshown.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TimeShown, AgesClockAndAiding) {
    struct Row {
        double seconds;
        const char* age;
    };
    // 200000 s is 55 whole hours with 2000 s over, which cuts to 33 min.
    const Row ages[] = {
        {-1.0, "never"},
        {NAN, "never"},
        {0.0, "0.0 s ago"},
        {0.49, "0.4 s ago"},  // cut, not rounded: never younger than it is
        {2.3, "2.3 s ago"},
        {59.99, "59.9 s ago"},
        {60.0, "1 min 0 s ago"},
        {90.025, "1 min 30 s ago"},
        {3599.9, "59 min 59 s ago"},
        {3600.0, "1 h 0 min ago"},
        {200000.0, "55 h 33 min ago"},
        {1e300, "more than 30000 years ago"},
    };
    for (const Row& row : ages) EXPECT_EQ(AgeText(row.seconds), row.age) << row.seconds;

    EXPECT_EQ(ClockText(UtcTime{2026, 351, 7, 4, 9, 999}), "07:04:09");
    EXPECT_EQ(AidingText(0, -1.0), "none sent");
    EXPECT_EQ(AidingText(3, 0.5), "3 sent, last 0.5 s ago");
}

}  // namespace
