// One instant of the simulated vehicle, in the units the devices report.
#pragma once

struct VehicleState {
    double t;         // seconds since the simulation started
    double north;     // metres north of the start position
    double east;      // metres east of the start position
    double lat;       // WGS-84 latitude, degrees
    double lon;       // WGS-84 longitude, degrees
    double depth;     // metres below the surface
    double altitude;  // metres above the bottom
    double roll;      // radians, starboard down positive
    double pitch;     // radians, nose up positive
    double heading;   // radians, 0 up to (not including) 2 pi, clockwise from north
    double vn;        // north velocity, m/s
    double ve;        // east velocity, m/s
    double vd;        // down velocity, m/s
    double ax;        // acceleration along the body axes (forward, starboard, down), m/s^2
    double ay;
    double az;
    double p;  // roll rate, rad/s
    double q;  // pitch rate, rad/s
    double r;  // yaw rate, rad/s
};
