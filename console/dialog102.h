// Dialog template 102: the console's main window, "tarvel", its groups and controls in grids.
#pragma once

#include "platform/dialogtemplate.h"

// Built once, on first use; lives until the process ends.
const DialogTemplate& Dialog102();
