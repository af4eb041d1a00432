// The one reader of IPv4 addresses in the console: a dotted quad, four decimal parts of
// 0 to 255, nothing before, between or after them. A part of more than one digit never
// starts with 0, so that no reader can take the text for octal.
#pragma once

#include <cstdint>
#include <string>

// True when `text` is such an address; then `*pAddress` (when given) holds it in host
// order. False leaves `*pAddress` unchanged.
bool ParseDottedIpv4(const std::string& text, uint32_t* pAddress = nullptr);

inline bool IsDottedIpv4(const std::string& text) {
    return ParseDottedIpv4(text);
}
