// The simulated water column and the CTD's view of it.
#pragma once

// Temperature (deg C) and practical salinity at a depth: a warm, fresher surface layer
// over cooler, saltier water, both changing smoothly with depth.
struct WaterSample {
    double temperature;
    double salinity;
};
WaterSample WaterAt(double depth);

// One CTD record: temperature deg C, conductivity S/m, sea pressure dbar, then the
// instrument's own salinity, sound speed (m/s), density anomaly sigma (kg/m^3 - 1000)
// and its record counter.
struct CtdSample {
    double temperature;
    double conductivity;
    double pressure;
    double salinity;
    double soundSpeed;
    double sigma;
    long counter;
};
// The record the CTD reports at `depth`; its conductivity is the one whose PSS-78
// salinity at that temperature and pressure is WaterAt(depth).salinity.
CtdSample CtdSampleAt(double depth, long counter);
