// The Track window's drawing on any QPainter: the plan view above and the depth plot
// below, mapped from metres and seconds to the pixels of the area given. The window
// paints through it, and so does a PNG made without a window (trackimage.h), so both
// show the same picture. Needs the window library's GUI module only, not its widgets.
#pragma once

#include "platform/plotdata.h"

class QPainter;
class QRect;

// Paints the plan view in the top 60 % of `area` (the largest square that fits, with
// room for its labels) and the depth plot across the rest. The caller fills the
// background first; every other pixel of the plots is painted here.
void PaintTrackPlots(QPainter& painter, const QRect& area, const TrackPlan& plan,
                     const DepthPlot& depth);
