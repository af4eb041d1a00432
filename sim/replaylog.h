// Recorded navigator logs for replay: the console's raw log is a plain concatenation of
// the frames it accepted (0xAA, ID, N, payload, checksum), without time stamps. The pace
// comes from the navigation messages' own time field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ReplayFrame {
    std::vector<uint8_t> bytes;  // the whole frame
    double at;                   // seconds after the first frame
};

// Cuts `log` into frames. Each navigation frame (ID 1) is due at its time field's
// distance from the previous navigation frame's; a step that goes backwards or is longer
// than 5 s (a log that was resumed later, or the time field wrapping at 2^32 counts) is
// taken as `fallbackPeriod` instead. Other frames are due with the navigation frame
// before them (at 0 before the first). Bytes that are not a frame with a good checksum
// (the stale tail of an older, longer log) are skipped.
std::vector<ReplayFrame> SplitRecordedLog(const std::vector<uint8_t>& log, double fallbackPeriod);

// Reads the file at `path` whole. Returns false with a reason in `error`.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error);
