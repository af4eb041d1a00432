// The navigator's status flags: the bits of a navigation message's `monitor` byte and
// their names, highest bit first. The display shows each as a flag; a reader of the
// raw log names them the same way.
#pragma once

#include <cstdint>

struct MonitorFlag {
    uint8_t mask;
    const char* name;
};

constexpr int kMonitorFlagCount = 8;
constexpr MonitorFlag kMonitorFlags[kMonitorFlagCount] = {
    {0x80, "Open > 1 min"}, {0x40, "GPS Process"},  {0x20, "GPS Reject"},    {0x10, "DVL Process"},
    {0x08, "DVL Reject"},   {0x04, "ZUPT Process"}, {0x02, "Align w/o Pos"}, {0x01, "Valid DVL"},
};
