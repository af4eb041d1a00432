/*
 * Converts silence limits in seconds into clock ticks.
 */
#include "suite/coresettings.h"

#include <algorithm>
#include <cmath>

std::chrono::steady_clock::duration SilenceDuration(double seconds) {
    // clamp would hand NaN back, since every comparison with it is false.
    const double s =
        std::isnan(seconds) ? kMaxSilenceS : std::clamp(seconds, kMinSilenceS, kMaxSilenceS);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(s));
}
