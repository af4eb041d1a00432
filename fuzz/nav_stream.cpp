// Arbitrary byte streams from the navigator, arriving in pieces, through the framer, the
// checksum and the dispatch: no undefined behaviour, every frame the framer accepts is
// whole with a correct checksum, the frames do not depend on how the stream was cut, and
// the link's texts stay terminated.
//
// The stream comes from memory, not from a pseudo-terminal: the framer is the one the
// link feeds from its port, and memory makes every run of an input the same, which a
// terminal's asynchronous delivery does not. The first input byte seeds the chunk sizes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/chunks.h"
#include "fuzz/navfuzzlink.h"
#include "nav/kearfottframer.h"
#include "nav/kearfottlink.h"

namespace {

// A digest of every accepted frame's bytes, in order, and the bad checksums seen; accepted
// frames are dispatched into the link. Two passes that accept the same frames in the same
// order give the same digest (FNV-1a over the bytes and each frame's end).
class CCollector {
public:
    explicit CCollector(CKearfottLink* pLink) : m_pLink(pLink) {}
    void OnFrame(const KearfottMsg& msg, const uint8_t* frame, size_t length) {
        if (length != msg.byteCnt + 4u || frame[0] != kKearfottSync ||
            frame[length - 1] != KearfottChecksum(msg))
            std::abort();
        for (size_t i = 0; i < length; ++i) Mix(frame[i]);
        Mix(0x100);
        ++m_frames;
        if (m_pLink != nullptr)
            m_pLink->HandleMsg(msg);
    }
    void OnBadChecksum(const KearfottMsg&) { ++m_badChecksums; }
    void OnCutFrame(int got, int expected) {
        if (got < 0 || got >= expected)
            std::abort();
    }
    bool operator==(const CCollector& other) const {
        return m_digest == other.m_digest && m_frames == other.m_frames &&
               m_badChecksums == other.m_badChecksums;
    }

private:
    void Mix(unsigned value) { m_digest = (m_digest ^ value) * 1099511628211ull; }

    CKearfottLink* m_pLink;
    uint64_t m_digest = 14695981039346656037ull;
    int m_frames = 0;
    int m_badChecksums = 0;
};

CKearfottLink* s_pLink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The link's diagnostics would drown the fuzzer's own report.
    s_pLink = MakeFuzzLink(argc, argv, "3");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    CKearfottFramer whole;
    CCollector wholeOut(nullptr);
    whole.Feed(data + 1, size - 1, wholeOut);
    whole.Abandon(wholeOut);

    CKearfottFramer chunked;
    CCollector chunkedOut(s_pLink);
    FeedInChunks(data[0], data + 1, size - 1,
                 [&](const uint8_t* p, size_t n) { chunked.Feed(p, n, chunkedOut); });
    chunked.Abandon(chunkedOut);

    if (!(wholeOut == chunkedOut))
        std::abort();
    CheckLinkTexts(*s_pLink);
    return 0;
}
