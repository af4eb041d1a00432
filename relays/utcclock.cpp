#include "relays/utcclock.h"

#include <ctime>

#include "relays/civildate.h"

// Arithmetic rather than gmtime_r: every sonar record reads the clock, and the C
// library's calendar takes a lock and consults the time zone on each call.
UtcTime UtcTimeAt(long long seconds, int millisecond) {
    constexpr long long kDay = 86400;
    const long long days = (seconds >= 0 ? seconds : seconds - (kDay - 1)) / kDay;
    const int secondOfDay = static_cast<int>(seconds - days * kDay);
    const int year = CivilFromDays(static_cast<long>(days)).year;
    const long dayOfYear = days - DaysFromCivil({year, 1, 1}) + 1;
    return UtcTime{year,
                   static_cast<int>(dayOfYear),
                   secondOfDay / 3600,
                   secondOfDay / 60 % 60,
                   secondOfDay % 60,
                   millisecond};
}

UtcTime ReadUtcClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return UtcTimeAt(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
}
