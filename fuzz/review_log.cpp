// Any bytes as a raw log, read by tarvel-log's reader whole and in pieces: no undefined
// behaviour; every byte is in exactly one frame, stretch of damage or cut frame, in
// order; each frame is whole with a good checksum; the frames, damage and cut frame do
// not depend on where the log was cut. The first input byte seeds the chunk sizes
// (fuzz/chunks.h); the rest is the log. What follows the reader (the decoders, the run
// rule, the summary and the rows) is fuzz_review_dive's.
#include <cstdint>
#include <cstdlib>

#include "fuzz/chunks.h"
#include "fuzz/reviewtiling.h"
#include "review/logreader.h"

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

    CLogReader chunked;
    CTiling chunkedOut;
    FeedInChunks(seed, data, size,
                 [&](const uint8_t* p, size_t n) { chunked.Feed(p, n, chunkedOut); });
    chunked.End(chunkedOut);
    if (!(chunkedOut == wholeOut))
        std::abort();
    return 0;
}
