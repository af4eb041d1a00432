// Arbitrary navigator messages, their checksums fixed up so that every input is accepted,
// through the framer, the dispatch, the decoders and the text handlers; then the display
// texts of what was decoded and of arbitrary records (NaNs, infinities, huge values), and
// the operational input message from arbitrary doubles. No undefined behaviour, every
// text terminated, the operational input payload exactly its size.
//
// Input: message ID, then the payload (at most 255 bytes; its length is the byte count).
// The same bytes, read as records and doubles, feed the display and the aiding values.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/navfuzzlink.h"
#include "nav/dvlpayload.h"
#include "nav/kearfottframer.h"
#include "nav/kearfottlink.h"
#include "nav/navdisplay.h"
#include "nav/navpayload.h"
#include "nav/opinput.h"

namespace {

// Takes the one frame the framer must accept.
class COneFrame {
public:
    void OnFrame(const KearfottMsg& msg, const uint8_t*, size_t) {
        m_msg = msg;
        ++m_frames;
    }
    void OnBadChecksum(const KearfottMsg&) { std::abort(); }
    void OnCutFrame(int, int) { std::abort(); }
    KearfottMsg m_msg{};
    int m_frames = 0;
};

void CheckDisplay(const NavData& nav, const DvlData& dvl) {
    NavDisplayItem items[kNavDisplayItems];
    if (BuildNavDisplay(nav, dvl, items) != kNavDisplayItems)
        std::abort();
    for (const NavDisplayItem& item : items) CheckTerminated(item.text, sizeof(item.text));
}

// Copies the next bytes of the input into `out`; missing bytes are 0.
class CTake {
public:
    CTake(const uint8_t* p, size_t n) : m_p(p), m_size(n) {}
    template <class T>
    T Next() {
        T out;
        uint8_t bytes[sizeof(T)] = {};
        const size_t n = std::min(sizeof(T), m_size - m_pos);
        std::memcpy(bytes, m_p + m_pos, n);
        m_pos += n;
        std::memcpy(&out, bytes, sizeof(T));
        return out;
    }

private:
    const uint8_t* m_p;
    size_t m_size;
    size_t m_pos = 0;
};

CKearfottLink* s_pLink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Unknown IDs are reported on standard output: that descriptor is closed to the fuzzer.
    s_pLink = MakeFuzzLink(argc, argv, "1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    KearfottMsg msg{};
    msg.id = data[0];
    msg.byteCnt = static_cast<uint8_t>(std::min<size_t>(size - 1, 255));
    std::memcpy(msg.data, data + 1, msg.byteCnt);
    msg.checksum = KearfottChecksum(msg);

    uint8_t frame[kKearfottMaxFrame];
    CKearfottFramer framer;
    COneFrame one;
    framer.Feed(frame, BuildKearfottFrame(msg, frame), one);
    if (one.m_frames != 1)
        std::abort();
    s_pLink->HandleMsg(one.m_msg);
    CheckLinkTexts(*s_pLink);
    // Only navigation and DVL messages change what the display shows.
    if (one.m_msg.id == kNavMsgId || one.m_msg.id == kDvlMsgId)
        CheckDisplay(s_pLink->m_nav, s_pLink->m_dvl);

    // Arbitrary records (NaNs, infinities, 300-digit doubles) through the display texts:
    // formatting the huge ones costs far more than everything else here, so one input in
    // sixteen takes this path, chosen by its message ID.
    if (data[0] % 16 == 0) {
        CTake take(data, size);
        const NavData nav = take.Next<NavData>();
        const DvlData dvl = take.Next<DvlData>();
        CheckDisplay(nav, dvl);
    }

    CTake in(data, size);
    const uint8_t flags = in.Next<uint8_t>();
    const double lat = in.Next<double>();
    const double lon = in.Next<double>();
    const double depth = in.Next<double>();
    const double salinity = in.Next<double>();
    const OpInput op = MakeOpInput(s_pLink->m_opInput, flags & 1, lat, lon, flags & 2, depth,
                                   flags & 4, salinity, flags & 8, flags & 16, flags & 32);
    uint8_t payload[kOpInputPayloadSize + 1];
    if (PackOpInputPayload(op, payload) != kOpInputPayloadSize)
        std::abort();
    return 0;
}
