/*
 * Samples the vehicle's state at chosen times and checks that its parts agree: equal inputs give
 * equal states, values stay in bounds, rates match the track, and latitude and longitude match the
 * local metres. At takes the time in seconds, so a test can ask for a single moment without
 * stepping up to it.
 */
#include "sim/vehiclemodel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "relays/utm.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(VehicleModel, StartsAtTheStartPositionAndIsDeterministic) {
    const CVehicleModel model(43.0, 5.0);
    const VehicleState s0 = model.At(0.0);
    EXPECT_DOUBLE_EQ(s0.lat, 43.0);
    EXPECT_DOUBLE_EQ(s0.lon, 5.0);

    // A second model must give bit-for-bit the same values, hence EXPECT_EQ here where the start
    // position allows rounding.
    const CVehicleModel again(43.0, 5.0);
    const VehicleState a = model.At(1234.56);
    const VehicleState b = again.At(1234.56);
    EXPECT_EQ(a.lat, b.lat);
    EXPECT_EQ(a.lon, b.lon);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.heading, b.heading);
}

TEST(VehicleModel, StaysWithinAPlausibleEnvelopeOverAnHour) {
    const CVehicleModel model(-33.9, 18.4);
    // The bounds alone would also pass for a vehicle that never turns or changes altitude; these
    // flags prove that the hour covers both.
    bool bTurnedSouth = false;
    bool bLowAltitude = false;
    bool bHighAltitude = false;
    for (double t = 0; t < 3600; t += 0.7) {
        const VehicleState s = model.At(t);
        const double speed = std::hypot(s.vn, s.ve);
        ASSERT_GE(speed, 1.19) << t;
        ASSERT_LE(speed, 1.81) << t;
        ASSERT_GE(s.depth, 19.99) << t;
        ASSERT_LE(s.depth, 40.01) << t;
        ASSERT_GE(s.heading, 0.0) << t;
        ASSERT_LT(s.heading, 2 * kPi) << t;
        ASSERT_LT(std::fabs(s.roll), 0.1) << t;
        ASSERT_LT(std::fabs(s.pitch), 0.4) << t;
        ASSERT_GT(s.altitude, 0.0) << t;
        bTurnedSouth |= s.vn < -1.0;
        bLowAltitude |= s.altitude < 60.0;
        bHighAltitude |= s.altitude > 85.0;
    }
    EXPECT_TRUE(bTurnedSouth);
    EXPECT_TRUE(bLowAltitude);
    EXPECT_TRUE(bHighAltitude);
}

// The reported velocities, rates and accelerations must be those of the reported track:
// integrating them over a short step lands on the next state.
TEST(VehicleModel, DerivativesMatchTheTrack) {
    const CVehicleModel model(43.0, 5.0);
    const double dt = 0.01;
    for (double t : {3.0, 120.0, 118.5, 250.0, 777.7}) {
        const VehicleState a = model.At(t);
        const VehicleState b = model.At(t + dt);
        // Trapezoid rule: the mean of the two velocities times dt must give the distance moved
        // between the states.
        EXPECT_NEAR(b.north - a.north, 0.5 * (a.vn + b.vn) * dt, 1e-5) << t;
        EXPECT_NEAR(b.east - a.east, 0.5 * (a.ve + b.ve) * dt, 1e-5) << t;
        EXPECT_NEAR(b.depth - a.depth, 0.5 * (a.vd + b.vd) * dt, 1e-6) << t;
        EXPECT_NEAR(b.roll - a.roll, 0.5 * (a.p + b.p) * dt, 1e-6) << t;
        EXPECT_NEAR(b.pitch - a.pitch, 0.5 * (a.q + b.q) * dt, 1e-6) << t;
        // Heading wraps at 2 pi, so the raw difference can be off by a full turn: 6.28 to 0.01
        // gives -6.27, which becomes about 0.013.
        double dh = b.heading - a.heading;
        if (dh > kPi)
            dh -= 2 * kPi;
        if (dh < -kPi)
            dh += 2 * kPi;
        EXPECT_NEAR(dh, 0.5 * (a.r + b.r) * dt, 1e-5) << t;
        // Projecting the north and east velocity on the heading gives the forward speed, whose
        // change ax must account for.
        const double speedA = a.vn * std::cos(a.heading) + a.ve * std::sin(a.heading);
        const double speedB = b.vn * std::cos(b.heading) + b.ve * std::sin(b.heading);
        EXPECT_NEAR(speedB - speedA, 0.5 * (a.ax + b.ax) * dt, 2e-3) << t;
    }
}

// North and east are metres on the ground: the UTM distance between two states equals
// the local one to the grid's scale (within 0.1 %).
TEST(VehicleModel, LatitudeAndLongitudeFollowTheLocalMetres) {
    const CVehicleModel model(43.0, 5.0);
    const VehicleState a = model.At(0.0);
    const VehicleState b = model.At(400.0);
    double na, ea, nb, eb;
    char zone[5];
    LatLonToUtm(a.lat, a.lon, &na, &ea, zone);
    LatLonToUtm(b.lat, b.lon, &nb, &eb, zone);
    const double local = std::hypot(b.north - a.north, b.east - a.east);
    // Without real movement both distances would be near zero and the comparison below would prove
    // nothing.
    EXPECT_GT(local, 100.0);
    EXPECT_NEAR(std::hypot(nb - na, eb - ea), local, local * 1e-3);
}

}  // namespace
