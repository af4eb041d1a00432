// The connects this test program makes, counted by the address and port they aim at: a
// try that is refused leaves nothing else behind to count. Every connect from this
// program goes through here and on to the C library untouched.
#pragma once

#include <string>

// Connects made so far to `address` (dotted IPv4) and `port`.
int ConnectsTo(const std::string& address, int port);
