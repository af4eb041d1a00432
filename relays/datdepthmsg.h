// The 27-byte message of the 3DatDepth unit: 0x03 0x3D 0x01, then the CTD temperature
// (deg C), the salinity and the pressure depth (m), each a little-endian f64, unaligned.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "comm/netsocket.h"

inline constexpr size_t kDatDepthMsgBytes = 27;
using DatDepthMsg = std::array<uint8_t, kDatDepthMsgBytes>;

// The temperature arrives as the CTD's single-precision value and is widened.
DatDepthMsg Build3DatDepthMsg(float temperature, double salinity, double depth);

// One Send of the whole message on `sock`'s own connection. A refused send (not ready)
// sends nothing; a failed one closes `sock`, so later messages are refused until it is
// opened again. A send that takes only part of the message (a full connection) closes
// `sock` as well: the part already sent is the last thing the unit receives. Returns the
// send's result: Ok with kDatDepthMsgBytes when the whole message went out; WouldBlock
// with the count of a part (error 0), or with EAGAIN when nothing went; Closed or Failed
// with the send's error number; Failed (ENOTCONN) when `sock` was not ready.
IoResult Send3DatDepthMsg(CNetSocket& sock, float temperature, double salinity, double depth);
