// CModelNavigator: the navigator flying the motion model. Navigation frames at the
// configured rate and DVL frames at 5 Hz, from the model's state at each frame's due
// time; a text message (ID 7, the mode's name) before the first frame of each new mode
// while the navigator aligns after the console first listens.
#pragma once

#include <functional>

#include "sim/eventloop.h"
#include "sim/navigatordevice.h"
#include "sim/vehiclestate.h"

class CModelNavigator {
public:
    using StateFn = std::function<VehicleState(double t)>;

    // `timeOfDay0`: UTC seconds of the day at simulator time 0, for the time fields.
    CModelNavigator(CEventLoop& loop, CNavigatorDevice& device, StateFn stateAt, double navHz,
                    double timeOfDay0);

private:
    void SendNav(double t);
    void SendDvl(double t);

    CNavigatorDevice& m_device;
    StateFn m_stateAt;
    double m_navHz;
    double m_timeOfDay0;
    int m_lastMode = -1;
};
