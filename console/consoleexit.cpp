#include "console/consoleexit.h"

#include <cstdio>
#include <cstdlib>

#include "comm/diagout.h"

void ExitConsole(int code) {
    DiagFlush(kDiagExitFlushMs);
    std::fflush(nullptr);
    std::_Exit(code);
}
