// A dialog laid out in grids: each control stands in its cell, the room the window is
// given goes to the cells that stretch, the window never gets smaller than its controls
// need, lists show whole rows, and a colour button takes the colours it is given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <string>

#include "platform/controls.h"
#include "platform/listwidget.h"
#include "tests/platform/testdialog.h"

namespace {

// Left of, and on the same row as (their middles at one height, within a pixel).
bool LeftOf(const CRect& a, const CRect& b) {
    return a.right <= b.left && std::abs((a.top + a.bottom) - (b.top + b.bottom)) <= 2;
}

TEST(DialogGrid, ControlsStandInTheirCells) {
    CRecordingDialog dlg;
    dlg.Create();
    const auto rect = [&](int id) { return dlg.GetDlgItemRect(id); };
    EXPECT_TRUE(LeftOf(rect(kIdLabel), rect(kIdEdit)));
    EXPECT_TRUE(LeftOf(rect(kIdEdit), rect(kIdCombo)));
    EXPECT_LE(rect(kIdLabel).bottom, rect(kIdCheck).top);
    EXPECT_LE(rect(kIdCheck).bottom, rect(kIdList).top);
    EXPECT_TRUE(LeftOf(rect(kIdPlain), rect(kIdDrawn)));
    EXPECT_TRUE(LeftOf(rect(kIdOk), rect(kIdCancel)));
    // Inside the group's frame, and the buttons below it.
    const CRect group = rect(kIdGroup);
    for (const int id : {kIdLabel, kIdEdit, kIdCheck, kIdList, kIdCombo, kIdIp}) {
        const CRect rc = rect(id);
        EXPECT_TRUE(rc.left > group.left && rc.right < group.right && rc.top > group.top &&
                    rc.bottom < group.bottom)
            << id;
    }
    EXPECT_LE(group.bottom, rect(kIdOk).top);
}

TEST(DialogGrid, RoomGoesToTheCellsThatStretch) {
    CRecordingDialog dlg;
    dlg.Create();
    int cx = 0;
    int cy = 0;
    dlg.GetMinimumWindowSize(&cx, &cy);
    ASSERT_GT(cx, 0);
    dlg.SetWindowSize(0, 0);
    EXPECT_EQ(dlg.Window()->size(), QSize(cx, cy)) << "never smaller than its controls need";
    const CRect list = dlg.GetDlgItemRect(kIdList);
    const CRect ok = dlg.GetDlgItemRect(kIdOk);
    const CRect plain = dlg.GetDlgItemRect(kIdPlain);

    dlg.SetWindowSize(cx + 300, cy + 200);
    const CRect grownList = dlg.GetDlgItemRect(kIdList);
    EXPECT_EQ(grownList.Width(), list.Width() + 300) << "the list takes the extra width";
    EXPECT_EQ(grownList.Height(), list.Height() + 200) << "and the extra height";
    CRect movedOk = ok;
    movedOk.Offset(300, 200);
    EXPECT_TRUE(dlg.GetDlgItemRect(kIdOk) == movedOk) << "OK keeps to the bottom right";
    CRect movedPlain = plain;
    movedPlain.Offset(0, 200);
    EXPECT_TRUE(dlg.GetDlgItemRect(kIdPlain) == movedPlain) << "and Plain to the bottom left";
}

// However tall the list is made, the height its rows are drawn in is a whole number of
// rows: no row is ever shown cut.
TEST(DialogGrid, ListsShowWholeRows) {
    CRecordingDialog dlg;
    dlg.Create();
    CListView view;
    view.Bind(dlg, kIdList);
    view.InsertColumn("Rows", 100);
    for (int i = 0; i < 40; ++i) view.InsertTop("row " + std::to_string(i));
    auto* pList = dynamic_cast<CListWidget*>(dlg.GetDlgItem(kIdList));
    ASSERT_NE(pList, nullptr);
    int cx = 0;
    int cy = 0;
    dlg.GetMinimumWindowSize(&cx, &cy);
    const int rowHeight = pList->RowHeight();
    ASSERT_GT(rowHeight, 0);
    for (int extra = 0; extra <= 2 * rowHeight; ++extra) {
        dlg.SetWindowSize(cx, cy + extra);
        const int area = pList->RowAreaHeight();
        EXPECT_EQ(area % rowHeight, 0) << "extra " << extra << ": " << area;
        EXPECT_GE(area, CListWidget::kMinRows * rowHeight) << "extra " << extra;
    }
}

TEST(DialogGrid, ColourButtonTakesItsColours) {
    CRecordingDialog dlg;
    dlg.Create();
    uint32_t text = 1;
    uint32_t back = 1;
    EXPECT_FALSE(dlg.SetDlgItemColours(kIdPlain, 0, 0x14FF14)) << "a plain button";
    EXPECT_FALSE(dlg.GetDlgItemColours(kIdEdit, &text, &back));
    ASSERT_TRUE(dlg.SetDlgItemColours(kIdDrawn, 0x000000, 0x14FF14));
    ASSERT_TRUE(dlg.GetDlgItemColours(kIdDrawn, &text, &back));
    EXPECT_EQ(text, 0x000000u);
    EXPECT_EQ(back, 0x14FF14u);

    // As drawn: the face green around its middle, with darker caption pixels; greyed, the
    // window's own face and never the link's colour.
    const auto middle = [&] {
        QWidget* pButton = dlg.GetDlgItem(kIdDrawn);
        const QImage image = pButton->grab().toImage();
        return image.pixelColor(4, image.height() / 2);
    };
    const QColor face = middle();
    EXPECT_GT(face.green(), 200);
    EXPECT_LT(face.red(), 80);
    EXPECT_LT(face.blue(), 80);
    dlg.EnableDlgItem(kIdDrawn, false);
    const QColor greyed = middle();
    EXPECT_LT(std::abs(greyed.red() - greyed.green()), 16) << "grey, not green";
}

// The operator resizes a shown window: it lays itself out, as a hidden one does when told.
TEST(DialogGrid, AShownWindowLaysOutOnItsOwnResize) {
    CRecordingDialog dlg;
    ShowActive(dlg);
    const CRect list = dlg.GetDlgItemRect(kIdList);
    dlg.Window()->resize(dlg.Window()->width() + 120, dlg.Window()->height() + 80);
    QApplication::processEvents();
    EXPECT_EQ(dlg.GetDlgItemRect(kIdList).Width(), list.Width() + 120);
    EXPECT_EQ(dlg.GetDlgItemRect(kIdList).Height(), list.Height() + 80);
    dlg.Window()->hide();
}

}  // namespace
