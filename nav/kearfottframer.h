// CKearfottFramer: cuts navigator frames out of a byte stream that arrives in pieces.
//
// Bytes are fed as they are read, in chunks of any size; a frame split over any number of
// chunks completes when its last byte comes, and nothing ever waits for bytes that have
// not arrived. The state between chunks is the frame begun so far (at most one frame,
// short of its last byte: kMaxPending bytes), so a stream of any length costs bounded
// memory. Each byte fed goes into at most one accepted frame (an accepted frame's bytes are
// dropped), so the frames one Feed of n bytes accepts hold at most kMaxPending + n bytes.
//
// Bytes before a sync byte (0xAA) are dropped without a report: a stream joined in the
// middle of a frame, or line noise, just resynchronises. A frame is judged when its byte
// count says it is complete. A bad checksum is reported, and the hunt resumes at the byte
// after the false sync byte, not behind the bytes the false frame took: a stray 0xAA of
// line noise, or one inside a payload joined mid-frame, then costs only itself, and the
// good frame it overlapped is still found. Only frames with a correct checksum reach the
// sink; every byte is looked at a bounded number of times (at most once per sync byte
// before it within one frame's length).
//
// The sink is any object with
//   void OnFrame(const KearfottMsg& msg, const uint8_t* frame, size_t length);
//       a whole frame with a correct checksum; `frame` is its bytes as they came
//       (sync, ID, count, payload, checksum), valid during the call only;
//   void OnBadChecksum(const KearfottMsg& msg);   msg as read, its checksum wrong;
//   void OnCutFrame(int got, int expected);       see Abandon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "nav/kearfottmsg.h"

class CKearfottFramer {
public:
    template <class TSink>
    void Feed(const uint8_t* p, size_t n, TSink& sink) {
        for (;;) {
            Settle(sink);
            if (n == 0)
                return;
            if (m_len == 0) {
                const void* pSync = std::memchr(p, kKearfottSync, n);
                if (pSync == nullptr)
                    return;
                n -= static_cast<const uint8_t*>(pSync) - p;
                p = static_cast<const uint8_t*>(pSync);
            }
            // Take no more than completes the header, then the frame: bytes beyond a
            // frame stay in the input, so the buffer never holds more than one frame.
            const size_t want = (m_len < kHeader ? kHeader : FrameLength()) - m_len;
            const size_t take = n < want ? n : want;
            std::memcpy(m_buf + m_len, p, take);
            m_len += take;
            p += take;
            n -= take;
        }
    }

    // Drops the frame begun so far, as when its line has gone. A frame whose header had
    // come is reported through sink.OnCutFrame with the payload and checksum bytes that
    // came and those it needed (N + 1); a lone sync byte or half a header is dropped
    // silently.
    template <class TSink>
    void Abandon(TSink& sink) {
        if (m_len >= kHeader)
            sink.OnCutFrame(static_cast<int>(m_len - kHeader), m_buf[2] + 1);
        m_len = 0;
    }

    // Bytes of the frame begun so far (0 when hunting); never more than kMaxPending
    // between Feeds.
    size_t Pending() const { return m_len; }
    static constexpr size_t kMaxPending = kKearfottMaxFrame - 1;
    // Bytes that must still come before anything can be judged: the rest of the frame
    // begun so far once its byte count is known, else what the shortest frame (sync, ID,
    // a count of 0, checksum) still lacks.
    size_t BytesToJudge() const {
        const size_t length = m_len >= kHeader ? FrameLength() : kHeader + 1;
        return length - m_len;
    }

private:
    static constexpr size_t kHeader = 3;  // sync, ID, count

    size_t FrameLength() const { return m_buf[2] + 4u; }

    // Judges every complete frame at the front of the buffer, and drops what cannot
    // start one. Afterwards the buffer is empty or holds the start of one frame, its
    // first byte a sync byte, not yet complete.
    template <class TSink>
    void Settle(TSink& sink) {
        while (m_len >= kHeader && m_len >= FrameLength()) {
            KearfottMsg msg;
            const size_t length = ReadKearfottFrame(m_buf, msg);
            if (msg.checksum == KearfottChecksum(msg)) {
                sink.OnFrame(msg, m_buf, length);
                Drop(length);
            } else {
                sink.OnBadChecksum(msg);
                Drop(1);
            }
        }
    }

    // Drops `count` bytes from the front, then any that come before the next sync byte.
    void Drop(size_t count) {
        const uint8_t* pRest = m_buf + count;
        size_t rest = m_len - count;
        const void* pSync = std::memchr(pRest, kKearfottSync, rest);
        if (pSync == nullptr) {
            m_len = 0;
            return;
        }
        rest -= static_cast<const uint8_t*>(pSync) - pRest;
        std::memmove(m_buf, pSync, rest);
        m_len = rest;
    }

    uint8_t m_buf[kKearfottMaxFrame];
    size_t m_len = 0;
};
