// Practical salinity (PSS-78, in the form of the UNESCO 1983 algorithms of Fofonoff and
// Millard) from conductivity, temperature and pressure.
#pragma once

// Conductivity of standard seawater (salinity 35, 15 degrees C, zero pressure), mS/cm.
constexpr double kStandardConductivity = 42.914;

// Practical salinity for a conductivity in mS/cm, a temperature in degrees C (used as given,
// no scale conversion) and a sea pressure in decibars. Nothing is range-checked or clamped.
// Returns NaN when the conductivity ratio is negative, or otherwise gives no real root;
// a NaN input gives NaN.
double ComputeSalinity(double conductivityMsCm, double temperatureC, double pressureDbar);
