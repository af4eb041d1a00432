// CLidarReader: cuts the lidar unit's 27-byte messages out of its TCP byte stream.
// Messages may arrive split or merged; a byte that cannot start a message header
// (03 3D 01) is counted and dropped, and the reader resynchronises on the next header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/peerdecoders.h"

class CLidarReader {
public:
    void Feed(const uint8_t* bytes, size_t n);
    // Takes the next whole message; false when none is buffered.
    bool Next(LidarMsg& msg);
    // Forgets a partial message (the connection it came on has gone).
    void Reset() { m_buf.clear(); }

    long long SkippedBytes() const { return m_skipped; }

private:
    std::vector<uint8_t> m_buf;
    long long m_skipped = 0;
};
