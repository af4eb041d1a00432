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
    // Calls onSentence(const char* sentence, int length, double lat, double lon) for
    // every sentence these bytes complete whose sixteen fields all scan, in order
    // (`sentence` terminated, its line feed included, valid during the call only). A
    // sentence that does not scan, is cut by the next '$' or runs past 255 bytes is
    // dropped without a call. Never waits; a sentence that is still arriving is kept for
    // the next call.
    template <class Fn>
    void Feed(const char* p, size_t n, Fn&& onSentence) {
        m_sentences.Feed(p, n, [&](const char* sentence, int length) {
            double lat;
            double lon;
            if (ScanWinfrogSentence(sentence, lat, lon))
                onSentence(sentence, length, lat, lon);
        });
    }
    void Reset() { m_sentences.Reset(); }

private:
    CLineAssembler m_sentences{kWinfrogSentenceFormat};
};
