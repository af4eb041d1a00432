#include "relays/utcclock.h"

#include <ctime>

UtcTime UtcTimeAt(long long seconds, int millisecond) {
    const time_t t = static_cast<time_t>(seconds);
    tm parts{};
    gmtime_r(&t, &parts);
    return UtcTime{parts.tm_year + 1900, parts.tm_yday + 1, parts.tm_hour,
                   parts.tm_min,         parts.tm_sec,      millisecond};
}

UtcTime ReadUtcClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return UtcTimeAt(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
}
