/*
 * Takes the conductivity relative to standard seawater, divides out the effects of pressure and
 * temperature, and evaluates two polynomials in the square root of what is left.
 */
#include "feeds/salinity.h"

#include <cmath>
#include <limits>

double ComputeSalinity(double conductivityMsCm, double temperatureC, double pressureDbar) {
    constexpr double a0 = 0.0080, a1 = -0.1692, a2 = 25.3851, a3 = 14.0941, a4 = -7.0261,
                     a5 = 2.7081;
    constexpr double b0 = 0.0005, b1 = -0.0056, b2 = -0.0066, b3 = -0.0375, b4 = 0.0636,
                     b5 = -0.0144;
    constexpr double k = 0.0162;
    constexpr double c0 = 0.6766097, c1 = 2.00564e-2, c2 = 1.104259e-4, c3 = -6.9698e-7,
                     c4 = 1.0031e-9;
    constexpr double d1 = 3.426e-2, d2 = 4.464e-4, d3 = 4.215e-1, d4 = -3.107e-3;
    constexpr double e1 = 2.070e-5, e2 = -6.370e-10, e3 = 3.989e-15;

    const double t = temperatureC;
    const double p = pressureDbar;
    const double r = conductivityMsCm / kStandardConductivity;

    // Pressure correction: exactly 1 at p = 0, whatever the temperature, provided the divisor is
    // finite and not zero.
    const double rp =
        1.0 + p * (e1 + e2 * p + e3 * p * p) / (1.0 + d1 * t + d2 * t * t + (d3 + d4 * t) * r);
    const double rt = c0 + c1 * t + c2 * t * t + c3 * t * t * t + c4 * t * t * t * t;
    const double ratio = r / (rp * rt);
    // Written as a negated comparison so that NaN, which fails every ordering test, is caught
    // along with negative ratios before the square root.
    if (!(ratio >= 0.0))
        return std::numeric_limits<double>::quiet_NaN();

    const double q = std::sqrt(ratio);
    const double dt = t - 15.0;
    const double sA = a0 + q * (a1 + q * (a2 + q * (a3 + q * (a4 + q * a5))));
    const double sB = b0 + q * (b1 + q * (b2 + q * (b3 + q * (b4 + q * b5))));
    // At 15 degrees dt is 0 and only sA counts; with a ratio of 1 it is the sum of a0 to a5, which
    // is 35.
    return sA + dt / (1.0 + k * dt) * sB;
}
