// The Track window's two plots as a PNG image, made without a display: what a report
// or a tool needs from the window's drawing without a window.
#pragma once

#include <string>

#include "platform/plotdata.h"

// Paints `plan` and `depth` as the Track window would at `width` x `height` pixels (each
// at least 1 and at most 10000), on the window's background, and encodes the picture as
// PNG into `png`. When no GUI application exists, one is made for the call on the
// window library's offscreen platform (no display is needed) and ended afterwards; the
// C library's numeric locale is left as it was. Returns false with the reason in
// `error` when the picture cannot be made.
bool RenderTrackPlotsPng(const TrackPlan& plan, const DepthPlot& depth, int width, int height,
                         std::string& png, std::string& error);
