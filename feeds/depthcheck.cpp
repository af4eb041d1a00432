/*
 * Classes a depth by its value, finiteness first, because NaN would pass both range comparisons.
 */
#include "feeds/depthcheck.h"

#include <cmath>

EDepthCheck CheckDepth(double metres) {
    if (!std::isfinite(metres))
        return EDepthCheck::NotFinite;
    if (metres < kDepthPlausibleMin || metres > kDepthPlausibleMax)
        return EDepthCheck::OutOfRange;
    return EDepthCheck::Plausible;
}
