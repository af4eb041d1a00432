// Any bytes as a raw log, read by tarvel-log's reader in pieces: no undefined behaviour;
// every byte is in exactly one frame, stretch of damage or cut frame, in order; the
// frames, damage and cut frame do not depend on where the log was cut; and the records
// go through the run rule, the summary and the CSV rows.
//
// The first input byte seeds the chunk sizes (fuzz/chunks.h) and picks the summary's
// date; the rest is the log.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/chunks.h"
#include "review/csvwriter.h"
#include "review/divedecoder.h"
#include "review/logreader.h"
#include "review/summary.h"

namespace {

// A digest of every event in order, and the check that they tile the log.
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
    uint64_t End() const { return m_end; }
    bool operator==(const CTiling& other) const {
        return m_digest == other.m_digest && m_end == other.m_end;
    }

private:
    void Place(uint64_t offset, uint64_t length, unsigned kind) {
        if (offset != m_end)
            std::abort();
        m_end = offset + length;
        for (uint64_t v : {offset, length, static_cast<uint64_t>(kind)})
            m_digest = (m_digest ^ v) * 1099511628211ull;
    }
    uint64_t m_digest = 14695981039346656037ull;
    uint64_t m_end = 0;
};

// The summary and the CSV rows of every record, the rows' text dropped as it comes.
class CConsumer {
public:
    explicit CConsumer(std::optional<int64_t> date) : m_clock(date) {}
    void OnNav(const NavRecord& rec) {
        m_summary.OnNav(rec);
        m_row.clear();
        AppendNavCsvRow(m_row, rec, m_clock);
    }
    void OnDvl(const DvlRecord& rec) {
        m_summary.OnDvl(rec);
        m_row.clear();
        AppendDvlCsvRow(m_row, rec, m_clock);
    }
    void OnText(const char* text) { m_summary.OnText(text); }
    CSummary& Summary() { return m_summary; }

private:
    CNavClock m_clock;
    CSummary m_summary;
    std::string m_row;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t seed = data[0];
    ++data;
    --size;

    CLogReader whole;
    CTiling wholeOut;
    whole.Feed(data, size, wholeOut);
    whole.End(wholeOut);
    if (wholeOut.End() != size || whole.Position() != size)
        std::abort();

    const std::optional<int64_t> date =
        seed & 1 ? std::optional<int64_t>(20803) : std::optional<int64_t>();
    CLogReader chunked;
    CTiling chunkedOut;
    LogTally tally;
    CDiveDecoder decoder;
    CConsumer consumer(date);
    CDiveSink<CConsumer> dive(tally, decoder, consumer);
    // Both sinks see the same calls: the tiling and the dive.
    struct CBoth {
        CTiling& tiling;
        CDiveSink<CConsumer>& dive;
        void OnFrame(const KearfottMsg& msg, uint64_t offset, size_t length) {
            tiling.OnFrame(msg, offset, length);
            dive.OnFrame(msg, offset, length);
        }
        void OnDamage(uint64_t offset, uint64_t length) {
            tiling.OnDamage(offset, length);
            dive.OnDamage(offset, length);
        }
        void OnCutFrame(uint64_t offset, size_t have, size_t need) {
            tiling.OnCutFrame(offset, have, need);
            dive.OnCutFrame(offset, have, need);
        }
    } both{chunkedOut, dive};
    FeedInChunks(seed, data, size, [&](const uint8_t* p, size_t n) { chunked.Feed(p, n, both); });
    chunked.End(both);
    if (!(chunkedOut == wholeOut))
        std::abort();

    tally.bytes = chunked.Position();
    consumer.Summary().End();
    const std::string text = FormatSummary(consumer.Summary(), {tally}, date);
    if (text.empty())
        std::abort();
    return 0;
}
