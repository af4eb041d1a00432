/*
 * Turns clock times, ages and counts into short texts; AidingText takes its age from AgeText, so a
 * negative age after a positive count reads "never".
 */
#include "console/timeshown.h"

#include <cmath>
#include <cstdio>

std::string ClockText(const UtcTime& utc) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", utc.hour % 100, utc.minute % 100,
                  utc.second % 100);
    return text;
}

std::string AgeText(double seconds) {
    if (seconds < 0.0 || std::isnan(seconds))
        return "never";
    char text[48];
    if (seconds < 60.0) {
        // Tenths are cut, not rounded, so 59.97 reads 59.9 and not 60.0; the 1e-9 saves a product
        // that lands a hair under a whole tenth.
        std::snprintf(text, sizeof text, "%.1f s ago", std::floor(seconds * 10.0 + 1e-9) / 10.0);
        return text;
    }
    // Whole seconds from here on; a figure too large to count is said as such.
    if (seconds >= 1e12)
        return "more than 30000 years ago";
    // The limit above keeps this cast in range; 3725 becomes 1 h 2 min.
    const long long whole = static_cast<long long>(seconds);
    if (whole < 3600) {
        std::snprintf(text, sizeof text, "%lld min %lld s ago", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld h %lld min ago", whole / 3600, whole % 3600 / 60);
    }
    return text;
}

std::string AidingText(long long count, double secondsSinceLast) {
    if (count <= 0)
        return "none sent";
    return std::to_string(count) + " sent, last " + AgeText(secondsSinceLast);
}
