// Dialog template 102: the console's main window, "tarvel", 705 x 436 dialog units.
#pragma once

#include "platform/dialogtemplate.h"

// Built once, on first use; lives until the process ends.
const DialogTemplate& Dialog102();
