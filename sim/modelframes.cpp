/*
 * Turns a vehicle state and a time into finished frames in three steps: the state is scaled into
 * counts or fields, these are encoded into a payload, and BuildFrame wraps the payload. Nothing is
 * kept between calls, so even the frame counters are worked out from the time, and the same
 * arguments give the same bytes.
 */
#include "sim/modelframes.h"

#include <cmath>
#include <cstring>

#include "nav/dvlpayload.h"
#include "nav/kearfottmsg.h"
#include "nav/navdisplay.h"
#include "nav/navpayload.h"
#include "sim/navencoder.h"
#include "sim/navigatorscript.h"
#include "sim/watercolumn.h"

namespace {
constexpr uint8_t kTextMsgId = 7;
}  // namespace

size_t ModelNavFrame(const VehicleState& st, double t, double navHz, uint8_t mode, double timeOfDay,
                     uint8_t* out) {
    const uint8_t monitor = DvlLockedAt(st) ? kMonitorDvlLocked : 0;
    // Rounding recovers the frame's index from its due time although the product may fall just
    // short of a whole number: 0.3 s at 10 Hz gives 3. The cast wraps the counter, so index 65536
    // goes out as 0.
    const auto cntr = static_cast<uint16_t>(std::llround(t * navHz));
    const RawNav raw = NavCounts(st, cntr, mode, monitor, timeOfDay);
    uint8_t payload[kNavPayloadSize];
    EncodeNavPayload(raw, payload);
    return BuildFrame(kNavMsgId, payload, sizeof payload, out);
}

size_t ModelDvlFrame(const VehicleState& st, double t, double timeOfDay, uint8_t* out) {
    // The senders run DVL frames half a navigation period late, and rounding drops that offset at
    // rates above 5 Hz: at 25 Hz the third frame is due at 0.42 s, 0.42 * 5 = 2.1, counter 2.
    const auto cntr = static_cast<uint16_t>(std::llround(t * kModelDvlHz));
    const DvlData dvl =
        DvlFields(st, cntr, DvlLockedAt(st), timeOfDay, WaterAt(st.depth).temperature);
    uint8_t payload[kDvlPayloadSize];
    EncodeDvlPayload(dvl, payload);
    return BuildFrame(kDvlMsgId, payload, sizeof payload, out);
}

size_t ModelModeTextFrame(uint8_t mode, uint8_t* out) {
    const char* name = ModeName(mode);
    return BuildFrame(kTextMsgId, reinterpret_cast<const uint8_t*>(name), std::strlen(name) + 1,
                      out);
}
