// Sea-water formulas of the simulated water column, after the UNESCO 1983 algorithms
// (Fofonoff and Millard). They are the simulator's own, written independently of the
// console's, so that a wrong coefficient on either side shows up as a mismatch.
// All arithmetic in double precision; nothing is clamped.
#pragma once

// Latitude (degrees) at which the depth sensor's line is converted to depth.
constexpr double kDepthLatitude = 37.0;
// Pressure reading (bar) of the depth sensor at the surface.
constexpr double kSurfacePressureBar = 0.97;

// Depth (m) of a sea pressure (decibars above the surface reading) at kDepthLatitude.
double SeaPressureToDepth(double dbar);
// The sea pressure (decibars) whose depth is `depth` metres; the inverse of
// SeaPressureToDepth to well below a micrometre over 0 to 11000 m.
double DepthToSeaPressure(double depth);

// Practical salinity (PSS-78) of a conductivity in mS/cm at a temperature in deg C and a
// sea pressure in decibars.
double PracticalSalinity(double conductivity, double temperature, double dbar);
// The conductivity (mS/cm) whose practical salinity is `salinity` at the temperature and
// pressure given; found by bisection, to better than 1e-9 mS/cm, for salinities 2 to 42.
double ConductivityForSalinity(double salinity, double temperature, double dbar);

// Speed of sound (m/s) after Mackenzie (1981): temperature deg C, salinity, depth m.
double SoundSpeed(double temperature, double salinity, double depth);
