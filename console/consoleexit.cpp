#include "console/consoleexit.h"

#include <cstdio>
#include <cstdlib>

#include "comm/diagout.h"

#ifdef TARVEL_PROFILE_GENERATE
// The counting runtime's own call: writes the counts that exit would have written.
extern "C" void __gcov_dump();
#endif

void ExitConsole(int code) {
    DiagFlush(kDiagExitFlushMs);
    std::fflush(nullptr);
#ifdef TARVEL_PROFILE_GENERATE
    __gcov_dump();
#endif
    std::_Exit(code);
}
