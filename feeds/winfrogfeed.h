// The Winfrog position feed: one sentence per poll from its serial line (9600 baud).
#pragma once

class CSerialPort;

// How long a sentence that has begun may take to complete: the longest sentence, 255 bytes,
// takes about 266 ms at 9600 baud.
constexpr int kWinfrogWaitMs = 300;

// Reads one sentence from the port. A complete sentence (from its '$' through its line feed,
// terminated; with a second sentence behind it when one read brought both) is copied into
// `line`, and its position, when all sixteen fields were read, into lat and lon, with
// bFixValid set from bLatLonValidChecked. Returns that flag after a position was read, else 0.
// When no complete sentence arrived (nothing queued, the line did not end within waitMs of
// its '$', or it reached 256 bytes) nothing changes, `line` included, so `line` always holds
// terminated text once it has been set. Waits only once a '$' has arrived.
int ReadWinfrogFeed(CSerialPort& port, char line[256], bool bLatLonValidChecked, double& lat,
                    double& lon, int& bFixValid, int waitMs = kWinfrogWaitMs);
