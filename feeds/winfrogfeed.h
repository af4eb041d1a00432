// CWinfrogFeed: position sentences from the Winfrog serial line, scanned as each sentence
// completes.
#pragma once

#include <cstddef>

#include "feeds/lineassembler.h"
#include "feeds/winfrogsentence.h"

// A sentence runs from its '$' through its line feed; 255 bytes at most.
constexpr LineFormat kWinfrogSentenceFormat{'$', kWinfrogLineCap - 1};

class CWinfrogFeed {
public:
    // For every sentence these bytes complete whose sixteen fields all scan, in order,
    // calls one of (`sentence` terminated, its line feed included, valid during the call
    // only)
    //   onSentence(const char* sentence, int length, double lat, double lon): its position
    //     passed its check (ScanWinfrogSentence), and is a fix;
    //   onRefused(const char* sentence, int length, const char* why): it failed it.
    // A sentence that does not scan, is cut by the next '$' or runs past 255 bytes is
    // dropped without a call: it is no position sentence. Never waits; a sentence that is
    // still arriving is kept for the next call.
    template <class Fn, class RefusedFn>
    void Feed(const char* p, size_t n, Fn&& onSentence, RefusedFn&& onRefused) {
        m_sentences.Feed(p, n, [&](const char* sentence, int length) {
            double lat;
            double lon;
            const char* why = nullptr;
            const int scan = ScanWinfrogSentence(sentence, lat, lon, &why);
            if (scan > 0)
                onSentence(sentence, length, lat, lon);
            else if (scan < 0)
                onRefused(sentence, length, why);
        });
    }
    void Reset() { m_sentences.Reset(); }

private:
    CLineAssembler m_sentences{kWinfrogSentenceFormat};
};
