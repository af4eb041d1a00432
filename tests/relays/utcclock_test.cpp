// The clock reading's calendar fields, worked out by arithmetic, against the C library's
// own split of the same second.
#include "relays/utcclock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(UtcTimeAt, AgreesWithTheCLibraryFrom1901To2100) {
    // A stride prime to the day and the year, so that the sweep lands on every time of
    // day and on both sides of every year's end, before 1970 as after it.
    constexpr long long kStride = 86400LL * 3 + 3607;
    for (long long seconds = -2145916800LL; seconds < 4102444800LL; seconds += kStride) {
        const time_t t = static_cast<time_t>(seconds);
        tm parts{};
        ASSERT_NE(gmtime_r(&t, &parts), nullptr);
        const UtcTime got = UtcTimeAt(seconds, 123);
        ASSERT_EQ(got.year, parts.tm_year + 1900) << seconds;
        ASSERT_EQ(got.dayOfYear, parts.tm_yday + 1) << seconds;
        ASSERT_EQ(got.hour, parts.tm_hour) << seconds;
        ASSERT_EQ(got.minute, parts.tm_min) << seconds;
        ASSERT_EQ(got.second, parts.tm_sec) << seconds;
        ASSERT_EQ(got.millisecond, 123) << seconds;
    }
}

}  // namespace
