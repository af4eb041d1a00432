// The Track window's painting: where the plan and the depth plot put what they are given,
// read back from the rendered window's pixels.
#include "platform/trackwindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include "platform/trackimage.h"
#include "tests/platform/testdialog.h"

namespace {

constexpr RgbColour kSeriesColour = 0x00C800;

bool IsWhite(QRgb c) {
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255;
}
bool IsMarkRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}
bool IsSeriesGreen(QRgb c) {
    return qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100;
}

// The bounding box of the pixels of `image` inside `area` that `match` accepts; empty
// when none does.
template <typename Match>
QRect BoxOf(const QImage& image, const QRect& area, Match match) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (match(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QImage Render(CTrackWindow& window) {
    return window.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TrackPlan SquarePlan(std::vector<PlotPoint> track) {
    TrackPlan plan;
    plan.minEast = -10.0;
    plan.minNorth = -10.0;
    plan.side = 20.0;
    plan.track = std::move(track);
    return plan;
}

// North up, east to the right, one scale on both axes: the last position's mark lands
// where its metres put it within the plan's white square.
TEST(TrackWindow, PlanMarksTheLastPositionNorthUp) {
    CRecordingDialog dlg;
    dlg.Create();
    CTrackWindow window(dlg);
    struct Row {
        const char* name;
        PlotPoint last;
    };
    const Row rows[] = {
        {"north_east", {5.0, 5.0}},
        {"south_west", {-5.0, -5.0}},
        {"north_west", {-7.5, 2.5}},
        {"due_south", {0.0, -8.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window.SetPlots(SquarePlan({{0.0, 0.0}, row.last}), DepthPlot{});
        const QImage image = Render(window);
        const QRect planArea(0, 0, image.width(), image.height() * 6 / 10);
        const QRect square = BoxOf(image, planArea, IsWhite);
        ASSERT_FALSE(square.isEmpty());
        EXPECT_NEAR(square.width(), square.height(), 2) << "a square: one scale both ways";
        const QRect mark = BoxOf(image, square, IsMarkRed);
        ASSERT_FALSE(mark.isEmpty());
        const double x = square.left() + (row.last.x + 10.0) / 20.0 * square.width();
        const double y = square.bottom() - (row.last.y + 10.0) / 20.0 * square.height();
        EXPECT_NEAR(mark.center().x(), x, 3.0);
        EXPECT_NEAR(mark.center().y(), y, 3.0);
    }
}

// Time to the right, depth growing downwards: a level stretch of a series lies at its
// depth and between its times.
TEST(TrackWindow, DepthPlotPutsDeeperLower) {
    CRecordingDialog dlg;
    dlg.Create();
    CTrackWindow window(dlg);
    struct Row {
        const char* name;
        double depth;
        double from, to;  // seconds into the plot's 1800
    };
    const Row rows[] = {
        {"shallow_early", 12.0, 100.0, 500.0},
        {"deep_late", 38.0, 1200.0, 1700.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DepthPlot plot;
        plot.startUtc = 1000.0;
        plot.endUtc = 2800.0;
        plot.topDepth = 10.0;
        plot.bottomDepth = 40.0;
        plot.series.push_back(
            PlotSeries{"level",
                       kSeriesColour,
                       {{1000.0 + row.from, row.depth}, {1000.0 + row.to, row.depth}}});
        window.SetPlots(SquarePlan({}), plot);
        const QImage image = Render(window);
        const QRect depthArea(0, image.height() * 6 / 10, image.width(),
                              image.height() - image.height() * 6 / 10);
        const QRect box = BoxOf(image, depthArea, IsWhite);
        ASSERT_FALSE(box.isEmpty());
        const QRect line = BoxOf(image, box, IsSeriesGreen);
        ASSERT_FALSE(line.isEmpty());
        const double y = box.top() + (row.depth - 10.0) / 30.0 * box.height();
        EXPECT_NEAR(line.center().y(), y, 3.0);
        EXPECT_NEAR(line.left(), box.left() + row.from / 1800.0 * box.width(), 3.0);
        EXPECT_NEAR(line.right(), box.left() + row.to / 1800.0 * box.width(), 3.0);
    }
}

bool IsTrackBlue(QRgb c) {
    return qBlue(c) > 120 && qRed(c) < 90 && qGreen(c) < 130 && qBlue(c) - qRed(c) > 60;
}

// A line broken by a point that is not a number leaves the stretch between its ends bare,
// in the plan and in the depth plot alike, while the stretches on either side are drawn.
TEST(TrackWindow, LinesBreakWhereTheyHaveNoData) {
    CRecordingDialog dlg;
    dlg.Create();
    CTrackWindow window(dlg);
    struct Row {
        const char* name;
        bool bPlan;  // else the depth plot
        bool (*isLine)(QRgb);
    };
    const Row rows[] = {
        {"plan", true, IsTrackBlue},
        {"depth", false, IsSeriesGreen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both plots run over -10 to 10 across; the line is level at 0, broken from -4 to 4.
        const std::vector<PlotPoint> line = {
            {-9.0, 0.0}, {-4.0, 0.0}, {-4.0, NAN}, {4.0, 0.0}, {9.0, 0.0}};
        TrackPlan plan = SquarePlan({});
        DepthPlot depth;
        depth.startUtc = -10.0;
        depth.endUtc = 10.0;
        depth.topDepth = -10.0;
        depth.bottomDepth = 10.0;
        if (row.bPlan)
            plan.track = line;
        else
            depth.series.push_back(PlotSeries{"broken", kSeriesColour, line});
        window.SetPlots(plan, depth);
        const QImage image = Render(window);
        const int split = image.height() * 6 / 10;
        const QRect area = row.bPlan ? QRect(0, 0, image.width(), split)
                                     : QRect(0, split, image.width(), image.height() - split);
        const QRect box = BoxOf(image, area, IsWhite);
        ASSERT_FALSE(box.isEmpty());
        const auto column = [&](double x) { return box.left() + (x + 10.0) / 20.0 * box.width(); };
        // Stretches of the plot between two values across, a pixel short of each end and
        // of the last position's mark, and within a few pixels of the line's height.
        const auto stretch = [&](double from, double to) {
            return QRect(QPoint(static_cast<int>(column(from)) + 2, box.center().y() - 4),
                         QPoint(static_cast<int>(column(to)) - 2, box.center().y() + 4));
        };
        EXPECT_FALSE(BoxOf(image, stretch(-8.5, -4.5), row.isLine).isEmpty()) << "before";
        EXPECT_TRUE(BoxOf(image, stretch(-3.5, 3.5), row.isLine).isEmpty()) << "across the gap";
        EXPECT_FALSE(BoxOf(image, stretch(4.5, 7.5), row.isLine).isEmpty()) << "after";
    }
}

// The window shows only beside its owner's shown window, and closing it only hides it.
TEST(TrackWindow, ShowsBesideItsOwnerAndClosesToHidden) {
    CRecordingDialog dlg;
    dlg.Create();
    CTrackWindow window(dlg);
    window.Show();
    EXPECT_FALSE(window.IsOnScreen()) << "the owner is not shown";

    ShowActive(dlg);
    window.Show();
    EXPECT_TRUE(window.IsOnScreen());
    window.Widget()->close();
    EXPECT_FALSE(window.IsOnScreen());
    EXPECT_NE(window.Widget(), nullptr) << "closed, not destroyed";
    EXPECT_TRUE(dlg.Window()->isVisible());
    EXPECT_EQ(dlg.m_cancels, 0);
    dlg.EndDialog(2);
}

// A picture made without a window is the window's own picture at the same size, pixel
// for pixel: the window and the image share one drawing.
TEST(TrackWindow, ImageWithoutAWindowIsTheWindowsPicture) {
    CRecordingDialog dlg;
    dlg.Create();
    CTrackWindow window(dlg);
    TrackPlan plan = SquarePlan({{0.0, 0.0}, {3.0, 4.0}, {-6.0, 7.5}});
    plan.eastTicks = {{-10.0, "-10"}, {0.0, "0"}, {10.0, "10"}};
    plan.northTicks = plan.eastTicks;
    plan.eastCaption = "east (m)";
    plan.northCaption = "north (m)";
    plan.scaleBar = 5.0;
    plan.scaleBarLabel = "5 m";
    plan.caption = "a caption";
    DepthPlot depth;
    depth.startUtc = 1000.0;
    depth.endUtc = 2800.0;
    depth.topDepth = 10.0;
    depth.bottomDepth = 40.0;
    depth.timeTicks = {{1200.0, "00:20"}, {2400.0, "00:40"}};
    depth.depthTicks = {{10.0, "10"}, {40.0, "40"}};
    depth.series.push_back(PlotSeries{"level", kSeriesColour, {{1100.0, 12.0}, {2700.0, 38.0}}});
    window.SetPlots(plan, depth);
    const QImage onScreen = Render(window);

    std::string png;
    std::string error;
    ASSERT_TRUE(RenderTrackPlotsPng(plan, depth, onScreen.width(), onScreen.height(), png, error))
        << error;
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                   static_cast<int>(png.size()), "PNG"));
    image = image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), onScreen.size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            differing += image.pixel(x, y) != onScreen.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);

    EXPECT_FALSE(RenderTrackPlotsPng(plan, depth, 0, 100, png, error));
    EXPECT_NE(error.find("size"), std::string::npos) << error;
}

}  // namespace
