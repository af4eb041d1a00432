/*
 * Models temperature and salinity as smooth functions of depth, then derives from them a full CTD
 * record that agrees with itself.
 */
#include "sim/watercolumn.h"

#include <cmath>

#include "sim/seawater.h"

WaterSample WaterAt(double depth) {
    // A negative depth counts as the surface: 14.5 deg C and 38.2.
    const double z = depth > 0 ? depth : 0.0;
    return {13.0 + 1.5 * std::exp(-z / 50.0) - 0.004 * z,
            38.2 + 0.35 * (1.0 - std::exp(-z / 40.0))};
}

CtdSample CtdSampleAt(double depth, long counter) {
    const WaterSample w = WaterAt(depth);
    CtdSample c{};
    c.temperature = w.temperature;
    c.pressure = DepthToSeaPressure(depth);
    // The record holds S/m, a tenth of the figure in mS/cm.
    c.conductivity = ConductivityForSalinity(w.salinity, w.temperature, c.pressure) / 10.0;
    c.salinity = w.salinity;
    c.soundSpeed = SoundSpeed(w.temperature, w.salinity, depth);
    // A linear equation of state is plenty for a number nobody aids with.
    c.sigma = 28.0 - 0.17 * (w.temperature - 10.0) + 0.78 * (w.salinity - 35.0) + 0.0045 * depth;
    c.counter = counter;
    return c;
}
