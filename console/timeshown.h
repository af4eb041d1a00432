// How the window shows time: the UTC clock, how long ago something last happened, and the
// aiding messages sent. Plain text work; no window.
#pragma once

#include <string>

#include "relays/utcclock.h"

// "hh:mm:ss" of `utc`.
std::string ClockText(const UtcTime& utc);
// How long ago, from seconds (negative: never): "never", "0.4 s ago" under a minute,
// "12 min 5 s ago" under an hour, "3 h 12 min ago" beyond.
std::string AgeText(double seconds);
// The aiding messages sent and when the last went out: "none sent", "1 sent, last 0.4 s
// ago".
std::string AidingText(long long count, double secondsSinceLast);
