#include "nav/opinputview.h"

#include <cstdio>
#include <cstdlib>

#include "nav/navpayload.h"
#include "nav/opinput.h"

namespace {

// Item order, which is also the order the fields stand in the group.
enum EItem { kLatitude, kLongitude, kPresDepth, kSalinity, kPosQual, kDvlTrackMode };
constexpr int kItemIds[kOpInputViewItems] = {1052, 1053, 1054, 1055, 1056, 1057};

// Hundredths as a decimal with two places, from the integer: no rounding of a binary
// fraction can show a centimetre other than the one sent.
void Hundredths(char (&text)[24], long long value) {
    std::snprintf(text, sizeof text, "%s%lld.%02lld", value < 0 ? "-" : "", std::llabs(value) / 100,
                  std::llabs(value) % 100);
}

void Degrees(char (&text)[24], int32_t count) {
    std::snprintf(text, sizeof text, "%.7f", count * kNavLatLonScale);
}

void Unsigned(char (&text)[24], unsigned value) {
    std::snprintf(text, sizeof text, "%u", value);
}

}  // namespace

int BuildOpInputView(const OpInput& sent, OpInputViewItem* out) {
    for (int i = 0; i < kOpInputViewItems; ++i) {
        out[i].id = kItemIds[i];
        out[i].text[0] = '\0';
    }
    if (sent.validFlags & kOpValidPosition) {
        Degrees(out[kLatitude].text, sent.lat);
        Degrees(out[kLongitude].text, sent.lon);
        Unsigned(out[kPosQual].text, sent.posQual);
    }
    if (sent.validFlags & kOpValidDepth)
        Hundredths(out[kPresDepth].text, sent.depth);
    if (sent.validFlags & kOpValidSalinity)
        Hundredths(out[kSalinity].text, sent.salinity);
    Unsigned(out[kDvlTrackMode].text, sent.dvlTrackMode);
    return kOpInputViewItems;
}
