// Plausibility of a pressure depth before it aids the navigator or is relayed.
//
// A depth line can carry any number "%lf" reads: "1e300", "-40", "nan". Converted, such a
// reading is no depth the vehicle can be at; sent on, it would reach the navigator as a
// clamped but valid depth and the sonar host and the lidar unit as NaN or nonsense. The
// bounds are wide on purpose: a little above the surface (a sensor out of the water, a
// surface reading off by a few bar) to a little below the deepest ocean.
#pragma once

// Plausible depths in metres, both ends included.
constexpr double kDepthPlausibleMin = -50.0;
constexpr double kDepthPlausibleMax = 12000.0;

enum class EDepthCheck {
    Plausible,
    NotFinite,   // NaN or an infinity
    OutOfRange,  // finite, but below kDepthPlausibleMin or above kDepthPlausibleMax
};

EDepthCheck CheckDepth(double metres);
