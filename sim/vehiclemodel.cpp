#include "sim/vehiclemodel.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLegLength = 160.0;    // m
constexpr double kTurnRadius = 15.0;    // m
constexpr double kMeanSpeed = 1.5;      // m/s
constexpr double kSpeedSwing = 0.3;     // m/s
constexpr double kSpeedPeriod = 97.0;   // s
constexpr double kMeanDepth = 30.0;     // m
constexpr double kDepthSwing = 10.0;    // m
constexpr double kDepthPeriod = 150.0;  // s

double Deg(double d) {
    return d * kPi / 180.0;
}

// Distance run along the track after t seconds: the integral of the speed.
double ArcLength(double t) {
    const double w = 2 * kPi / kSpeedPeriod;
    return kMeanSpeed * t + kSpeedSwing / w * (1.0 - std::cos(w * t));
}

}  // namespace

CVehicleModel::CVehicleModel(double startLat, double startLon)
    : m_startLat(startLat), m_startLon(startLon) {
    // WGS-84 radii of curvature at the start; a few kilometres of survey stay well
    // within a millimetre of the ellipsoid at this scale.
    const double a = 6378137.0;
    const double e2 = 0.00669437999014;
    const double s = std::sin(Deg(startLat));
    const double w = std::sqrt(1.0 - e2 * s * s);
    const double meridian = a * (1.0 - e2) / (w * w * w);
    const double normal = a / w;
    m_metresPerDegLat = Deg(1.0) * meridian;
    m_metresPerDegLon = Deg(1.0) * normal * std::cos(Deg(startLat));
}

double CVehicleModel::BottomDepth(double north, double east) {
    return 98.0 + 20.0 * std::sin(2 * kPi * east / 500.0) + 8.0 * std::sin(2 * kPi * north / 230.0);
}

CVehicleModel::Pose CVehicleModel::PoseAt(double t) const {
    const double cycle = 2 * kLegLength + 2 * kPi * kTurnRadius;
    const double s = ArcLength(t);
    const double k = std::floor(s / cycle);
    double u = s - k * cycle;
    const double laneEast = 4 * kTurnRadius * k;

    Pose pose{};
    double along;          // the track's own heading
    if (u < kLegLength) {  // northbound leg
        pose.north = u;
        pose.east = laneEast;
        along = 0.0;
    } else if ((u -= kLegLength) < kPi * kTurnRadius) {  // turn to starboard
        const double phi = u / kTurnRadius;
        pose.north = kLegLength + kTurnRadius * std::sin(phi);
        pose.east = laneEast + kTurnRadius * (1.0 - std::cos(phi));
        along = phi;
    } else if ((u -= kPi * kTurnRadius) < kLegLength) {  // southbound leg
        pose.north = kLegLength - u;
        pose.east = laneEast + 2 * kTurnRadius;
        along = kPi;
    } else {  // turn to port, back to north
        const double psi = (u - kLegLength) / kTurnRadius;
        pose.north = -kTurnRadius * std::sin(psi);
        pose.east = laneEast + 3 * kTurnRadius - kTurnRadius * std::cos(psi);
        along = kPi - psi;
    }

    const double w = 2 * kPi / kSpeedPeriod;
    pose.speed = kMeanSpeed + kSpeedSwing * std::sin(w * t);
    pose.depth = kMeanDepth - kDepthSwing * std::cos(2 * kPi * t / kDepthPeriod);
    const double descent =
        kDepthSwing * 2 * kPi / kDepthPeriod * std::sin(2 * kPi * t / kDepthPeriod);
    pose.roll = Deg(2.5) * std::sin(2 * kPi * t / 7.3) + Deg(0.8) * std::sin(2 * kPi * t / 2.9);
    pose.pitch = -std::atan2(descent, pose.speed) + Deg(1.0) * std::sin(2 * kPi * t / 9.1);
    pose.heading = along + Deg(1.5) * std::sin(2 * kPi * t / 13.0);
    return pose;
}

VehicleState CVehicleModel::At(double t) const {
    // Rates and accelerations are central differences of the pose; the step is far
    // shorter than any motion period and long enough to keep rounding negligible.
    const double h = 1e-3;
    const Pose now = PoseAt(t);
    const Pose before = PoseAt(t - h);
    const Pose after = PoseAt(t + h);

    VehicleState st{};
    st.t = t;
    st.north = now.north;
    st.east = now.east;
    st.lat = m_startLat + now.north / m_metresPerDegLat;
    st.lon = m_startLon + now.east / m_metresPerDegLon;
    st.depth = now.depth;
    st.altitude = BottomDepth(now.north, now.east) - now.depth;
    st.roll = now.roll;
    st.pitch = now.pitch;
    st.heading = std::fmod(now.heading, 2 * kPi);
    if (st.heading < 0)
        st.heading += 2 * kPi;
    if (st.heading >= 2 * kPi)
        st.heading = 0.0;  // a tiny negative angle rounds up to 2 pi

    st.vn = (after.north - before.north) / (2 * h);
    st.ve = (after.east - before.east) / (2 * h);
    st.vd = (after.depth - before.depth) / (2 * h);
    st.p = (after.roll - before.roll) / (2 * h);
    st.q = (after.pitch - before.pitch) / (2 * h);
    st.r = (after.heading - before.heading) / (2 * h);

    // Acceleration in the level frame, then turned into the body axes by heading only:
    // the small roll and pitch angles change it by far less than the wire resolution.
    const double an = (after.north - 2 * now.north + before.north) / (h * h);
    const double ae = (after.east - 2 * now.east + before.east) / (h * h);
    const double ad = (after.depth - 2 * now.depth + before.depth) / (h * h);
    const double c = std::cos(now.heading);
    const double s = std::sin(now.heading);
    st.ax = c * an + s * ae;
    st.ay = -s * an + c * ae;
    st.az = ad;
    return st;
}
