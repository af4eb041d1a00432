// The navigator record: the latest navigation (ID 1) and DVL (ID 21) values, and the
// operational input record that goes back to the navigator (ID 4).
#pragma once

#include <cstdint>

// The 20 fields of the latest navigation payload, unscaled, in wire order and width.
struct RawNav {
    uint16_t cntr;
    uint8_t mode;
    uint8_t monitor;
    int32_t lat;
    int32_t lon;
    int32_t depth;
    uint16_t height;
    int16_t roll;
    int16_t pitch;
    uint16_t hdg;
    int16_t VN;
    int16_t VE;
    int16_t VDOWN;
    int16_t ax;
    int16_t ay;
    int16_t az;
    int16_t pr;
    int16_t qr;
    int16_t rr;
    uint32_t time;
};

// Navigation values in SI units: angles in radians, rates in rad/s, lengths in metres,
// velocities in m/s, accelerations in m/s^2, time in seconds.
struct NavData {
    uint16_t cntr;
    uint8_t mode;
    uint8_t monitor;  // status bits; 0x01 is "Valid DVL"
    double lat;
    double lon;
    float depth;
    float height;
    float roll;
    float pitch;
    float hdg;
    float VN;
    float VE;
    float VDOWN;
    float ax;
    float ay;
    float az;
    float pr;
    float qr;
    float rr;
    float time;
};

constexpr uint8_t kMonitorValidDvl = 0x01;

// The DVL payload as it came, unscaled, in wire order except that the counter, first
// on the wire, is kept last. The unnamed wire fields are kept but nothing reads them.
struct DvlData {
    uint8_t unnamed2;
    uint8_t unnamed3;
    uint16_t unnamed4;
    uint8_t unnamed6;
    int16_t xvel;
    int16_t yvel;
    int16_t zvel;
    int16_t evel;
    uint16_t bm1;
    uint16_t bm2;
    uint16_t bm3;
    uint16_t bm4;
    uint8_t bottomStatus;
    uint16_t unnamed24;
    uint16_t unnamed26;
    uint16_t unnamed28;
    uint16_t unnamed30;
    uint16_t unnamed32;
    uint16_t unnamed34;
    uint8_t unnamed36;
    uint8_t topHr;
    uint8_t topMin;
    uint8_t topSec;
    uint8_t topHsec;
    uint16_t dopplerBit;
    uint16_t unnamed43;
    int16_t dopplerTemp;
    uint16_t unnamed47;
    uint16_t cntr;
};

// Operational input message (ID 4) in memory; its 21-byte payload is packed separately.
struct OpInput {
    uint8_t validFlags;
    uint8_t cmdFlags;
    int32_t lat;    // counts of 180/2^31 degree
    int32_t lon;    // counts of 180/2^31 degree
    int32_t depth;  // centimetres
    uint16_t heading;
    uint16_t salinity;  // hundredths of a part per thousand
    uint16_t posQual;
    uint8_t dvlTrackMode;
};
