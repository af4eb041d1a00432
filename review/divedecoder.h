// CDiveDecoder: a raw log's frames as the dive's records: each navigation message (ID 1)
// decoded with its run and stretch (CRunSplitter), each DVL record (ID 21) with the run
// it came in, and the navigator's texts (ID 7). The decoding is the console's own
// (nav/navpayload.h, nav/dvlpayload.h, nav/kearfotttext.h).
//
// A log is outside input: a navigation or DVL frame whose payload is not the length of
// its layout is refused, counted in the log's tally, and never decoded; frames of other
// IDs are only counted. Logs given one after another share one decoder, so a run goes
// on from one log into the next when its messages do.
//
// The consumer is any object with
//   void OnNav(const NavRecord& rec);
//   void OnDvl(const DvlRecord& rec);
//   void OnText(const char* text);   the text of an ID 7 message, its terminator dropped
#pragma once

#include <cstdint>

#include "nav/dvlpayload.h"
#include "nav/kearfottmsg.h"
#include "nav/kearfotttext.h"
#include "nav/navpayload.h"
#include "review/logtally.h"
#include "review/runsplitter.h"

// The counts of a navigation message; ScaleNav(raw) gives the values as the console
// holds them, for the consumers that need them.
struct NavRecord {
    NavStep step;
    RawNav raw;
};

struct DvlRecord {
    uint64_t run;           // the run of the navigation message before it; 0 before the first
    int64_t navTimeCounts;  // that message's time (NavStep::timeCounts); 0 before the first
    DvlData dvl;
};

class CDiveDecoder {
public:
    template <class TConsumer>
    void Frame(const KearfottMsg& msg, LogTally& tally, TConsumer& consumer) {
        switch (msg.id) {
            case kNavMsgId: {
                if (msg.byteCnt != kNavPayloadSize) {
                    ++tally.navWrongLength;
                    return;
                }
                NavRecord rec;
                DecodeNavCounts(msg.data, msg.byteCnt, rec.raw);
                rec.step = m_runs.Next(rec.raw.cntr, rec.raw.time);
                m_run = rec.step.run;
                m_navTimeCounts = rec.step.timeCounts;
                consumer.OnNav(rec);
                return;
            }
            case kDvlMsgId: {
                if (msg.byteCnt != kDvlPayloadSize) {
                    ++tally.dvlWrongLength;
                    return;
                }
                DvlRecord rec{m_run, m_navTimeCounts, {}};
                DecodeDvlPayload(msg.data, msg.byteCnt, rec.dvl);
                consumer.OnDvl(rec);
                return;
            }
            case kTextMsg7Id: {
                char text[kKearfottTextSize];
                KeepKearfottText(msg, false, text);
                consumer.OnText(text);
                return;
            }
            default:
                return;
        }
    }

private:
    CRunSplitter m_runs;
    uint64_t m_run = 0;
    int64_t m_navTimeCounts = 0;
};

// Feeds a CLogReader's frames, damage and cut frame into a log's tally and, through the
// decoder, into a consumer.
template <class TConsumer>
class CDiveSink {
public:
    CDiveSink(LogTally& tally, CDiveDecoder& decoder, TConsumer& consumer)
        : m_tally(tally), m_decoder(decoder), m_consumer(consumer) {}

    void OnFrame(const KearfottMsg& msg, uint64_t, size_t) {
        m_tally.AddFrame(msg.id);
        m_decoder.Frame(msg, m_tally, m_consumer);
    }
    void OnDamage(uint64_t offset, uint64_t length) { m_tally.AddDamage(offset, length); }
    void OnCutFrame(uint64_t offset, size_t have, size_t need) {
        m_tally.cut = CutFrame{offset, have, need};
    }

private:
    LogTally& m_tally;
    CDiveDecoder& m_decoder;
    TConsumer& m_consumer;
};
