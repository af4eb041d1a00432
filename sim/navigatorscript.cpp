/*
 * Both answers follow from the argument alone, so the same times give the same script on every
 * run.
 */
#include "sim/navigatorscript.h"

#include <cmath>

uint8_t NavigatorModeAt(double t) {
    static constexpr uint8_t kSteps[] = {1, 2, 3, 7, 8, 9};
    constexpr double kStepSeconds = 0.6;
    if (t < 0)
        return kSteps[0];
    const double step = std::floor(t / kStepSeconds);
    constexpr int kLast = sizeof kSteps - 1;
    // Compared as a double before the cast, so a huge t cannot overflow the int. At t = 1.3 the
    // step is 2 and the mode 3.
    return step >= kLast ? kSteps[kLast] : kSteps[static_cast<int>(step)];
}

bool DvlLockedAt(const VehicleState& st) {
    const double phase = std::fmod(st.t, 20.0);
    const bool bDropout = phase >= 4.0 && phase < 5.5;
    return st.altitude < kDvlMaxAltitude && !bDropout;
}
