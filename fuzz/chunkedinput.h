// Fuzz input for the line assembly of the sensor feeds: the first byte sets the chunk size
// in which the rest arrives (1 to 64) and, in its top bit, whether the peer leaves after
// the last chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/feeds/scriptedsource.h"

// `bytes` receives everything after the first byte; size must be at least 1.
inline CScriptedSource ChunkedInput(const uint8_t* data, size_t size, std::string& bytes) {
    const size_t chunk = data[0] % 64 + 1;
    bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> chunks;
    for (size_t i = 0; i < bytes.size(); i += chunk) chunks.push_back(bytes.substr(i, chunk));
    return CScriptedSource(chunks, (data[0] & 0x80) != 0);
}
