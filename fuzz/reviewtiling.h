// What the tarvel-log fuzz targets check of the reader's calls: they tile the log, each
// frame whole with a good checksum, each cut frame shorter than the frame it began;
// and a digest of them in order, to compare two readings of the same log.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "nav/kearfottmsg.h"

class CTiling {
public:
    void OnFrame(const KearfottMsg& msg, uint64_t offset, size_t length) {
        if (length != msg.byteCnt + 4u || msg.checksum != KearfottChecksum(msg))
            std::abort();
        Place(offset, length, 1);
    }
    void OnDamage(uint64_t offset, uint64_t length) {
        if (length == 0)
            std::abort();
        Place(offset, length, 2);
    }
    void OnCutFrame(uint64_t offset, size_t have, size_t need) {
        if (have == 0 || have > kKearfottMaxFrame || (need != 0 && have >= need))
            std::abort();
        Place(offset, have, 3);
    }
    // Offset just past the last byte placed.
    uint64_t End() const { return m_end; }
    bool operator==(const CTiling& other) const {
        return m_digest == other.m_digest && m_end == other.m_end;
    }

private:
    void Place(uint64_t offset, uint64_t length, unsigned kind) {
        if (offset != m_end)
            std::abort();
        m_end = offset + length;
        Mix(offset);
        Mix(length);
        Mix(kind);
    }
    void Mix(uint64_t value) { m_digest = (m_digest ^ value) * 1099511628211ull; }

    uint64_t m_digest = 14695981039346656037ull;
    uint64_t m_end = 0;
};
