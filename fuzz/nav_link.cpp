// Arbitrary byte streams from the navigator through the link itself, as the console runs
// it: the link's own reads (at most CKearfottLink::kPollBytes each), framer, batch, raw
// log and dispatch. A stand-in for the port hands the stream out in reads of random sizes
// (nothing, a slow line's few bytes, or anything up to a full read), then says the device
// has gone, so every input starts and ends with no frame held. The raw log writes into
// memory. No undefined behaviour (a batch overrun is one), and however the reads cut the
// stream:
//   - the raw log holds exactly the frames a framer run on the whole stream accepts, in
//     order, and the link counts them and the bad checksums the same;
//   - each call logs its frames before it dispatches any of them, and dispatches them in
//     order of arrival, each one as it came;
//   - each call returns the bytes it read, and -1 once the device has gone;
//   - the link's texts stay terminated.
//
// Input: the first byte seeds the read sizes; the rest is the stream. One input in
// kLongOneIn is stretched: its stream is what follows the second byte, with its last bytes
// (as many as the second byte says: at least 1, at most all) repeated until the stream is
// kLongStream long. Those streams fill whole reads, with as many frames as a line can put into them
// and a frame held over from one read to the next (a false frame hiding short frames, then
// short frames to the end, as the stored corpus holds). A hash of the input's bytes picks
// them, not a byte the fuzzer could learn to set, so they stay rare and the target fast:
// a long stream costs as much as a few hundred short ones.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "fuzz/navfuzzlink.h"
#include "nav/kearfottframer.h"
#include "nav/kearfottlink.h"

namespace {

constexpr size_t kLongOneIn = 1024;
// Room for the longest frame held over and a full read behind it.
constexpr size_t kLongStream = CKearfottLink::kPollBytes + 2 * kKearfottMaxFrame;

// Bytes written one after another into a buffer made big enough beforehand: a stream's
// frames never hold more bytes than the stream, and a writer that tries is caught.
class CSink {
public:
    // Empties the sink and makes room for `capacity` bytes.
    void Start(size_t capacity) {
        if (m_bytes.size() < capacity)
            m_bytes.resize(capacity);
        m_capacity = capacity;
        m_size = 0;
    }
    void Add(const uint8_t* p, size_t n) {
        if (n > m_capacity - m_size)
            std::abort();
        std::memcpy(m_bytes.data() + m_size, p, n);
        m_size += n;
    }
    const uint8_t* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_size; }
    bool operator==(const CSink& other) const {
        return m_size == other.m_size &&
               (m_size == 0 || std::memcmp(Data(), other.Data(), m_size) == 0);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_capacity = 0;
    size_t m_size = 0;
};

// The frames a framer accepts from the whole stream at once, back to back, and where
// each one ends.
class CReference {
public:
    void Start(size_t streamSize) {
        m_frames.Start(streamSize);
        if (m_ends.size() < streamSize / kKearfottMinFrame)
            m_ends.resize(streamSize / kKearfottMinFrame);
        m_count = 0;
        m_badChecksums = 0;
    }
    void OnFrame(const KearfottMsg&, const uint8_t* frame, size_t length) {
        m_frames.Add(frame, length);
        if (m_count == m_ends.size())
            std::abort();
        m_ends[m_count++] = m_frames.Size();
    }
    void OnBadChecksum(const KearfottMsg&) { ++m_badChecksums; }
    void OnCutFrame(int, int) {}

    CSink m_frames;
    std::vector<size_t> m_ends;  // the first m_count hold frames
    size_t m_count = 0;
    int64_t m_badChecksums = 0;
};

// The stand-in for the port: the input's stream in reads of sizes from a small generator
// seeded by the input, so every run of an input is the same. An eighth of the reads find
// nothing, three eighths a slow line's 1 to 64 bytes, a quarter 1 byte to a full read, and
// a quarter a backlog's full read or nearly (up to 63 bytes short); once the stream is
// out, the device has gone.
class CFakeLine {
public:
    void Start(uint8_t seed, const uint8_t* stream, size_t size) {
        m_state = 0x9E3779B9u ^ seed;
        m_stream = stream;
        m_size = size;
        m_pos = 0;
        m_lastRead = 0;
    }
    int Read(uint8_t* buf, int limit) {
        if (m_pos == m_size)
            return -1;
        size_t n = NextSize(static_cast<size_t>(limit));
        if (n > m_size - m_pos)
            n = m_size - m_pos;
        std::memcpy(buf, m_stream + m_pos, n);
        m_pos += n;
        m_lastRead = n;
        return static_cast<int>(n);
    }
    bool AllRead() const { return m_pos == m_size; }
    size_t LastRead() const { return m_lastRead; }

private:
    size_t NextSize(size_t limit) {
        m_state = m_state * 1664525u + 1013904223u;
        const uint32_t r = m_state >> 8;
        const uint32_t kind = r & 7;
        const uint32_t rest = r >> 3;
        if (kind >= 6)
            return limit - std::min<size_t>(rest % 64, limit - 1);
        if (kind >= 4)
            return rest % limit + 1;
        return kind >= 1 ? rest % 64 + 1 : 0;
    }

