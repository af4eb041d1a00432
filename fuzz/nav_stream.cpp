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
#include <vector>

#include "fuzz/chunks.h"
#include "fuzz/navfuzzlink.h"
#include "nav/kearfottframer.h"
#include "nav/kearfottlink.h"

namespace {

// Every accepted frame's bytes back to back, and the bad checksums seen; accepted frames
// are dispatched into the link.
class CCollector {
public:
    explicit CCollector(CKearfottLink* pLink) : m_pLink(pLink) {}
    void OnFrame(const KearfottMsg& msg, const uint8_t* frame, size_t length) {
        if (length != msg.byteCnt + 4u || frame[0] != kKearfottSync ||
            frame[length - 1] != KearfottChecksum(msg))
            std::abort();
        m_frames.insert(m_frames.end(), frame, frame + length);
        if (m_pLink != nullptr)
            m_pLink->HandleMsg(msg);
    }
    void OnBadChecksum(const KearfottMsg&) { ++m_badChecksums; }
    void OnCutFrame(int got, int expected) {
        if (got < 0 || got >= expected)
            std::abort();
    }
    std::vector<uint8_t> m_frames;
    int m_badChecksums = 0;

private:
    CKearfottLink* m_pLink;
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

    if (wholeOut.m_frames != chunkedOut.m_frames ||
        wholeOut.m_badChecksums != chunkedOut.m_badChecksums)
        std::abort();
    CheckLinkTexts(*s_pLink);
    return 0;
}
