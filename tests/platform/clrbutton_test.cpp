/*
 * Checks what a CClrButton paints by rendering it to an image and reading the pixels back. The
 * fixture swaps the application palette for colours that all differ, builds a dialog with one
 * owner-drawn button and moves the focus elsewhere, so each test starts from a plain released
 * button. Tests then change one thing (state, colour or caption), render through the widget or
 * straight through DrawItem, and compare single pixels, bounding boxes of the caption or whole
 * images. Colours are compared as COLORREF values, in which red is the lowest byte.
 */
#include "console/clrbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <functional>
#include <vector>

#include "platform/dc.h"
#include "tests/platform/testdialog.h"

namespace {

constexpr int kIdButton = 1000;
constexpr int kIdField = 1001;

// The template is static, so the returned reference stays valid for every dialog that a test
// builds from it.
const DialogTemplate& ButtonTemplate() {
    static const DialogTemplate tmpl{
        "colour button",
        120,
        50,
        {
            // First in the tab order, so that the button starts without the focus.
            {kIdField, EControlKind::Edit, "", 5, 30, 60, 12},
            {kIdButton, EControlKind::OwnerDrawButton, "Kearfott Port", 5, 5, 60, 14},
            // With a default button of its own, the dialog makes no other button default.
            {kIdOk, EControlKind::DefPushButton, "OK", 70, 30, 45, 14},
        },
    };
    return tmpl;
}

// System colours, all different, so that every ring can be told apart.
constexpr COLORREF kFace = Rgb(200, 200, 200);
// Almost black but not quite, so a caption in the system text colour cannot be mistaken for one in
// kBlack.
constexpr COLORREF kText = Rgb(1, 2, 3);
constexpr COLORREF kLight = Rgb(220, 221, 222);      // inner top and left
constexpr COLORREF kHighlight = Rgb(250, 251, 252);  // outer top and left
constexpr COLORREF kShadow = Rgb(100, 101, 102);     // inner bottom and right
constexpr COLORREF kDarkShadow = Rgb(10, 11, 12);    // outer bottom and right
constexpr COLORREF kBlack = 0x00000000;

QColor ToQColor(COLORREF c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Drops the alpha byte and puts the channels in COLORREF order, so that results compare directly
// with the constants above. The point must lie inside the image.
COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
}

// Flips the three colour channels and masks off the top byte, which ~ would otherwise set. The
// face colour (200, 200, 200) becomes (55, 55, 55), the colour expected of a focus dot.
COLORREF Inverted(COLORREF c) {
    return ~c & 0x00FFFFFF;
}

struct Box {
    // The start values are inside out, so the first matching pixel sets all four edges through min
    // and max. If none matches, right stays -1, which is what Empty() tests.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // inclusive
    bool operator==(const Box&) const = default;
    bool Empty() const { return right < 0; }
};

// Lets a failed comparison print the two boxes as coordinates.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

// Bounding box of the pixels inside the frame that match the predicate.
Box InkBox(const QImage& image, const std::function<bool(COLORREF)>& match) {
    Box box;
    // Frames are at most three pixels thick (rings 0 to 2), so a margin of 3 leaves them out. The
    // focus rectangle, 4 pixels in, would still count as ink, so callers measure a button without
    // the focus.
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            if (match(At(image, x, y))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// Members are public because the row lambdas reach them through a ClrButtonTest reference, and
// because table tests call TearDown and SetUp themselves between rows.
class ClrButtonTest : public ::testing::Test {
public:
    void SetUp() override {
        // The palette belongs to the whole application, so it is saved before the change; without
        // the restore in TearDown, later tests in the process would draw with these colours.
        m_savedPalette = QApplication::palette();
        QPalette palette = m_savedPalette;
        palette.setColor(QPalette::Button, ToQColor(kFace));
        palette.setColor(QPalette::ButtonText, ToQColor(kText));
        palette.setColor(QPalette::Midlight, ToQColor(kLight));
        palette.setColor(QPalette::Light, ToQColor(kHighlight));
        palette.setColor(QPalette::Dark, ToQColor(kShadow));
        palette.setColor(QPalette::Shadow, ToQColor(kDarkShadow));
        QApplication::setPalette(palette);

        m_pDlg = std::make_unique<CDialog>(ButtonTemplate());
        m_pButton = std::make_unique<CClrButton>();
        ShowActive(*m_pDlg);
        m_pButton->Bind(*m_pDlg, kIdButton);
        // Takes the focus away from the button, which would otherwise draw a black ring and a
        // dotted mark. The events are then run so that the first render sees the settled state.
        m_pDlg->GetDlgItem(kIdField)->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The button goes before the dialog that holds the control it is bound to.
        m_pButton.reset();
        m_pDlg.reset();
        QApplication::setPalette(m_savedPalette);
    }

    // Goes through the widget's own painting, so the state bits come from the real widget:
    // default, focus, down, enabled. RenderState skips that step and passes the bits by hand.
    QImage Render() { return m_pButton->Widget()->grab().toImage(); }
    // Draws the button as its widget would for a record with exactly these state bits.
    QImage RenderState(unsigned state) {
        // A new QImage has undefined contents, so every pixel a test reads from it must have been
        // painted by DrawItem.
        QImage image(m_pButton->Widget()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        CDC dc(&painter);
        m_pButton->DrawItem(DrawItemRecord{&dc, CRect{0, 0, image.width(), image.height()}, state});
        return image;
    }
    void Focus() {
        m_pButton->Widget()->setFocus();
        QApplication::processEvents();
        // hasFocus() is true only in an active window, so this depends on the ShowActive call in
        // SetUp.
        ASSERT_TRUE(m_pButton->Widget()->hasFocus());
    }

    QPalette m_savedPalette;
    std::unique_ptr<CDialog> m_pDlg;
    std::unique_ptr<CClrButton> m_pButton;
};

// One frame line, a pixel thick: the top and left sides share a colour, and so do the bottom and
// right.
struct Ring {
    COLORREF topLeft;
    COLORREF bottomRight;
};

TEST_F(ClrButtonTest, FrameRingsAndFocusMarkPerState) {
    struct Row {
        const char* name;
        std::function<QImage(ClrButtonTest&)> render;
        std::vector<Ring> rings;  // outermost first
        bool bFocusMark;
    };
    const std::vector<Ring> raised = {{kHighlight, kDarkShadow}, {kLight, kShadow}};
    // The raised frame moved one pixel inwards by a black ring, so the background starts at pixel
    // 3 instead of 2.
    const std::vector<Ring> black = {
        {kBlack, kBlack}, {kHighlight, kDarkShadow}, {kLight, kShadow}};
    const Row rows[] = {
        {"released", [](ClrButtonTest& t) { return t.Render(); }, raised, false},
        {"default",
         [](ClrButtonTest& t) {
             t.m_pButton->Widget()->setDefault(true);
             return t.Render();
         },
         black, false},
        {"focused",
         [](ClrButtonTest& t) {
             t.Focus();
             return t.Render();
         },
         black, true},
        // A focused button is always its dialog's default here; the bit alone must suffice.
        {"focus bit alone", [](ClrButtonTest& t) { return t.RenderState(kOdsFocus); }, black, true},
        {"pressed",
         [](ClrButtonTest& t) {
             t.m_pButton->Widget()->setDown(true);
             return t.Render();
         },
         {{kDarkShadow, kDarkShadow}, {kShadow, kShadow}},
         false},
        {"disabled",
         [](ClrButtonTest& t) {
             t.m_pButton->EnableWindow(false);
             return t.Render();
         },
         raised, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh button, since focus, default, down and disabled would carry over
        // to the next. The calls still pair up: the framework has already run SetUp before the
        // first row and runs TearDown after the last.
        TearDown();
        SetUp();
        const QImage image = row.render(*this);
        const int w = image.width();
        const int h = image.height();
        // Large enough that the probes at mid-edge, in the corners and on the focus rectangle fall
        // on separate pixels.
        ASSERT_GT(w, 20);
        ASSERT_GT(h, 12);
        // Ring k lies k pixels from each edge, so its far sides are at w - 1 - k and h - 1 - k.
        for (int k = 0; k < static_cast<int>(row.rings.size()); ++k) {
            SCOPED_TRACE("ring " + std::to_string(k));
            const Ring& ring = row.rings[k];
            EXPECT_EQ(At(image, w / 2, k), ring.topLeft) << "top";
            EXPECT_EQ(At(image, k, h / 2), ring.topLeft) << "left";
            EXPECT_EQ(At(image, w / 2, h - 1 - k), ring.bottomRight) << "bottom";
            EXPECT_EQ(At(image, w - 1 - k, h / 2), ring.bottomRight) << "right";
            // Bottom and right are drawn last and own the corners they share.
            EXPECT_EQ(At(image, k, k), ring.topLeft) << "top-left corner";
            EXPECT_EQ(At(image, k, h - 1 - k), ring.bottomRight) << "bottom-left corner";
            EXPECT_EQ(At(image, w - 1 - k, k), ring.bottomRight) << "top-right corner";
        }
        // With n rings, (n, n) is the first pixel inside the frame: (2, 2) when raised, (3, 3)
        // with the black ring. A ring too many would show there.
        const int n = static_cast<int>(row.rings.size());
        EXPECT_EQ(At(image, n, n), kFace) << "background inside the frame";
        EXPECT_EQ(At(image, w - 1 - n, h - 1 - n), kFace) << "background inside the frame";
        // The dotted focus rectangle runs 4 pixels inside the edge.
        const COLORREF dot = row.bFocusMark ? Inverted(kFace) : kFace;
        // Dots sit on every second pixel: (4, 4) and (6, 4) are inverted while (5, 4) between them
        // keeps the face colour. Without the mark, all five probes must be plain background.
        EXPECT_EQ(At(image, 4, 4), dot);
        EXPECT_EQ(At(image, 5, 4), kFace);
        EXPECT_EQ(At(image, 6, 4), dot);
        EXPECT_EQ(At(image, 4, 6), dot);
        EXPECT_EQ(At(image, 3, 4), kFace);
    }
}

// How far c lies from back towards fore (0 to 1), or -1 when c is no mix of the two:
// text edges are smoothed, so caption pixels mix the caption and background colours.
double MixShare(COLORREF c, COLORREF back, COLORREF fore) {
    const int channels[3][3] = {{RedOf(c), RedOf(back), RedOf(fore)},
                                {GreenOf(c), GreenOf(back), GreenOf(fore)},
                                {BlueOf(c), BlueOf(back), BlueOf(fore)}};
    double share = -1;
    for (const auto& [v, b, f] : channels) {
        // A channel equal in both colours says nothing about the share, so it only has to stay
        // within rounding of that value. Blue is such a channel for black text on the amber link
        // colour.
        if (b == f) {
            if (std::abs(v - b) > 1) {
                return -1;
            }
            continue;
        }
        const double t = static_cast<double>(v - b) / (f - b);
        // The channels must agree on one share. For black on (255, 65, 65), the pixel (128, 33,
        // 33) gives 0.498 for red and 0.492 for green and blue, so it is a mix. The margin of 0.05
        // allows for coarse channels: red of the open link colour spans only 20 levels to black,
        // so one level is already 0.05.
        if (t < -0.02 || t > 1.02 || (share >= 0 && std::abs(t - share) > 0.05)) {
            return -1;
        }
        share = std::max(share, t);
    }
    return share;
}

TEST_F(ClrButtonTest, ColoursOfTheLinkStates) {
    struct Row {
        const char* name;
        std::function<void(CClrButton&)> setUp;
        COLORREF back;
        COLORREF text;
    };
    // SetColour takes the text colour first, then the background. Expected backgrounds are written
    // as numbers, so a changed CLR_ constant fails here: 0x004141FF is red 255, green 65, blue 65.
    // The last row shows that a second call replaces both colours.
    const Row rows[] = {
        {"system colours", [](CClrButton&) {}, kFace, kText},
        {"closed link", [](CClrButton& b) { b.SetColour(0, CLR_LINK_CLOSED); }, 0x004141FF, kBlack},
        {"open link", [](CClrButton& b) { b.SetColour(0, CLR_LINK_OPEN); }, 0x0014FF14, kBlack},
        // Open but not working now: a clear orange, red 255, green 170, blue 0.
        {"link not working now", [](CClrButton& b) { b.SetColour(0, CLR_LINK_AMBER); },
         0x0000AAFF, kBlack},
        {"colours set twice",
         [](CClrButton& b) {
             b.SetColour(0x00FFFFFF, CLR_LINK_CLOSED);
             b.SetColour(0, CLR_LINK_OPEN);
         },
         0x0014FF14, kBlack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        row.setUp(*m_pButton);
        const QImage image = Render();
        EXPECT_EQ(At(image, 3, 3), row.back);
        double strongest = 0;
        for (int y = 3; y < image.height() - 3; ++y) {
            for (int x = 3; x < image.width() - 3; ++x) {
                const double share = MixShare(At(image, x, y), row.back, row.text);
                // Fatal, so that one wrong colour reports its first pixel and not thousands of
                // them.
                ASSERT_GE(share, 0) << "foreign colour at " << x << "," << y;
                strongest = std::max(strongest, share);
            }
        }
        // Smoothing may leave thin strokes without a pixel of the pure text colour, so 0.9 of the
        // way is enough to prove the caption was drawn in it.
        EXPECT_GT(strongest, 0.9) << "no caption";
    }
}

// Disabled, a link button shows neither red nor green: grey text on a white shadow, on the
// system's face colour.
TEST_F(ClrButtonTest, DisabledLinkButtonIsGrey) {
    // Coloured first, so that the grey found below proves the disabled state overrides a link
    // colour.
    m_pButton->SetColour(0, CLR_LINK_OPEN);
    m_pButton->EnableWindow(false);
    const QImage image = Render();
    EXPECT_EQ(At(image, 3, 3), kFace);
    int darkest = 255;
    int brightest = 0;
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            const COLORREF c = At(image, x, y);
            ASSERT_LE(std::abs(RedOf(c) - GreenOf(c)), 1) << "not grey at " << x << "," << y;
            ASSERT_LE(std::abs(BlueOf(c) - GreenOf(c)), 1) << "not grey at " << x << "," << y;
            darkest = std::min<int>(darkest, GreenOf(c));
            brightest = std::max<int>(brightest, GreenOf(c));
        }
    }
    // The darkest pixel must lie from 127 to 151, well below the face at 200, so it can only come
    // from the caption. The brightest must exceed 240, which the face cannot reach either, so the
    // shadow must be there.
    EXPECT_GE(darkest, 0x80 - 1) << "darker than the grey caption";
    EXPECT_LT(darkest, 0x98) << "no grey caption";
    EXPECT_GT(brightest, 0xF0) << "no white shadow";
}

// Counts the draw requests that reach the virtual DrawItem, then paints as usual.
class CCountingClrButton : public CClrButton {
public:
    void DrawItem(const DrawItemRecord& item) override {
        ++m_draws;
        CClrButton::DrawItem(item);
    }
    int m_draws = 0;
};

TEST_F(ClrButtonTest, SetColourRepaintsOnItsOwn) {
    CCountingClrButton button;
    // Binds to the control that m_pButton already holds; the count can rise only if that control's
    // painting reaches this later binding.
    button.Bind(*m_pDlg, kIdButton);
    QApplication::processEvents();
    // Taken after pending events have run, so that a paint still due from binding is not credited
    // to SetColour.
    const int draws = button.m_draws;
    button.SetColour(0, CLR_LINK_OPEN);
    QApplication::processEvents();
    // Only a rise is required, since the number of paints for one change is up to Qt.
    EXPECT_GT(button.m_draws, draws);
}

TEST_F(ClrButtonTest, CaptionMovesWithThePress) {
    m_pButton->SetColour(0, CLR_LINK_CLOSED);
    // Anything but the background counts as ink, including the smoothed edges, so the box covers
    // the caption's full extent.
    const auto ink = [](COLORREF c) { return c != CLR_LINK_CLOSED; };
    const Box released = InkBox(Render(), ink);
    m_pButton->Widget()->setDown(true);
    const Box pressed = InkBox(Render(), ink);
    // Must stop the test before the sums below: an empty box holds INT_MAX, and adding 1 to it
    // would overflow.
    ASSERT_FALSE(released.Empty());
    EXPECT_EQ(pressed,
              (Box{released.left + 1, released.top + 1, released.right + 1, released.bottom + 1}));

    // Disabled: the grey caption stands where the released one does, over a white shadow
    // one pixel right and down.
    m_pButton->Widget()->setDown(false);
    m_pButton->EnableWindow(false);
    const QImage disabled = Render();
    const Box all = InkBox(disabled, [](COLORREF c) { return c != kFace; });
    // Grey pixels have equal channels, so green alone serves as brightness: below the face is
    // caption, above it is shadow.
    const Box dark = InkBox(disabled, [](COLORREF c) { return GreenOf(c) < GreenOf(kFace); });
    const Box bright = InkBox(disabled, [](COLORREF c) { return GreenOf(c) > GreenOf(kFace); });
    // Caption and shadow together reach one pixel further right and down: a released caption at
    // (10,4)-(50,12) gives (10,4)-(51,13).
    EXPECT_EQ(all, (Box{released.left, released.top, released.right + 1, released.bottom + 1}));
    EXPECT_EQ(dark.left, released.left);
    EXPECT_EQ(dark.top, released.top);
    EXPECT_EQ(bright.right, released.right + 1);
    EXPECT_EQ(bright.bottom, released.bottom + 1);
}

TEST_F(ClrButtonTest, AtMost511CharactersOfTheCaptionAreDrawn) {
    struct Row {
        const char* name;
        std::string caption;
        std::string drawn;
    };
    const std::string x511(511, 'x');
    // The limit counts bytes and never splits a character. In the last row the two bytes of the
    // accented letter are numbers 511 and 512, so the whole letter is dropped and 510 remain. The
    // wide W in the first row would show clearly if one were drawn.
    const Row rows[] = {
        {"600 characters", x511 + std::string(89, 'W'), x511},
        {"511 characters", x511, x511},
        {"cut inside a two-byte character", std::string(510, 'x') + "\xC3\xA9" + "yyy",
         std::string(510, 'x')},
    };
    // At the template's width most of such a caption would be cut off, and captions of different
    // length could look the same.
    m_pButton->Widget()->resize(4000, m_pButton->Widget()->height());
    const auto render = [this](const std::string& caption) {
        m_pDlg->SetDlgItemText(kIdButton, caption);
        return Render();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage image = render(row.caption);
        EXPECT_TRUE(image == render(row.drawn));
        // Guards the comparison above: if nothing were drawn, or the end were out of sight, the
        // two images would be equal for the wrong reason.
        const std::string shorter = row.drawn.substr(0, row.drawn.size() - 1);
        EXPECT_FALSE(image == render(shorter)) << "one character less must show";
    }
}

}  // namespace
