#include "relays/nmeadate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

// Outside the unnamed namespace, where the test macros' lookup finds them.
inline bool operator==(const NmeaDate& a, const NmeaDate& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

inline std::ostream& operator<<(std::ostream& os, const NmeaDate& d) {
    return os << d.year << '-' << d.month << '-' << d.day;
}

namespace {

TEST(NmeaDateValid, CalendarRules) {
    struct Row {
        NmeaDate date;
        bool valid;
    };
    const Row rows[] = {
        {{2024, 2, 29}, true},  {{2023, 2, 29}, false}, {{2000, 2, 29}, true},
        {{1900, 2, 29}, false}, {{2023, 4, 30}, true},  {{2023, 4, 31}, false},
        {{2023, 12, 31}, true}, {{2023, 0, 1}, false},  {{2023, 13, 1}, false},
        {{2023, 1, 0}, false},  {{2023, 1, 32}, false}, {{1, 1, 1}, true},
        {{9999, 12, 31}, true}, {{0, 12, 31}, false},   {{10000, 1, 1}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NmeaDateValid(row.date), row.valid) << row.date;
    }
}

TEST(NmeaAddDays, AgreesWithStepping400YearsDayByDay) {
    // Walks the calendar one day at a time from 1899-12-31 (through 1900 and 2000, a
    // non-leap and a leap hundred) and checks every day against an offset from the start.
    const NmeaDate start{1899, 12, 31};
    NmeaDate walked = start;
    for (int i = 1; i <= 146097; ++i) {
        ++walked.day;
        if (!NmeaDateValid(walked)) {
            walked.day = 1;
            if (++walked.month > 12) {
                walked.month = 1;
                ++walked.year;
            }
        }
        ASSERT_EQ(NmeaAddDays(start, i), walked) << "day " << i;
        ASSERT_EQ(NmeaAddDays(walked, -i), start) << "day " << i;
    }
}

TEST(NmeaDateOf, AgreesWithTheClockReading) {
    // Every day from 1970 to 2100: the year and day of the year the console's clock gives,
    // turned into month and day, match the C library's own split of the same second.
    for (long long day = 0; day < 47482; ++day) {
        const long long seconds = day * 86400 + 43210;
        const time_t t = static_cast<time_t>(seconds);
        tm parts{};
        gmtime_r(&t, &parts);
        const NmeaDate expected{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
        ASSERT_EQ(NmeaDateOf(UtcTimeAt(seconds, 0)), expected) << "day " << day;
    }
}

TEST(NmeaFixDate, PutsTheFixOnTheDayNearestTheConsoleClock) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        UtcTime console;  // year, day of year, hour, minute, second, millisecond
        double fix;
        NmeaDate expected;
    };
    const Row rows[] = {
        {"same moment", {2024, 75, 12, 34, 56, 0}, 45296.0, {2024, 3, 15}},
        {"fix just before midnight seen just after",
         {2024, 76, 0, 0, 0, 300},
         86399.9,
         {2024, 3, 15}},
        {"across the leap day", {2024, 61, 0, 0, 0, 300}, 86399.9, {2024, 2, 29}},
        {"across a common February", {2023, 60, 0, 0, 1, 0}, 86399.0, {2023, 2, 28}},
        {"across the year", {2024, 1, 0, 0, 0, 500}, 86399.9, {2023, 12, 31}},
        {"fix just after midnight, console clock slow",
         {2023, 365, 23, 59, 59, 800},
         0.1,
         {2024, 1, 1}},
        {"fix just after midnight seen just after", {2024, 76, 0, 0, 1, 0}, 0.5, {2024, 3, 16}},
        {"fix just before midnight seen just before",
         {2024, 75, 23, 59, 59, 950},
         86399.9,
         {2024, 3, 15}},
        {"twelve hours ahead stays", {2024, 75, 0, 0, 0, 0}, 43200.0, {2024, 3, 15}},
        {"past twelve hours ahead is yesterday", {2024, 75, 0, 0, 0, 0}, 43200.5, {2024, 3, 14}},
        {"past twelve hours behind is tomorrow", {2024, 75, 23, 59, 59, 0}, 43198.5, {2024, 3, 16}},
        {"not a number", {2024, 76, 0, 0, 0, 300}, kNaN, {2024, 3, 16}},
        {"a whole day", {2024, 76, 0, 0, 0, 300}, 86400.0, {2024, 3, 16}},
        {"negative", {2024, 76, 0, 0, 0, 300}, -0.5, {2024, 3, 16}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NmeaFixDate(row.fix, row.console), row.expected) << row.name;
    }
}

}  // namespace
