/*
 * Converts between depth and pressure and between conductivity and salinity, and computes the
 * speed of sound. One direction of each pair is a closed formula; the other searches numerically
 * on that same function, so a changed coefficient carries over to its inverse. No state is kept
 * between calls.
 */
#include "sim/seawater.h"

#include <cmath>

namespace {

// Gravity at the fixed kDepthLatitude, wherever the vehicle is, growing slightly with pressure.
double GravityAt(double dbar) {
    const double s = std::sin(kDepthLatitude * 3.141592653589793 / 180.0);
    const double x = s * s;
    return 9.780318 * (1.0 + (5.2788e-3 + 2.36e-5 * x) * x) + 1.092e-6 * dbar;
}

// Horner's scheme from the highest coefficient down: c[0] + c[1] * root + ... + c[5] * root^5.
double PolySqrt(const double (&c)[6], double root) {
    double sum = 0.0;
    for (int i = 5; i >= 0; --i) sum = sum * root + c[i];
    return sum;
}

}  // namespace

double SeaPressureToDepth(double dbar) {
    const double p = dbar;
    const double d = (((-1.82e-15 * p + 2.279e-10) * p - 2.2512e-5) * p + 9.72659) * p;
    return d / GravityAt(p);
}

double DepthToSeaPressure(double depth) {
    // Newton's method; the slope is close to 1.01 dbar per metre everywhere in range.
    double p = depth * 1.01;
    // Stops once a step is below 1e-10 dbar, or after 20 rounds. The slope is a central difference
    // over 0.001 dbar either side.
    for (int i = 0; i < 20; ++i) {
        const double h = 1e-3;
        const double f = SeaPressureToDepth(p) - depth;
        const double slope = (SeaPressureToDepth(p + h) - SeaPressureToDepth(p - h)) / (2 * h);
        const double step = f / slope;
        p -= step;
        if (std::fabs(step) < 1e-10)
            break;
    }
    return p;
}

double PracticalSalinity(double conductivity, double temperature, double dbar) {
    static constexpr double a[6] = {0.0080, -0.1692, 25.3851, 14.0941, -7.0261, 2.7081};
    static constexpr double b[6] = {0.0005, -0.0056, -0.0066, -0.0375, 0.0636, -0.0144};
    const double t = temperature;
    const double p = dbar;
    // Worked check: 42.914 mS/cm at 15 deg C and 0 dbar makes r and rp 1 and rt very nearly 1. The
    // root is then 1, the coefficients in a add up to 35, and the dt term is 0.
    const double r = conductivity / 42.914;

    const double rp =
        1.0 + p * (2.070e-5 + p * (-6.370e-10 + p * 3.989e-15)) /
                  (1.0 + t * (3.426e-2 + t * 4.464e-4) + (4.215e-1 - 3.107e-3 * t) * r);
    const double rt =
        0.6766097 + t * (2.00564e-2 + t * (1.104259e-4 + t * (-6.9698e-7 + t * 1.0031e-9)));
    const double root = std::sqrt(r / (rp * rt));
    const double dt = t - 15.0;
    return PolySqrt(a, root) + dt / (1.0 + 0.0162 * dt) * PolySqrt(b, root);
}

double ConductivityForSalinity(double salinity, double temperature, double dbar) {
    // Salinity grows with conductivity over the whole oceanographic range.
    double lo = 0.0;
    double hi = 120.0;
    // Halving 120 down to 1e-10 takes 41 rounds. A salinity above what 120 mS/cm gives ends near
    // 120 instead of failing.
    while (hi - lo > 1e-10) {
        const double mid = 0.5 * (lo + hi);
        if (PracticalSalinity(mid, temperature, dbar) < salinity)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

double SoundSpeed(double temperature, double salinity, double depth) {
    const double t = temperature;
    // Salinity enters as its distance from 35; at 0 deg C, 35 and 0 m, 1448.96 is what remains.
    const double s = salinity - 35.0;
    const double d = depth;
    return 1448.96 + 4.591 * t - 5.304e-2 * t * t + 2.374e-4 * t * t * t + 1.340 * s +
           1.630e-2 * d + 1.675e-7 * d * d - 1.025e-2 * t * s - 7.139e-13 * t * d * d * d;
}
