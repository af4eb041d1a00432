/*
 * Bytes gather in one buffer across calls and are searched from its front, so a caller feeds what
 * arrived and then calls Next until it returns false.
 */
#include "sim/lidarreader.h"

void CLidarReader::Feed(const uint8_t* bytes, size_t n) {
    m_buf.insert(m_buf.end(), bytes, bytes + n);
}

bool CLidarReader::Next(LidarMsg& msg) {
    size_t pos = 0;
    bool bFound = false;
    while (!bFound && m_buf.size() - pos >= kLidarMsgBytes) {
        if (DecodeLidarMsg(&m_buf[pos], msg)) {
            bFound = true;
            pos += kLidarMsgBytes;
        } else {
            ++m_skipped;
            ++pos;
        }
    }
    // Skipped bytes go even when no message was found; up to 26 trailing bytes stay for the next
    // Feed.
    m_buf.erase(m_buf.begin(), m_buf.begin() + pos);
    return bFound;
}
