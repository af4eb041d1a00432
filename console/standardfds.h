// The three standard descriptors at start-up.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a program started
// with `>&-`, or by a manager that closed them). Otherwise the next descriptor the process
// opens (the window library's event descriptor, a socket, the raw log) would take the
// number, and the diagnostic lines meant for standard output or error would be written
// into it. Call before anything else opens a descriptor. Returns how many were opened;
// a descriptor that cannot be given /dev/null (no /dev) is left closed.
int OpenClosedStandardDescriptors();
