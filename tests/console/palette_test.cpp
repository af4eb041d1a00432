// The day and night palettes as the window applies them: every text colour the window
// draws, greyed ones included, at least 4.5:1 against the background it is drawn on; the
// night one dark; the link buttons in the palette's own state colours; and the window's
// check box switching between them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPalette>
#include <QWidget>

#include "console/controlids.h"
#include "console/palettes.h"
#include "tests/console/consolefixture.h"
#include "tests/platform/operatorinput.h"

namespace {

constexpr double kMinContrast = 4.5;

RgbColour RgbOf(const QColor& c) {
    return static_cast<RgbColour>(c.rgb() & 0xFFFFFF);
}

struct NamedPalette {
    const char* name;
    bool bNight;
    EPalette palette;
};
const NamedPalette kPalettes[] = {{"day", false, EPalette::Day}, {"night", true, EPalette::Night}};

TEST_F(ConsoleTest, EveryTextColourContrastsWithItsBackground) {
    // Text roles and the background each is drawn on.
    const struct {
        const char* name;
        QPalette::ColorRole text;
        QPalette::ColorRole back;
    } pairs[] = {
        {"label", QPalette::WindowText, QPalette::Window},
        {"field", QPalette::Text, QPalette::Base},
        {"placeholder", QPalette::PlaceholderText, QPalette::Base},
        {"button", QPalette::ButtonText, QPalette::Button},
        {"selected_row", QPalette::HighlightedText, QPalette::Highlight},
        {"tool_tip", QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    const struct {
        const char* name;
        QPalette::ColorGroup group;
    } groups[] = {{"active", QPalette::Active},
                  {"inactive", QPalette::Inactive},
                  {"greyed", QPalette::Disabled}};
    for (const NamedPalette& p : kPalettes) {
        SCOPED_TRACE(p.name);
        EndConsole();
        m_settings.bNightPalette = p.bNight;
        Dialog();
        // As the window's controls have it, not only as the application was given it.
        const QPalette applied = Dialog().GetDlgItem(1028)->palette();
        ASSERT_EQ(RgbOf(applied.color(QPalette::Base)), PaletteOf(p.palette).window.base);
        for (const auto& g : groups) {
            for (const auto& pair : pairs) {
                const RgbColour text = RgbOf(applied.color(g.group, pair.text));
                const RgbColour back = RgbOf(applied.color(g.group, pair.back));
                EXPECT_GE(ContrastRatio(text, back), kMinContrast)
                    << g.name << " " << pair.name << std::hex << " " << text << " on " << back;
            }
        }
        // The link buttons, in each state's colour, as the buttons are given them.
        const ConsolePalette& colours = PaletteOf(p.palette);
        for (const RgbColour back : {colours.linkClosed, colours.linkOpen, colours.linkAmber}) {
            EXPECT_GE(ContrastRatio(colours.linkText, back), kMinContrast) << std::hex << back;
        }
        EXPECT_EQ((BackOf(kIdKearfottPort)), colours.linkClosed);
        EXPECT_EQ((TextOf(kIdKearfottPort)), colours.linkText);
        // Night is dark: its background far darker than its text, and no white fields.
        if (p.bNight) {
            EXPECT_GT(ContrastRatio(RgbOf(applied.color(QPalette::Base)), 0xFFFFFF), 15.0);
            EXPECT_GT(ContrastRatio(colours.linkOpen, 0x14FF14), 4.0) << "a dim green";
        }
    }
}

// The window's own check box switches the palette at once, buttons included.
TEST_F(ConsoleTest, NightPaletteCheckBoxSwitches) {
    CtarvelDlg& dlg = Dialog();
    ShowForOperator(dlg);
    const auto base = [&] { return RgbOf(dlg.GetDlgItem(1028)->palette().color(QPalette::Base)); };
    const RgbColour dayBase = base();
    ASSERT_EQ(dayBase, PaletteOf(EPalette::Day).window.base);
    Click(dlg, kIdNightPalette);
    EXPECT_EQ(base(), PaletteOf(EPalette::Night).window.base);
    EXPECT_EQ((BackOf(kIdRockIp)), PaletteOf(EPalette::Night).linkClosed);
    dlg.OnBnClickedRockIp();
    EXPECT_EQ((BackOf(kIdRockIp)), PaletteOf(EPalette::Night).linkOpen);
    Click(dlg, kIdNightPalette);
    EXPECT_EQ(base(), dayBase);
    EXPECT_EQ(BackOf(kIdRockIp), CLR_LINK_OPEN);
}

}  // namespace
