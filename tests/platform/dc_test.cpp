/*
 * Checks CDC by painting on small in-memory QImages and reading the pixels back. A test fills an
 * image with one colour, draws on it through a CDC wrapped round a QPainter, and then compares the
 * changed coordinates, or their bounds, with what the call should touch. The painter sits in an
 * inner block so that it has finished with the image before any pixel is read.
 */
#include "platform/dc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr COLORREF kWhite = 0x00FFFFFF;
// A COLORREF keeps red in its lowest byte, so this is pure red; the same number read as a QRgb
// would be blue.
constexpr COLORREF kRed = 0x000000FF;

QImage Canvas(COLORREF background) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(QColor(RedOf(background), GreenOf(background), BlueOf(background)));
    return image;
}

// Converts channel by channel because QRgb and COLORREF order their bytes differently. The alpha
// byte is dropped, so results compare directly with constants such as kRed.
COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
}

// Every pixel that is not the background.
Pixels Painted(const QImage& image, COLORREF background) {
    Pixels painted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A pixel drawn in the background colour looks untouched, so tests have to draw in
            // some other colour.
            if (At(image, x, y) != background) {
                painted.insert({x, y});
            }
        }
    }
    return painted;
}

// The start pixel is painted and the end pixel is not, so direction matters: from x 2 to 6 gives
// 2..5, while from 6 to 2 gives 6..3. A line of zero length paints nothing.
TEST(Dc, LinesStopOneShortOfTheirEnd) {
    struct Row {
        const char* name;
        int x1, y1, x2, y2;
        Pixels expected;
    };
    const Row rows[] = {
        {"rightwards", 2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {"leftwards", 6, 5, 2, 5, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
        {"downwards", 3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}}},
        {"upwards", 3, 4, 3, 1, {{3, 4}, {3, 3}, {3, 2}}},
        {"diagonal", 1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
        {"single step", 7, 7, 8, 7, {{7, 7}}},
        {"zero length", 5, 5, 5, 5, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image = Canvas(kWhite);
        {
            QPainter painter(&image);
            CDC(&painter).Line(row.x1, row.y1, row.x2, row.y2, kRed);
        }
        EXPECT_EQ(Painted(image, kWhite), row.expected);
        // The set only shows that these pixels are no longer white; this loop also demands the
        // exact colour, which a blended edge would miss.
        for (const auto& [x, y] : row.expected) {
            EXPECT_EQ(At(image, x, y), kRed) << x << "," << y;
        }
    }
}

TEST(Dc, FillCoversExactlyItsRectangle) {
    QImage image = Canvas(kWhite);
    {
        QPainter painter(&image);
        CDC dc(&painter);
        // Right and bottom are exclusive: x runs 2..4 and y 3..4, six pixels in all.
        dc.FillSolidRect(CRect{2, 3, 5, 5}, kRed);
        dc.FillSolidRect(CRect{9, 9, 9, 11}, kRed);  // empty: nothing
    }
    EXPECT_EQ(Painted(image, kWhite), (Pixels{{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}));
}

// In these rows the marked pixels are the edge pixels whose x + y is even, corners included. A
// corner inverted once for each of its two edges would return to the background and be missing
// from the set.
TEST(Dc, FocusRectInvertsEveryOtherEdgePixelOnce) {
    struct Row {
        const char* name;
        CRect rc;
        Pixels expected;
    };
    const Row rows[] = {
        {"box", {2, 2, 7, 5}, {{2, 2}, {4, 2}, {6, 2}, {2, 4}, {4, 4}, {6, 4}}},
        {"taller box", {1, 1, 4, 6}, {{1, 1}, {3, 1}, {1, 3}, {1, 5}, {3, 5}, {3, 3}}},
        // A one-pixel column has one edge pixel per row, inverted once.
        {"column", {3, 1, 4, 5}, {{3, 1}, {3, 3}}},
        {"empty", {3, 3, 3, 8}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Inverting each channel turns 0x14 into 0xEB and 0xFF into 0x00, hence the 0x00EB00EB
        // expected below.
        const COLORREF green = 0x0014FF14;
        QImage image = Canvas(green);
        {
            QPainter painter(&image);
            CDC(&painter).DrawFocusRect(row.rc);
        }
        EXPECT_EQ(Painted(image, green), row.expected);
        for (const auto& [x, y] : row.expected) {
            EXPECT_EQ(At(image, x, y), 0x00EB00EBu) << x << "," << y;
        }
        // Drawn again, the mark disappears.
        {
            QPainter painter(&image);
            CDC(&painter).DrawFocusRect(row.rc);
        }
        EXPECT_TRUE(Painted(image, green).empty());
    }
}

TEST(Dc, TextIsCentredClippedAndTransparentOnRequest) {
    struct Row {
        const char* name;
        bool bTransparent;
        bool bWhiteBox;
    };
    const Row rows[] = {{"opaque by default", false, true}, {"transparent", true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 0));
        const CRect rc{10, 10, 110, 30};
        {
            QPainter painter(&image);
            CDC dc(&painter);
            if (row.bTransparent) {
                dc.SetTransparentBackground();
            }
            // SetTextColour returns the colour it replaces: first the default black, then the
            // black just set.
            EXPECT_EQ(dc.SetTextColour(0), 0u);
            EXPECT_EQ(dc.SetTextColour(0x00102030), 0u);
            dc.DrawCentredText("Mm Mm", rc);
        }
        // The bounds start inside out, so the first ink pixel found sets all four of them.
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        bool bWhite = false;
        bool bTextColour = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const COLORREF c = At(image, x, y);
                if (c == kRed) {
                    continue;
                }
                EXPECT_TRUE(x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom)
                    << "painted outside at " << x << "," << y;
                bWhite = bWhite || c == kWhite;
                // Smoothed glyph edges may blend with what lies behind them, so one pixel of the
                // exact text colour is enough.
                bTextColour = bTextColour || c == 0x00102030;
                // The white box is not ink. Counting it would make the bounds those of the box and
                // hide text that is off centre.
                if (c != kWhite) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        EXPECT_EQ(bWhite, row.bWhiteBox);
        EXPECT_TRUE(bTextColour);
        // Centred: the ink's margins to the left and right differ by at most a pixel or two.
        EXPECT_LE(std::abs((left - rc.left) - (rc.right - 1 - right)), 2);
        // The vertical tolerance is wider because "Mm Mm" has no descenders, so its ink need not
        // sit in the middle of the line's height.
        EXPECT_LE(std::abs((top - rc.top) - (rc.bottom - 1 - bottom)), 4);
    }
}

TEST(Dc, LongTextStaysInsideItsRectangle) {
    for (const bool bTransparent : {true, false}) {
        SCOPED_TRACE(bTransparent ? "transparent" : "opaque");
        QImage image(60, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const CRect rc{20, 2, 40, 18};
        {
            QPainter painter(&image);
            CDC dc(&painter);
            if (bTransparent) {
                dc.SetTransparentBackground();
            }
            // Forty wide letters cannot fit in 20 pixels, so this text has to be clipped on both
            // background settings.
            dc.DrawCentredText(std::string(40, 'W'), rc);
        }
        const Pixels painted = Painted(image, kRed);
        for (const auto& [x, y] : painted) {
            EXPECT_TRUE(x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom)
                << x << "," << y;
        }
        // Without this, a call that painted nothing would pass the loop above.
        EXPECT_FALSE(painted.empty());
    }
}

}  // namespace
