/*
 * Formats a depth on the stack, or again in an exact-sized string.
 */
#include "console/depthlistline.h"

#include <cstdio>

std::string DepthListLine(double depth) {
    char text[32];
    int length = std::snprintf(text, sizeof(text), "%lf", depth);
    // A length of 32 was cut: the terminator needs a byte.
    if (length < static_cast<int>(sizeof(text)))
        return text;
    std::string whole(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(whole.data(), whole.size(), "%lf", depth);
    whole.resize(static_cast<size_t>(length));
    return whole;
}
