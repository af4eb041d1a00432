// CReplayNavigator: plays a recorded navigator log into the line at its recorded pace,
// starting when the console first listens. Each navigation frame's values become the
// vehicle's state for the other sensors, so the depth, CTD and position feeds follow
// the recorded dive.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "sim/eventloop.h"
#include "sim/navigatordevice.h"
#include "sim/replaylog.h"
#include "sim/vehiclestate.h"

class CReplayNavigator {
public:
    using StateSink = std::function<void(const VehicleState&)>;

    CReplayNavigator(CEventLoop& loop, CNavigatorDevice& device, std::vector<ReplayFrame> frames,
                     StateSink onState);

    bool IsFinished() const { return m_next >= m_frames.size(); }
    size_t FrameCount() const { return m_frames.size(); }

    // The vehicle state a navigation payload describes (t left 0).
    static VehicleState StateFromNavPayload(const uint8_t* payload, size_t n);

private:
    void Tick();

    CEventLoop& m_loop;
    CNavigatorDevice& m_device;
    std::vector<ReplayFrame> m_frames;
    StateSink m_onState;
    size_t m_next = 0;
    double m_start = -1.0;
    int m_timer;
};
