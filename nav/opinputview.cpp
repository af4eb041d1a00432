#include "nav/opinputview.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "nav/navpayload.h"
#include "nav/opinput.h"

namespace {

// Item order, which is also the order the fields stand in the group.
enum EItem { kLatitude, kLongitude, kPresDepth, kSalinity, kPosQual, kDvlTrackMode };
constexpr int kItemIds[kOpInputViewItems] = {1052, 1053, 1054, 1055, 1056, 1057};

using Text = char[40];

// Hundredths as a decimal with two places, from the integer: no rounding of a binary
// fraction can show a centimetre other than the one sent.
void Hundredths(Text& text, long long value) {
    std::snprintf(text, sizeof text, "%s%lld.%02lld", value < 0 ? "-" : "", std::llabs(value) / 100,
                  std::llabs(value) % 100);
}

void Degrees(Text& text, int32_t count) {
    std::snprintf(text, sizeof text, "%.7f", count * kNavLatLonScale);
}

void Unsigned(Text& text, unsigned value) {
    std::snprintf(text, sizeof text, "%u", value);
}

void Mark(Text& text, bool bMarked, const char* mark) {
    if (bMarked)
        std::strncat(text, mark, sizeof text - std::strlen(text) - 1);
}

}  // namespace

int BuildOpInputView(const OpInput& sent, bool bSalinityMeasured, OpInputViewItem* out) {
    for (int i = 0; i < kOpInputViewItems; ++i) out[i].id = kItemIds[i];
    Degrees(out[kLatitude].text, sent.lat);
    Degrees(out[kLongitude].text, sent.lon);
    Unsigned(out[kPosQual].text, sent.posQual);
    Hundredths(out[kPresDepth].text, sent.depth);
    Hundredths(out[kSalinity].text, sent.salinity);
    Unsigned(out[kDvlTrackMode].text, sent.dvlTrackMode);
    const bool bPosition = (sent.validFlags & kOpValidPosition) != 0;
    for (const EItem item : {kLatitude, kLongitude, kPosQual})
        Mark(out[item].text, !bPosition, kOpNotValidMark);
    Mark(out[kPresDepth].text, !(sent.validFlags & kOpValidDepth), kOpNotValidMark);
    if (!(sent.validFlags & kOpValidSalinity))
        Mark(out[kSalinity].text, true, kOpNotValidMark);
    else
        Mark(out[kSalinity].text, !bSalinityMeasured, kOpDefaultMark);
    return kOpInputViewItems;
}
