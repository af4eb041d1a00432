/*
 * Finds checksummed frames in a growing buffer; Feed appends, and Next is called until it returns
 * false.
 */
#include "sim/framereader.h"

#include <algorithm>
#include <cstring>

void CFrameReader::Feed(const uint8_t* bytes, size_t n) {
    m_buf.insert(m_buf.end(), bytes, bytes + n);
}

bool CFrameReader::Next(KearfottMsg& msg) {
    size_t pos = 0;
    bool bFound = false;
    while (!bFound) {
        const auto sync = std::find(m_buf.begin() + pos, m_buf.end(), kKearfottSync);
        m_skipped += sync - (m_buf.begin() + pos);
        pos = sync - m_buf.begin();
        if (m_buf.size() - pos < 3)
            break;
        const size_t n = m_buf[pos + 2];
        // Sync, id, count and checksum surround the n data bytes: with n = 10, 14 bytes are
        // needed. An incomplete frame stays at the front for the next Feed.
        if (m_buf.size() - pos < n + 4)
            break;
        msg.id = m_buf[pos + 1];
        msg.byteCnt = static_cast<uint8_t>(n);
        std::memcpy(msg.data, &m_buf[pos + 3], n);
        msg.checksum = m_buf[pos + 3 + n];
        if (msg.checksum == KearfottChecksum(msg)) {
            bFound = true;
            pos += n + 4;
        } else {
            ++m_badFrames;
            ++pos;
        }
    }
    m_buf.erase(m_buf.begin(), m_buf.begin() + pos);
    return bFound;
}
