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
    // Calls onLine(bool bConverted, double depth) for every line these bytes complete, in
    // order: with the depth in metres when the line had the "*0001" prefix and a number;
    // with bConverted false (depth 0) when it had not. Overlong lines are dropped
    // without a call. Never waits; a line that is still arriving is kept for the next call.
    template <class Fn>
    void Feed(const char* p, size_t n, Fn&& onLine) {
        m_lines.Feed(p, n, [&](const char* line, int) {
            double bar;
            if (ScanDepthLine(line, bar) == 0) {
                onLine(false, 0.0);
                return;
            }
            onLine(true, DepthFromPressure(bar));
        });
    }
    void Reset() { m_lines.Reset(); }

private:
    CLineAssembler m_lines{kDepthLineFormat};
};
