// The main window made larger by the operator: the three lists take the extra room, the
// link rows keep to the bottom edge, the right-hand column to the right edge, and the
// navigation fields stay where they were.
#include "console/dialog102.h"

#include <gtest/gtest.h>

#include "console/controlids.h"
#include "tests/console/consolefixture.h"

namespace {

struct Place {
    int id;
    int dx;  // how far the control moves with the window's growth, in percent
    int dy;
};

TEST_F(ConsoleTest, ResizedWindowGivesTheListsTheRoom) {
    CtarvelDlg& dlg = Dialog();
    const int cx = DluToPixelX(Dialog102().cx);
    const int cy = DluToPixelY(Dialog102().cy);
    const int lists[] = {kIdListNav, kIdListWinfrog, kIdListDepth};
    const Place places[] = {
        {1012, 0, 0},               // "Mode", top left
        {1068, 100, 0},             // "xvel (mm/s)", DVL group
        {kIdGpsAidEnable, 100, 0},  // operational input group
        {1057, 100, 0},             // "DVL Track Mode"
        {kIdKearfottPort, 0, 100},  // link rows
        {kId3DatDepthAddress, 0, 100},
        {kIdOk, 100, 100},
        {kIdCancel, 100, 100},
    };
    std::map<int, CRect> before;
    for (const int id : lists) before[id] = dlg.GetDlgItemRect(id);
    for (const Place& p : places) before[p.id] = dlg.GetDlgItemRect(p.id);

    struct Growth {
        const char* name;
        int dx, dy;
    };
    const Growth growths[] = {{"maximised", 1920 - cx, 1080 - cy}, {"taller_only", 0, 301}};
    for (const Growth& g : growths) {
        SCOPED_TRACE(g.name);
        dlg.SetWindowSize(cx + g.dx, cy + g.dy);
        int listHeights = 0;
        for (const int id : lists) {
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
            CRect expected = before[p.id];
            expected.Offset(g.dx * p.dx / 100, g.dy * p.dy / 100);
            const CRect rc = dlg.GetDlgItemRect(p.id);
            EXPECT_TRUE(rc == expected) << p.id << " at " << rc.left << "," << rc.top;
        }
        // The lists never reach under the right-hand column.
        EXPECT_LE(dlg.GetDlgItemRect(kIdListNav).right, dlg.GetDlgItemRect(kIdLatLonValid).left);
    }

    // Back to the smallest size, which is the template's: everything where it started.
    dlg.SetWindowSize(cx / 2, cy / 2);
    for (const auto& [id, rc] : before) EXPECT_TRUE(dlg.GetDlgItemRect(id) == rc) << id;
}

}  // namespace
