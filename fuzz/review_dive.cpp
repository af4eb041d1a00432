// Any bytes as a raw log, read by tarvel-log's reader in pieces (the reader's own checks
// are fuzz_review_log's), through the decoders, the run rule, the summary and the CSV
// rows: no undefined behaviour, the calls still tile the log, the runs are numbered up
// and the navigator's time never goes back within one.
//
// The first input byte seeds the chunk sizes (fuzz/chunks.h) and picks the date of the
// times (bit 0); the rest is the log. The summary is written out, and the first records
// of each kind as CSV rows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/chunks.h"
#include "fuzz/reviewtiling.h"
#include "review/csvwriter.h"
#include "review/divedecoder.h"
#include "review/logreader.h"
#include "review/summary.h"

namespace {

// The summary of every record and the CSV rows of the first kRows of each kind, the
// rows' text dropped as it comes.
class CConsumer {
public:
    static constexpr int kRows = 4;

    explicit CConsumer(std::optional<int64_t> date) : m_clock(date) {}
    void OnNav(const NavRecord& rec) {
        if (rec.step.run < m_run || (rec.step.run == m_run && rec.step.timeCounts < m_time) ||
            rec.step.bNewRun != (rec.step.run != m_run))
            std::abort();
        m_run = rec.step.run;
        m_time = rec.step.timeCounts;
        m_summary.OnNav(rec);
        if (m_navRows++ < kRows) {
            m_row.clear();
            AppendNavCsvRow(m_row, rec, m_clock);
        }
    }
    void OnDvl(const DvlRecord& rec) {
        m_summary.OnDvl(rec);
        if (m_dvlRows++ < kRows) {
            m_row.clear();
            AppendDvlCsvRow(m_row, rec, m_clock);
        }
    }
    void OnText(const char* text) { m_summary.OnText(text); }
    CSummary& Summary() { return m_summary; }

private:
    CNavClock m_clock;
    CSummary m_summary;
    std::string m_row;
    int m_navRows = 0;
    int m_dvlRows = 0;
    uint64_t m_run = 0;
    int64_t m_time = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t seed = data[0];
    ++data;
    --size;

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
    if (chunkedOut.End() != size)
        std::abort();

    tally.bytes = chunked.Position();
    consumer.Summary().End();
    if (FormatSummary(consumer.Summary(), {tally}, date).empty())
        std::abort();
    return 0;
}
