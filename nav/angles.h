// Degree and radian conversions shared by the decoders, the display and the relays.
#pragma once

constexpr double kPi = 3.141592653589793;

// x * pi / 180, in that order of operations.
inline double DegToRad(double x) {
    return x * kPi / 180.0;
}
// x * 180 / pi, in that order of operations.
inline double RadToDeg(double x) {
    return x * 180.0 / kPi;
}
