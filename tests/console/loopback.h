// The console's tests play their devices and peers with the shared test peers: the
// listener and receiver over the simulator's sockets, the helpers and the
// pseudo-terminals (tests/peers/).
#pragma once

#include "tests/peers/servers.h"
