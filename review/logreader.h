// CLogReader: cuts a raw log (the console's kearfottRaw.out: frames back to back, each
// 0xAA, ID, N, payload, checksum) into its frames, and accounts for every byte: each
// byte is in a frame with a good checksum, in damage (bytes that make no such frame),
// or in a frame cut at the end of the log.
//
// The frames are found by the console's own framer (nav/kearfottframer.h), so the log
// reads as the console read its line: a false sync byte costs only itself. The reader
// feeds the framer so that each frame is judged exactly when its last byte has been
// given, which places every frame, and so every stretch of damage between frames, at
// its byte offset in the log.
//
// At the end of the log a frame begun but not complete is a cut frame, unless frames
// with good checksums follow its sync byte (a sync byte of damage that claimed a length
// running past the end): those frames are read, and its bytes count as damage.
//
// The sink is any object with
//   void OnFrame(const KearfottMsg& msg, uint64_t offset, size_t length);
//   void OnDamage(uint64_t offset, uint64_t length);    bytes that make no frame; each
//                                                       stretch once, in log order, before
//                                                       the frame behind it
//   void OnCutFrame(uint64_t offset, size_t have, size_t need);  at End only: the frame's
//                                                       bytes that came, and the whole
//                                                       frame's length (0 when its byte
//                                                       count did not come)
// Memory is bounded: one frame begun and the log's last frame's worth of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "nav/kearfottframer.h"

class CLogReader {
public:
    // Gives the next n bytes of the log.
    template <class TSink>
    void Feed(const uint8_t* p, size_t n, TSink& sink) {
        if (n == 0)
            return;
        KeepTail(p, n);
        FeedExact(p, n, sink);
    }

    // The log has ended: reports what it left unfinished. The reader is then spent.
    template <class TSink>
    void End(TSink& sink) {
        const uint64_t end = m_pos;
        CQuiet quiet;
        for (;;) {
            const size_t pending = m_framer.Pending();
            if (pending == 0) {
                Damage(end, sink);
                return;
            }
            uint8_t rest[kKearfottMaxFrame];
            CopyTail(pending, rest);
            m_framer.Abandon(quiet);
            const uint64_t framesBefore = m_frames;
            // Frames behind the sync byte mean it was damage, not a frame's start.
            m_pos = end - pending + 1;
            FeedExact(rest + 1, pending - 1, sink);
            if (m_frames == framesBefore) {
                m_framer.Abandon(quiet);
                const uint64_t start = end - pending;
                Damage(start, sink);
                const size_t need = pending >= 3 ? rest[2] + 4u : 0u;
                sink.OnCutFrame(start, pending, need);
                m_prevEnd = end;
                return;
            }
        }
    }

    // Bytes given so far.
    uint64_t Position() const { return m_pos; }
    uint64_t Frames() const { return m_frames; }
    // False frames the framer refused for their checksum; their bytes are in the damage.
    uint64_t BadChecksums() const { return m_badChecksums; }

private:
    struct CQuiet {
        void OnCutFrame(int, int) {}
    };

    // Passes the framer's calls on with the frame's place in the log. When the framer
    // judges, it has taken every byte given, and its buffer holds the last Pending()
    // bytes of the log so far with the frame at its front.
    template <class TSink>
    struct CPlacer {
        CLogReader& reader;
        TSink& sink;
        uint64_t end;  // offset just past the bytes given to the framer
        void OnFrame(const KearfottMsg& msg, const uint8_t*, size_t length) {
            const uint64_t start = end - reader.m_framer.Pending();
            reader.Damage(start, sink);
            ++reader.m_frames;
            reader.m_prevEnd = start + length;
            sink.OnFrame(msg, start, length);
        }
        void OnBadChecksum(const KearfottMsg&) { ++reader.m_badChecksums; }
        void OnCutFrame(int, int) {}
    };

    // Gives the framer no more than brings it to its next judgement, so that it judges
    // only with every byte given taken.
    template <class TSink>
    void FeedExact(const uint8_t* p, size_t n, TSink& sink) {
        while (n > 0) {
            size_t take;
            if (m_framer.Pending() == 0) {
                if (*p != kKearfottSync) {
                    const void* pSync = std::memchr(p, kKearfottSync, n);
                    const size_t skip =
                        pSync != nullptr ? static_cast<const uint8_t*>(pSync) - p : n;
                    p += skip;
                    n -= skip;
                    m_pos += skip;
                    continue;
                }
                take = n >= 3 ? p[2] + 4u : n;
            } else {
                take = m_framer.BytesToJudge();
            }
            if (take > n)
                take = n;
            CPlacer<TSink> placer{*this, sink, m_pos + take};
            m_framer.Feed(p, take, placer);
            p += take;
            n -= take;
            m_pos += take;
        }
    }

    // The bytes from the end of the last frame up to `start` are damage.
    template <class TSink>
    void Damage(uint64_t start, TSink& sink) {
        if (start > m_prevEnd) {
            sink.OnDamage(m_prevEnd, start - m_prevEnd);
            m_prevEnd = start;
        }
    }

    // Keeps the last kKearfottMaxFrame bytes given, in a ring: at the end, the frame begun.
    void KeepTail(const uint8_t* p, size_t n) {
        if (n >= kKearfottMaxFrame) {
            std::memcpy(m_tail, p + n - kKearfottMaxFrame, kKearfottMaxFrame);
            m_tailNext = 0;
            return;
        }
        const size_t first =
            n < kKearfottMaxFrame - m_tailNext ? n : kKearfottMaxFrame - m_tailNext;
        std::memcpy(m_tail + m_tailNext, p, first);
        std::memcpy(m_tail, p + first, n - first);
        m_tailNext = (m_tailNext + n) % kKearfottMaxFrame;
    }

    // The last n (at most kKearfottMaxFrame) bytes given, into `out`.
    void CopyTail(size_t n, uint8_t* out) const {
        const size_t start = (m_tailNext + kKearfottMaxFrame - n) % kKearfottMaxFrame;
        const size_t first = n < kKearfottMaxFrame - start ? n : kKearfottMaxFrame - start;
        std::memcpy(out, m_tail + start, first);
        std::memcpy(out + first, m_tail, n - first);
    }

    CKearfottFramer m_framer;
    uint64_t m_pos = 0;      // offset of the next byte
    uint64_t m_prevEnd = 0;  // offset just past the last frame or damage reported
    uint64_t m_frames = 0;
    uint64_t m_badChecksums = 0;
    uint8_t m_tail[kKearfottMaxFrame];
    size_t m_tailNext = 0;  // where the next byte given goes in m_tail
};