    uint32_t m_state = 0;
    const uint8_t* m_stream = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    size_t m_lastRead = 0;
};

// The raw log's file: what the log writes lands here. The descriptor it was opened on is
// left untouched.
CSink s_logged;

ssize_t WriteToMemory(int, const void* bytes, size_t n) {
    s_logged.Add(static_cast<const uint8_t*>(bytes), n);
    return static_cast<ssize_t>(n);
}

// The stream of an input (see the top); points into the input when it is not stretched.
const uint8_t* MakeStream(const uint8_t* data, size_t size, size_t& streamSize) {
    static uint8_t s_long[kLongStream];
    // The library's hash: not instrumented, so it costs little beside the fuzzer's work.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size < 3 || std::hash<std::string_view>{}(bytes) % kLongOneIn != 0) {
        streamSize = size - 1;
        return data + 1;
    }
    const uint8_t* const rest = data + 2;
    const size_t restSize = std::min(size - 2, kLongStream);
    const size_t unit = std::clamp<size_t>(data[1], 1, restSize);
    std::memcpy(s_long, rest, restSize);
    for (size_t at = restSize; at < kLongStream; at += unit)
        std::memcpy(s_long + at, rest + restSize - unit, std::min(unit, kLongStream - at));
    streamSize = kLongStream;
    return s_long;
}

CKearfottLink* s_pLink;
CFakeLine s_line;
CReference s_reference;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Unknown IDs, bad checksums and cut frames are reported on standard output.
    s_pLink = MakeFuzzLink(argc, argv, "3");
    s_pLink->RawLog().SetWriteFunction(WriteToMemory);
    s_pLink->SetReadFunction([](uint8_t* buf, int limit) { return s_line.Read(buf, limit); });
    if (!s_pLink->RawLog().IsLogging())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    size_t streamSize = 0;
    const uint8_t* const stream = MakeStream(data, size, streamSize);

    s_reference.Start(streamSize);
    CKearfottFramer whole;
    whole.Feed(stream, streamSize, s_reference);
    whole.Abandon(s_reference);
    const size_t* const ends = s_reference.m_ends.data();
    const size_t frames = s_reference.m_count;

    CKearfottLink& link = *s_pLink;
    s_logged.Start(streamSize);
    const int64_t acceptedBefore = link.FramesAccepted();
    const int64_t badBefore = link.ChecksumErrors();
    s_line.Start(data[0], stream, streamSize);

    size_t dispatched = 0;
    const auto onMsg = [&](const KearfottMsg& msg) {
        // Logged before dispatched, and the frame dispatched is the next one the whole
        // stream gives.
        if (dispatched >= frames || s_logged.Size() < ends[dispatched])
            std::abort();
        const size_t begin = dispatched == 0 ? 0 : ends[dispatched - 1];
        uint8_t frame[kKearfottMaxFrame];
        const size_t length = BuildKearfottFrame(msg, frame);
        if (length != ends[dispatched] - begin ||
            std::memcmp(frame, s_reference.m_frames.Data() + begin, length) != 0)
            std::abort();
        ++dispatched;
    };
    for (;;) {
        const int got = link.Poll(ClosedFuzzPort(), onMsg);
        if (got < 0)
            break;
        if (static_cast<size_t>(got) != s_line.LastRead())
            std::abort();
    }
    if (!s_line.AllRead() || dispatched != frames || !(s_logged == s_reference.m_frames) ||
        link.FramesAccepted() - acceptedBefore != static_cast<int64_t>(frames) ||
        link.ChecksumErrors() - badBefore != s_reference.m_badChecksums ||
        link.RawLog().FramesLost() != 0)
        std::abort();
    CheckLinkTexts(link);
    return 0;
}
