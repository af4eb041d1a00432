// CFrameReader: cuts navigator frames out of the bytes the console writes on the line.
//
// Unlike the console's reader it keeps partial frames between calls, as a device with
// its own buffer does, so a frame split over several reads is still whole. Bytes before
// a sync byte are counted as skipped. A frame with a wrong checksum is counted and its
// sync byte dropped, and the hunt resumes on the next byte, so a 0xAA inside a bad
// frame cannot hide a good frame behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "nav/kearfottmsg.h"

class CFrameReader {
public:
    void Feed(const uint8_t* bytes, size_t n);
    // Takes the next whole frame with a correct checksum; false when none is buffered.
    bool Next(KearfottMsg& msg);

    long long SkippedBytes() const { return m_skipped; }
    long long BadFrames() const { return m_badFrames; }

private:
    std::vector<uint8_t> m_buf;
    long long m_skipped = 0;
    long long m_badFrames = 0;
};
