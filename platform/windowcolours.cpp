/*
 * Weighs each colour's linearised channels into one luminance, then compares the two.
 */
#include "platform/windowcolours.h"

#include <algorithm>
#include <cmath>

namespace {

// One sRGB channel, 0 to 255, as linear light.
double Linear(unsigned channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(RgbColour c) {
    return 0.2126 * Linear((c >> 16) & 0xFF) + 0.7152 * Linear((c >> 8) & 0xFF) +
           0.0722 * Linear(c & 0xFF);
}

}  // namespace

double ContrastRatio(RgbColour a, RgbColour b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Argument order does not matter: black and white give 1.05 / 0.05 = 21 either way.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
