// Arbitrary byte streams from the navigator, arriving in pieces, through the frame hunt,
// the read, the checksum and the dispatch: no undefined behaviour, every poll ends, and
// the link's texts stay terminated.
//
// The stream comes from memory, not from a pseudo-terminal: the reader is the one the
// link uses (ReadKearfottFrame over anything with CSerialPort's Read), and memory makes
// every run of an input the same, which a terminal's asynchronous delivery does not.
// The first input byte sets how many bytes arrive per tick (1 to 256), so frames are
// cut at every place across ticks.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/navfuzzlink.h"
#include "nav/kearfottlink.h"
#include "nav/kearfottread.h"
#include "nav/navpayload.h"

namespace {

// The driver's input queue: bytes up to m_end have arrived, bytes from m_pos are unread.
class CArrivals {
public:
    CArrivals(const uint8_t* p, size_t n) : m_p(p), m_size(n) {}
    void Arrive(size_t n) { m_end = std::min(m_size, m_end + n); }
    bool AllArrived() const { return m_end == m_size; }
    int BytesWaiting() const { return static_cast<int>(m_end - m_pos); }
    int Read(void* buf, int limit) {
        const size_t n = std::min(static_cast<size_t>(limit), m_end - m_pos);
        std::memcpy(buf, m_p + m_pos, n);
        m_pos += n;
        return static_cast<int>(n);
    }

private:
    const uint8_t* m_p;
    size_t m_size;
    size_t m_end = 0;
    size_t m_pos = 0;
};

// The loop of CKearfottLink::Poll over the arrivals (without the raw log).
int PollArrivals(CArrivals& src, CKearfottLink& link) {
    KearfottMsg msg;
    while (src.BytesWaiting() > 0) {
        if (!ReadKearfottFrame(src, msg))
            continue;
        link.HandleMsg(msg);
        if (msg.id == kNavMsgId)
            return 1;
    }
    return 0;
}

CKearfottLink* s_pLink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The link's diagnostics (standard output, and perror on standard error) would drown
    // the fuzzer's own report: both descriptors are closed to it.
    s_pLink = MakeFuzzLink(argc, argv, "3");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t perTick = data[0] + 1u;
    CArrivals src(data + 1, size - 1);
    // One poll per tick, as the console runs it; what is left when all has arrived is
    // polled out on the ticks after.
    do {
        src.Arrive(perTick);
        PollArrivals(src, *s_pLink);
    } while (!src.AllArrived());
    while (src.BytesWaiting() > 0) PollArrivals(src, *s_pLink);

    CheckLinkTexts(*s_pLink);
    return 0;
}
