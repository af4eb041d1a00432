// CModelLog: the raw log a console would write while the model navigator flies the
// vehicle model, made in memory at any speed: the navigation frames at navHz from
// simulator time 0, the DVL frames at kModelDvlHz offset by half a navigation period,
// and a mode text before the first navigation frame of each new mode, as the navigator
// device sends them to a console that listens from time 0. For tests and benchmarks of
// what reads the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/vehiclemodel.h"

class CModelLog {
public:
    // `timeOfDay0`: the navigator's time (seconds of its day) at simulator time 0.
    CModelLog(double startLat, double startLon, double navHz, double timeOfDay0);

    // Appends to `out` the frames due before simulator time `until`, in the order they
    // are sent; returns how many.
    size_t AppendUntil(double until, std::vector<uint8_t>& out);

    // Simulator time of the next navigation and DVL frames.
    double NextNavTime() const { return m_navIndex / m_navHz; }
    double NextDvlTime() const;
    const CVehicleModel& Model() const { return m_model; }

private:
    CVehicleModel m_model;
    double m_navHz;
    double m_timeOfDay0;
    uint64_t m_navIndex = 0;
    uint64_t m_dvlIndex = 0;
    int m_lastMode = -1;
};
