// CTrackWidget: the window of a CTrackWindow. Paints the plan view above and the depth
// plot below from the data it was last given, on the window's background, through
// PaintTrackPlots (trackpaint.h).
#pragma once

#include <QWidget>

#include "platform/plotdata.h"

class CTrackWidget : public QWidget {
public:
    explicit CTrackWidget(QWidget* pParent);

    void SetPlots(TrackPlan plan, DepthPlot depth);
    bool IsOnScreen() const;
    int PlotsTaken() const { return m_plotsTaken; }
    int PaintCount() const { return m_paintCount; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    TrackPlan m_plan;
    DepthPlot m_depth;
    int m_plotsTaken = 0;
    int m_paintCount = 0;
};
