// CVehicleModel: the simulated vehicle flying a survey ("lawnmower") pattern.
//
// Legs run north and south, joined by half-circle turns that step the pattern east.
// Speed swings slowly between 1.2 and 1.8 m/s, the depth between 20 and 40 m, and roll,
// pitch and heading carry small sea-state oscillations. The bottom undulates, so the
// altitude changes with position.
//
// Every value is a pure function of the time since the start: the same time gives the
// same state on every run, which is what makes recorded runs comparable in tests.
#pragma once

#include "sim/vehiclestate.h"

class CVehicleModel {
public:
    CVehicleModel(double startLat, double startLon);

    // State at `t` seconds after the start (negative times extend the pattern backwards).
    VehicleState At(double t) const;

    // Depth of the bottom below the surface at a position relative to the start, metres.
    static double BottomDepth(double north, double east);

private:
    struct Pose {
        double north;
        double east;
        double depth;
        double roll;
        double pitch;
        double heading;  // unwrapped: continuous across the north
        double speed;
    };
    Pose PoseAt(double t) const;

    double m_startLat;
    double m_startLon;
    double m_metresPerDegLat;
    double m_metresPerDegLon;
};
