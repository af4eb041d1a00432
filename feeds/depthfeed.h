// CDepthFeed: pressure depth lines from the depth sensor's stream, converted as each
// line completes.
#pragma once

#include <cstddef>

#include "feeds/depthline.h"
#include "feeds/lineassembler.h"

// A depth line runs from its '*' through its line feed; 39 bytes at most.
constexpr LineFormat kDepthLineFormat{'*', kDepthLineCap - 1};

class CDepthFeed {
public:
    // For every line these bytes complete, in order, calls one of
    //   onLine(bool bConverted, double depth): with the depth in metres when the line had
    //     the "*0001" prefix and a plain number (ScanDepthLine); with bConverted false
    //     (depth 0) when it had not the prefix;
    //   onRefused(const char* line, int length, const char* why): a "*0001" line whose
    //     number failed its check, `line` terminated and valid during the call only.
    // Overlong lines are dropped without a call. Never waits; a line that is still arriving
    // is kept for the next call.
    template <class Fn, class RefusedFn>
    void Feed(const char* p, size_t n, Fn&& onLine, RefusedFn&& onRefused) {
        m_lines.Feed(p, n, [&](const char* line, int length) {
            double bar;
            const char* why = nullptr;
            const int scan = ScanDepthLine(line, bar, &why);
            if (scan < 0)
                onRefused(line, length, why);
            else if (scan == 0)
                onLine(false, 0.0);
            else
                onLine(true, DepthFromPressure(bar));
        });
    }
    void Reset() { m_lines.Reset(); }

private:
    CLineAssembler m_lines{kDepthLineFormat};
};
