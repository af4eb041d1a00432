// A dialog window that the operator resizes: each control follows the growth as its
// template's dynamic layout says, and the window never gets smaller than its template.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <ostream>

#include "platform/controls.h"
#include "tests/platform/testdialog.h"

// Found by the test framework's printer beside CRect, in the global namespace.
void PrintTo(const CRect& rc, std::ostream* os) {
    *os << "(" << rc.left << ", " << rc.top << ") - (" << rc.right << ", " << rc.bottom << ")";
}

namespace {

CRect Moved(CRect rc, int dx, int dy) {
    rc.Offset(dx, dy);
    return rc;
}

CRect Grown(CRect rc, int dx, int dy) {
    rc.right += dx;
    rc.bottom += dy;
    return rc;
}

TEST(DialogLayout, ControlsFollowTheGrowthTheirTemplateGives) {
    CRecordingDialog dlg;
    dlg.Create();
    const int cx = DluToPixelX(220);
    const int cy = DluToPixelY(130);
    const int ids[] = {kIdEdit, kIdList, kIdDrawn, kIdOk, kIdCancel, kIdGroup};
    std::map<int, CRect> base;
    for (const int id : ids) base[id] = dlg.GetDlgItemRect(id);
    EXPECT_EQ(base[kIdList].Height(), DluToPixelY(40));

    struct Row {
        const char* name;
        int cx, cy;  // asked for
        int dx, dy;  // growth the window takes
    };
    const Row rows[] = {
        {"wider_and_taller", cx + 100, cy + 60, 100, 60},
        {"odd_growth", cx + 7, cy + 3, 7, 3},
        {"below_the_minimum", cx - 50, cy - 50, 0, 0},
        {"back_to_the_template", cx, cy, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dlg.SetWindowSize(row.cx, row.cy);
        EXPECT_EQ(dlg.Window()->width(), cx + row.dx);
        EXPECT_EQ(dlg.Window()->height(), cy + row.dy);
        EXPECT_EQ(dlg.GetDlgItemRect(kIdEdit), base[kIdEdit]) << "no layout: stays";
        EXPECT_EQ(dlg.GetDlgItemRect(kIdGroup), base[kIdGroup]);
        EXPECT_EQ(dlg.GetDlgItemRect(kIdList), Grown(base[kIdList], row.dx, row.dy));
        EXPECT_EQ(dlg.GetDlgItemRect(kIdOk), Moved(base[kIdOk], row.dx, row.dy));
        EXPECT_EQ(dlg.GetDlgItemRect(kIdCancel), Moved(base[kIdCancel], row.dx, row.dy));
        EXPECT_EQ(dlg.GetDlgItemRect(kIdDrawn),
                  Grown(Moved(base[kIdDrawn], 0, row.dy), row.dx * 50 / 100, 0));
    }
    EXPECT_EQ(dlg.GetDlgItemRect(999), CRect{});
}

// The operator drags the frame or maximises: the window library resizes the shown window.
// A list's column fills the wider list, so longer lines show whole.
TEST(DialogLayout, AShownWindowLaysOutOnItsOwnResize) {
    CRecordingDialog dlg;
    ShowActive(dlg);
    CListView list;
    list.Bind(dlg, kIdList);
    list.InsertColumn("Data", 60);
    const CRect listRect = dlg.GetDlgItemRect(kIdList);
    const CRect ok = dlg.GetDlgItemRect(kIdOk);
    auto* pView = static_cast<QTreeWidget*>(dlg.GetDlgItem(kIdList));
    QApplication::processEvents();
    const int columnBefore = pView->columnWidth(0);
    EXPECT_GE(columnBefore, 60);

    dlg.Window()->resize(dlg.Window()->width() + 240, dlg.Window()->height() + 30);
    QApplication::processEvents();
    EXPECT_EQ(dlg.GetDlgItemRect(kIdList), Grown(listRect, 240, 30));
    EXPECT_EQ(dlg.GetDlgItemRect(kIdOk), Moved(ok, 240, 30));
    EXPECT_EQ(pView->columnWidth(0), pView->viewport()->width());
    EXPECT_GE(pView->columnWidth(0), columnBefore + 200);
}

}  // namespace
