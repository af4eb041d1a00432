// Little-endian field access for every binary format the console reads or writes
// (navigator frames, sonar records, the lidar message). The wire order is fixed
// whatever the host's order, so values are assembled byte by byte; floats travel
// as their IEEE 754 bit patterns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutLe64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutLeF32(uint8_t* p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutLe32(p, bits);
}
inline void PutLeF64(uint8_t* p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    PutLe64(p, bits);
}

inline uint16_t GetLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t GetLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t GetLe64(const uint8_t* p) {
    return static_cast<uint64_t>(GetLe32(p)) | (static_cast<uint64_t>(GetLe32(p + 4)) << 32);
}
inline float GetLeF32(const uint8_t* p) {
    uint32_t bits = GetLe32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
inline double GetLeF64(const uint8_t* p) {
    uint64_t bits = GetLe64(p);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// Appends fields one after the other into a caller's buffer, packed without padding.
// The caller sizes the buffer for the layout it writes. A write that would pass the end
// is dropped whole and Overflowed() reports it, so a wrong layout shows up in tests
// instead of corrupting memory.
class CLeWriter {
public:
    CLeWriter(uint8_t* buf, size_t size) : m_pBuf(buf), m_size(size) {}

    CLeWriter& U8(uint8_t v) { return Put(&v, 1); }
    CLeWriter& U16(uint16_t v) {
        uint8_t b[2];
        PutLe16(b, v);
        return Put(b, 2);
    }
    CLeWriter& U32(uint32_t v) {
        uint8_t b[4];
        PutLe32(b, v);
        return Put(b, 4);
    }
    CLeWriter& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    CLeWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    CLeWriter& F32(float v) {
        uint8_t b[4];
        PutLeF32(b, v);
        return Put(b, 4);
    }
    CLeWriter& F64(double v) {
        uint8_t b[8];
        PutLeF64(b, v);
        return Put(b, 8);
    }
    CLeWriter& Bytes(const void* p, size_t n) { return Put(p, n); }

    size_t Size() const { return m_pos; }
    bool Overflowed() const { return m_bOverflow; }

private:
    CLeWriter& Put(const void* p, size_t n) {
        if (n > m_size - m_pos) {
            m_bOverflow = true;
            return *this;
        }
        std::memcpy(m_pBuf + m_pos, p, n);
        m_pos += n;
        return *this;
    }

    uint8_t* m_pBuf;
    size_t m_size;
    size_t m_pos = 0;
    bool m_bOverflow = false;
};
