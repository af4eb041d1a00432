/*
 * Scales a vehicle state into the integer fields of the navigator's messages and frames finished
 * payloads. NavCounts and DvlFields fill structures that separate encoders turn into payload
 * bytes, and BuildFrame adds the ID, length and checksum. Scaled quantities go through Counts, so
 * a value too large for its field sticks at the limit instead of wrapping into a believable wrong
 * one; times wrap on purpose.
 */
#include "sim/navencoder.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "nav/kearfottmsg.h"
#include "nav/navpayload.h"

namespace {

constexpr double kRadToDeg = 180.0 / 3.141592653589793;

// Rounds to the nearest whole count and limits it to the range of T: as int16_t, 1535.7 gives 1536
// and 40000 gives 32767.
template <class T>
T Counts(double value) {
    const double r = std::nearbyint(value);
    // Written as a negated comparison so that NaN lands here too and gives the minimum; casting
    // NaN to an integer is undefined.
    if (!(r >= std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

}  // namespace

RawNav NavCounts(const VehicleState& st, uint16_t cntr, uint8_t mode, uint8_t monitor,
                 double timeOfDay) {
    RawNav raw{};
    raw.cntr = cntr;
    raw.mode = mode;
    raw.monitor = monitor;
    raw.lat = Counts<int32_t>(st.lat / kNavLatLonScale);
    raw.lon = Counts<int32_t>(st.lon / kNavLatLonScale);
    raw.depth = Counts<int32_t>(st.depth * 100.0);
    // The unsigned field ends at 65535 counts, so altitudes above 655.35 m read as 655.35 and
    // negative ones as 0.
    raw.height = Counts<uint16_t>(st.altitude * 100.0);
    raw.roll = Counts<int16_t>(st.roll * kRadToDeg / kNavAngleScale);
    raw.pitch = Counts<int16_t>(st.pitch * kRadToDeg / kNavAngleScale);
    // fmod keeps the sign of its first operand, so -90 degrees stays -90 and becomes 270 below.
    // Without that step the unsigned field would clamp it to 0.
    double hdg = std::fmod(st.heading * kRadToDeg, 360.0);
    if (hdg < 0)
        hdg += 360.0;
    raw.hdg = Counts<uint16_t>(hdg / kNavAngleScale);
    // At 1024 counts per unit, 1.5 becomes 1536, and values from about 32 upwards stick at 32767.
    raw.VN = Counts<int16_t>(st.vn * 1024.0);
    raw.VE = Counts<int16_t>(st.ve * 1024.0);
    raw.VDOWN = Counts<int16_t>(st.vd * 1024.0);
    raw.ax = Counts<int16_t>(st.ax * 1024.0);
    raw.ay = Counts<int16_t>(st.ay * 1024.0);
    raw.az = Counts<int16_t>(st.az * 1024.0);
    raw.pr = Counts<int16_t>(st.p * 8192.0);
    raw.qr = Counts<int16_t>(-st.q * 8192.0);
    raw.rr = Counts<int16_t>(-st.r * 8192.0);
    // Wrapped while still a double, because casting a value outside uint32_t is undefined. 2^32
    // counts at 16384 a second last 262144 s, so one day fits without a wrap.
    const double ticks = std::fmod(std::nearbyint(timeOfDay * 16384.0), 4294967296.0);
    raw.time = static_cast<uint32_t>(ticks < 0 ? ticks + 4294967296.0 : ticks);
    return raw;
}

DvlData DvlFields(const VehicleState& st, uint16_t cntr, bool bLocked, double timeOfDay,
                  double waterTemp) {
    // Zeroed first: without bottom lock the velocities and beam ranges keep these zeros.
    DvlData dvl{};
    dvl.cntr = cntr;
    const double c = std::cos(st.heading);
    const double s = std::sin(st.heading);
    if (bLocked) {
        // Rotates north and east velocity into the body frame by the heading. Heading east with ve
        // = 2 and vn = 0, the cosine is 0 and the sine 1, so xvel is 2000 and yvel 0.
        dvl.xvel = Counts<int16_t>((c * st.vn + s * st.ve) * 1000.0);
        dvl.yvel = Counts<int16_t>((-s * st.vn + c * st.ve) * 1000.0);
        dvl.zvel = Counts<int16_t>(st.vd * 1000.0);
        dvl.evel = Counts<int16_t>(3.0 * std::sin(st.t * 5.1));
        // Janus beams 30 degrees off the vertical see the bottom a little further off.
        const double slant = st.altitude / std::cos(30.0 / kRadToDeg);
        // The beams form two pairs that swing by 2 percent in opposite directions. At 50 m
        // altitude the slant is 57.7 m, so the ranges move between 57 and 59.
        dvl.bm1 = Counts<uint16_t>(slant * (1.0 + 0.02 * std::sin(st.t)));
        dvl.bm2 = Counts<uint16_t>(slant * (1.0 - 0.02 * std::sin(st.t)));
        dvl.bm3 = Counts<uint16_t>(slant * (1.0 + 0.02 * std::cos(st.t)));
        dvl.bm4 = Counts<uint16_t>(slant * (1.0 - 0.02 * std::cos(st.t)));
        dvl.bottomStatus = 0x00;
    } else {
        dvl.bottomStatus = 0x0F;
    }
    const long long hsec = static_cast<long long>(std::floor(timeOfDay * 100.0));
    const long long day = 24LL * 3600 * 100;
    // The second modulo brings negative times into the day before: -0.5 s is -50 hundredths,
    // becomes 8639950 and reads 23:59:59.50.
    const long long h = ((hsec % day) + day) % day;
    dvl.topHr = static_cast<uint8_t>(h / 360000);
    dvl.topMin = static_cast<uint8_t>(h / 6000 % 60);
    dvl.topSec = static_cast<uint8_t>(h / 100 % 60);
    dvl.topHsec = static_cast<uint8_t>(h % 100);
    dvl.dopplerTemp = Counts<int16_t>(waterTemp * 100.0);
    return dvl;
}

size_t BuildFrame(uint8_t id, const uint8_t* payload, size_t n, uint8_t* out, bool bCorrupt) {
    KearfottMsg msg{};
    msg.id = id;
    msg.byteCnt = static_cast<uint8_t>(n);
    // An empty payload may come with a null pointer, which memcpy must not be given.
    if (msg.byteCnt > 0)
        std::memcpy(msg.data, payload, msg.byteCnt);
    // Computed from the whole message, so ID, count and data have to be filled in first.
    msg.checksum = KearfottChecksum(msg);
    if (bCorrupt)
        msg.checksum = static_cast<uint8_t>(~msg.checksum);
    return BuildKearfottFrame(msg, out);
}
