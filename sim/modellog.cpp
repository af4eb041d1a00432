/*
 * Merges two frame schedules in time order. AppendUntil takes the earlier of the next navigation
 * and DVL times, asks the vehicle model for its state then, appends the frame and advances that
 * schedule's index alone. The indexes and the last mode outlive the call, so calls with rising
 * limits continue one log without gaps or repeats.
 */
#include "sim/modellog.h"

#include "nav/kearfottmsg.h"
#include "sim/modelframes.h"
#include "sim/navigatorscript.h"

CModelLog::CModelLog(double startLat, double startLon, double navHz, double timeOfDay0)
    : m_model(startLat, startLon), m_navHz(navHz), m_timeOfDay0(timeOfDay0) {}

double CModelLog::NextDvlTime() const {
    // Computed from the index rather than by adding periods, so rounding errors do not pile up. At
    // 10 Hz the times are 0.05, 0.25, 0.45.
    return 0.5 / m_navHz + m_dvlIndex / kModelDvlHz;
}

size_t CModelLog::AppendUntil(double until, std::vector<uint8_t>& out) {
    size_t frames = 0;
    uint8_t frame[kKearfottMaxFrame];
    // The argument is evaluated first: the Model...Frame call fills `frame` and returns its
    // length, then the lambda copies it.
    auto append = [&](size_t n) {
        out.insert(out.end(), frame, frame + n);
        ++frames;
    };
    for (;;) {
        const double tNav = NextNavTime();
        const double tDvl = NextDvlTime();
        const double t = tNav <= tDvl ? tNav : tDvl;
        // The limit is exclusive: a frame due exactly at `until` is left for the next call.
        if (t >= until)
            return frames;
        const VehicleState st = m_model.At(t);
        if (tNav <= tDvl) {
            const uint8_t mode = NavigatorModeAt(t);
            // m_lastMode starts at -1, which matches no mode, so the first navigation frame also
            // gets its text.
            if (mode != m_lastMode) {
                append(ModelModeTextFrame(mode, frame));
                m_lastMode = mode;
            }
            append(ModelNavFrame(st, t, m_navHz, mode, m_timeOfDay0 + t, frame));
            ++m_navIndex;
        } else {
            append(ModelDvlFrame(st, t, m_timeOfDay0 + t, frame));
            ++m_dvlIndex;
        }
    }
}
