// The main window's size: its smallest, with a window frame around it, fits a 1024 x 768
// screen; made larger, the three lists take the extra room, the link rows keep to the
// bottom edge, the right-hand column to the right edge, and the navigation fields stay at
// the top left; and at any size the lists show whole rows.
#include "console/dialog102.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <map>

#include "console/controlids.h"
#include "platform/listwidget.h"
#include "tests/console/consolefixture.h"

namespace {

const int kLists[] = {kIdListNav, kIdListWinfrog, kIdListDepth};

// What a desktop's window manager adds around a window, at most: a title bar and a border
// on each side. The offscreen platform adds none, so the test adds these.
constexpr int kTitleBarPx = 32;
constexpr int kBorderPx = 6;

TEST_F(ConsoleTest, SmallestWindowWithItsFrameFits1024By768) {
    CtarvelDlg& dlg = Dialog();
    int cx = 0;
    int cy = 0;
    dlg.GetMinimumWindowSize(&cx, &cy);
    EXPECT_LE(cx + 2 * kBorderPx, 1024) << cx;
    EXPECT_LE(cy + kTitleBarPx + 2 * kBorderPx, 768) << cy;
    dlg.SetWindowSize(0, 0);
    EXPECT_EQ(dlg.Window()->width(), cx);
    EXPECT_EQ(dlg.Window()->height(), cy);
}

TEST_F(ConsoleTest, ResizedWindowGivesTheListsTheRoom) {
    struct Place {
        int id;
        bool bRight;   // keeps to the right edge
        bool bBottom;  // keeps to the bottom edge
    };
    const Place places[] = {
        {1012, false, false},  // "Mode", top left
        {1068, true, false},   // "xvel (mm/s)", DVL group
        {kIdGpsAidEnable, true, false},
        {1057, true, false},  // "DVL Track Mode"
        {kIdKearfottPort, false, true},
        {kIdKearfottPortList, false, true},
        {kIdOk, true, true},
        {kIdCancel, true, true},
    };
    CtarvelDlg& dlg = Dialog();
    int cx = 0;
    int cy = 0;
    dlg.GetMinimumWindowSize(&cx, &cy);
    // Once laid out large, the grids may settle a pixel or two narrower at their smallest:
    // the sizes are taken from there.
    dlg.SetWindowSize(1920, 1080);
    dlg.SetWindowSize(0, 0);
    dlg.GetMinimumWindowSize(&cx, &cy);
    std::map<int, CRect> before;
    for (const int id : kLists) before[id] = dlg.GetDlgItemRect(id);
    for (const Place& p : places) before[p.id] = dlg.GetDlgItemRect(p.id);

    struct Growth {
        const char* name;
        int dx, dy;
    };
    const Growth growths[] = {{"full_hd", 1920 - cx, 1080 - cy}, {"taller_only", 0, 301}};
    for (const Growth& g : growths) {
        SCOPED_TRACE(g.name);
        dlg.SetWindowSize(cx + g.dx, cy + g.dy);
        int listHeights = 0;
        for (const int id : kLists) {
            const CRect rc = dlg.GetDlgItemRect(id);
            EXPECT_EQ(rc.Width(), before[id].Width() + g.dx) << id;
            EXPECT_GE(rc.Height(), before[id].Height() + g.dy / 3 - 1) << "a third each: " << id;
            listHeights += rc.Height() - before[id].Height();
        }
        EXPECT_GE(listHeights, g.dy - 2) << "the lists share all the extra height";
        EXPECT_LE(listHeights, g.dy);
        // Stacked in order, none over the next, the link rows below the last.
        EXPECT_LE(dlg.GetDlgItemRect(kIdListNav).bottom, dlg.GetDlgItemRect(kIdListWinfrog).top);
        EXPECT_LE(dlg.GetDlgItemRect(kIdListWinfrog).bottom, dlg.GetDlgItemRect(kIdListDepth).top);
        EXPECT_LE(dlg.GetDlgItemRect(kIdListDepth).bottom, dlg.GetDlgItemRect(kIdKearfottPort).top);
        for (const Place& p : places) {
            const CRect rc = dlg.GetDlgItemRect(p.id);
            EXPECT_EQ(rc.left - before[p.id].left, p.bRight ? g.dx : 0) << p.id;
            EXPECT_EQ(rc.top - before[p.id].top, p.bBottom ? g.dy : 0) << p.id;
        }
        // The lists never reach under the right-hand column.
        EXPECT_LE(dlg.GetDlgItemRect(kIdListNav).right, dlg.GetDlgItemRect(kIdLatLonValid).left);
        for (const int id : kLists) {
            const auto* pList = dynamic_cast<const CListWidget*>(dlg.GetDlgItem(id));
            ASSERT_NE(pList, nullptr);
            EXPECT_EQ(pList->RowAreaHeight() % pList->RowHeight(), 0) << "whole rows: " << id;
        }
    }

    // Back to the smallest size: everything where it started.
    dlg.SetWindowSize(cx / 2, cy / 2);
    for (const auto& [id, rc] : before) {
        const CRect now = dlg.GetDlgItemRect(id);
        EXPECT_TRUE(now == rc) << id << " at " << now.left << "," << now.top << " " << now.Width()
                               << "x" << now.Height() << " was " << rc.left << "," << rc.top << " "
                               << rc.Width() << "x" << rc.Height();
    }
}

}  // namespace
