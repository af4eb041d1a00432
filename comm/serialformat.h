// The line settings that CSerialPort applies, as plain functions on a termios record,
// so that they can be checked without a device.
#pragma once

#include <termios.h>

#include <cstdint>

// The termios speed code of a baud rate; B0 when the platform has none for it (B0
// itself would hang the line up, so it is never a valid result).
speed_t SpeedForBaud(int baud);

// Writes speed and character format into `t` and makes the line raw: no echo, no line
// editing, no signal characters, no CR/LF translation on input or output, no software
// or hardware flow control, parity neither checked nor stripped (bytes arrive as they
// came), modem status ignored (CLOCAL), receiver on; a read wants one byte and no
// inter-byte time (VMIN 1, VTIME 0), so that on the non-blocking descriptor an empty
// line reads as "try again" while only a device that has gone reads as end of file.
// Every other field keeps its value.
// parity: 0 none, 1 odd, 2 even, 3 mark, 4 space. dataBits: 5 to 8. stopBits: 0 one,
// 2 two; 1 (one and a half) has no termios equivalent.
// Returns false, leaving `t` untouched, when any code has no termios equivalent.
bool MakeSerialFormat(termios& t, int baud, uint8_t parity, int dataBits, int stopBits);

// True when `got`, read back from a device after `wanted` was applied, holds the speed,
// character format and raw discipline of `wanted`; a driver that cannot do a setting
// reports another one instead of failing. A pseudo-terminal has no line to frame and always reports
// 8 data bits without parity: pass bFramedLine false to pass over those two.
bool SerialFormatHeld(const termios& wanted, const termios& got, bool bFramedLine);
