// The frames the model navigator sends, as pure functions of the vehicle's state and the
// time: the navigator device sends them over its line (CModelNavigator), and CModelLog
// lays them out as the console's raw log would hold them, without a line or a console.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/vehiclestate.h"

// The model navigator's DVL rate.
constexpr double kModelDvlHz = 5.0;

// The navigation frame (ID 1) at simulator time `t`, in navigator mode `mode`; its counter
// counts navHz a second from simulator time 0, its time field is `timeOfDay` seconds.
// `out` holds kKearfottMaxFrame bytes; returns the frame's length.
size_t ModelNavFrame(const VehicleState& st, double t, double navHz, uint8_t mode, double timeOfDay,
                     uint8_t* out);
// The DVL frame (ID 21) at simulator time `t`, its counter counting kModelDvlHz a second.
size_t ModelDvlFrame(const VehicleState& st, double t, double timeOfDay, uint8_t* out);
// The text frame (ID 7) that names navigator mode `mode`, with its terminator.
size_t ModelModeTextFrame(uint8_t mode, uint8_t* out);
