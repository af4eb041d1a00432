// The operational input message (ID 4): the aiding values and command bits that the
// console sends to the navigator on every command cycle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nav/navdata.h"

constexpr uint8_t kOpInputMsgId = 4;
constexpr size_t kOpInputPayloadSize = 21;

// validFlags bits.
constexpr uint8_t kOpValidPosition = 0x80;
constexpr uint8_t kOpValidDepth = 0x40;
constexpr uint8_t kOpValidSalinity = 0x10;  // always set: a salinity is always supplied
constexpr uint8_t kOpDepthNotValid = 0x01;
// cmdFlags bits.
constexpr uint8_t kOpCmdGpsAid = 0x08;
constexpr uint8_t kOpCmdDopAid = 0x04;  // also set by a valid depth deeper than 10 m
constexpr uint8_t kOpCmdDopPing = 0x01;

// The position quality sent with every fix once one has been valid.
constexpr uint16_t kOpPosQualFix = 20000;
// Salinity sent when none is valid: 34.22 parts per thousand.
constexpr uint16_t kOpDefaultSalinity = 3422;

// True when a salinity the feed gave is the one sent: it was valid this cycle and lies in
// the navigator's range, 30.0 to 40.0 parts per thousand. Otherwise the default is sent.
bool OpSalinityMeasured(int bSalinityValid, double salinity);

// The record for the next message, built from the previous one (`prev`, which carries
// the last valid fix's lat, lon and posQual) and this cycle's values. Flags count as set
// when non-zero; lat and lon in degrees, depth in metres, salinity in parts per thousand.
//
// Out-of-range values never cause undefined conversions:
// - lat/lon whose count does not fit in 32 bits, or that are not numbers, are sent as
//   the count 0x80000000 (-180 degrees);
// - a depth whose centimetre count does not fit in 32 bits is clamped to the 32-bit
//   range (infinities included); a depth that is not a number counts as not valid;
// - a salinity outside 30.0 to 40.0, or not a number, counts as not valid.
OpInput MakeOpInput(const OpInput& prev, int bPosValid, double lat, double lon, int bDepthValid,
                    double depth, int bSalinityValid, double salinity, int bGpsAid, int bDopAid,
                    int bDopPing);

// Lays `in` into `out` (kOpInputPayloadSize bytes), packed whatever the record's layout
// in memory; returns kOpInputPayloadSize.
size_t PackOpInputPayload(const OpInput& in, uint8_t* out);
