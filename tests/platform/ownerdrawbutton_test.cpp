/*
 * Exercises the link between an owner-draw button object and a push button in a dialog: what a
 * paint passes to DrawItem, how the drawer is looked up, and what is left when one side is
 * destroyed. The window is created before Bind is called, and tests that need real focus or
 * on-screen painting use ShowActive instead of a bare Create. Paints are either forced with grab()
 * or delivered by the event loop, and CRecordingButton keeps the count and the last values for the
 * checks.
 */
#include "platform/ownerdrawbutton.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

#include "platform/dc.h"
#include "tests/platform/testdialog.h"

namespace {

// Remembers what the last paint handed it.
class CRecordingButton : public COwnerDrawButton {
public:
    void DrawItem(const DrawItemRecord& item) override {
        ++m_draws;
        m_rect = item.rcItem;
        m_state = item.itemState;
        // Fills the whole rectangle because the bound widget is marked opaque, so Qt does not
        // clear the background beneath it.
        item.pDC->FillSolidRect(item.rcItem, 0x00FFFFFF);
    }
    int m_draws = 0;
    CRect m_rect;
    unsigned m_state = 0;
};

TEST(OwnerDrawButton, DrawItemGetsTheRectangleAndTheState) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // row's own dialog and button.
        void (*setUp)(CRecordingDialog&, CRecordingButton&);
        unsigned expected;
    };
    const Row rows[] = {
        {"released", [](CRecordingDialog&, CRecordingButton&) {}, 0},
        {"pressed", [](CRecordingDialog&, CRecordingButton& b) { b.Widget()->setDown(true); },
         kOdsSelected},
        {"disabled", [](CRecordingDialog&, CRecordingButton& b) { b.EnableWindow(false); },
         kOdsDisabled},
        {"default", [](CRecordingDialog&, CRecordingButton& b) { b.Widget()->setDefault(true); },
         kOdsDefault},
        // In a dialog, the focused push button is the one Enter presses.
        {"focused",
         [](CRecordingDialog&, CRecordingButton& b) {
             b.Widget()->setFocus();
             QApplication::processEvents();
         },
         kOdsFocus | kOdsDefault},
        {"focus elsewhere",
         [](CRecordingDialog& dlg, CRecordingButton&) {
             // Moving the focus to the edit field must leave both the focus and the default bit
             // clear, hence the expected 0.
             dlg.GetDlgItem(kIdEdit)->setFocus();
             QApplication::processEvents();
         },
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new dialog for each row keeps a pressed, disabled or default state from leaking into
        // the next one.
        CRecordingDialog dlg;
        ShowActive(dlg);
        CRecordingButton button;
        button.Bind(dlg, kIdDrawn);
        row.setUp(dlg, button);
        // grab() paints at once into a pixmap, so the recorded state is there without waiting for
        // the event loop.
        button.Widget()->grab();
        EXPECT_EQ(button.m_state, row.expected);
        const QSize size = button.Widget()->size();
        EXPECT_EQ(button.m_rect.left, 0);
        EXPECT_EQ(button.m_rect.top, 0);
        // The right and bottom edges are exclusive: a button 80 wide gives right == 80, where
        // QRect::right() would give 79.
        EXPECT_EQ(button.m_rect.right, size.width());
        EXPECT_EQ(button.m_rect.bottom, size.height());
    }
}

TEST(OwnerDrawButton, InvalidateRepaintsWithoutErasing) {
    CRecordingDialog dlg;
    ShowActive(dlg);
    CRecordingButton button;
    button.Bind(dlg, kIdDrawn);
    EXPECT_EQ(button.GetWindowText(), "Drawn");
    EXPECT_TRUE(button.Widget()->testAttribute(Qt::WA_OpaquePaintEvent));
    // Works off the paints left over from showing the window, so that the count taken next is a
    // settled baseline.
    QApplication::processEvents();
    const int draws = button.m_draws;
    QApplication::processEvents();
    EXPECT_EQ(button.m_draws, draws) << "painted without being asked";
    button.Invalidate();
    QApplication::processEvents();
    // More than one repaint is accepted; what matters is that the request led to at least one.
    EXPECT_GT(button.m_draws, draws);
}

TEST(OwnerDrawButton, ClicksReachOnCommand) {
    CRecordingDialog dlg;
    dlg.Create();
    CRecordingButton button;
    button.Bind(dlg, kIdDrawn);
    button.Widget()->click();
    // Comparing the whole vector also catches a click that is reported twice or under another id.
    EXPECT_EQ(dlg.m_commands, std::vector<int>{kIdDrawn});
}

// The object that draws a button is found from the window by the button's ID: the one bound
// last, and none once it has gone or for a control nobody draws.
TEST(OwnerDrawButton, DrawerFoundByTheButtonsId) {
    CRecordingDialog dlg;
    dlg.Create();
    EXPECT_EQ(COwnerDrawButton::DrawerOf(dlg, kIdDrawn), nullptr) << "not bound yet";
    CRecordingButton first;
    first.Bind(dlg, kIdDrawn);
    EXPECT_EQ(COwnerDrawButton::DrawerOf(dlg, kIdDrawn), &first);
    {
        // The inner scope ends the second drawer while the first still exists. The lookup must
        // then give null: the first object lost the button when the second was bound and does not
        // get it back.
        CRecordingButton second;
        second.Bind(dlg, kIdDrawn);
        EXPECT_EQ(COwnerDrawButton::DrawerOf(dlg, kIdDrawn), &second);
    }
    EXPECT_EQ(COwnerDrawButton::DrawerOf(dlg, kIdDrawn), nullptr) << "the drawer went";
    EXPECT_EQ(COwnerDrawButton::DrawerOf(dlg, kIdPlain), nullptr) << "a plain button";
    EXPECT_EQ(COwnerDrawButton::DrawerOf(dlg, kIdEdit), nullptr) << "no button";
    EXPECT_EQ(COwnerDrawButton::DrawerOf(dlg, 9999), nullptr) << "no control";
}

// Either side may go first: the dialog's window before the button object or the reverse.
TEST(OwnerDrawButton, SurvivesEitherSideGoingFirst) {
    {
        auto pDlg = std::make_unique<CRecordingDialog>();
        pDlg->Create();
        auto pButton = std::make_unique<CRecordingButton>();
        pButton->Bind(*pDlg, kIdDrawn);
        // The widget pointer is fetched before the reset, since the button object cannot be asked
        // afterwards. The widget itself lives on with the dialog.
        QPushButton* pWidget = pButton->Widget();
        pButton.reset();
        // If the opaque mark stayed on, Qt would go on skipping the background for a widget that
        // no longer has a drawer to fill it.
        EXPECT_FALSE(pWidget->testAttribute(Qt::WA_OpaquePaintEvent));
        pWidget->grab();  // the widget paints itself again
    }
    {
        CRecordingButton button;
        {
            CRecordingDialog dlg;
            dlg.Create();
            button.Bind(dlg, kIdDrawn);
        }
        // The widget went with the dialog, so the object must have dropped its pointer; the calls
        // that follow have to cope with having no widget.
        EXPECT_EQ(button.Widget(), nullptr);
        EXPECT_EQ(button.GetWindowText(), "");
        button.Invalidate();
        button.EnableWindow(false);
    }
    {
        // Binding a second object takes the widget from the first.
        CRecordingDialog dlg;
        dlg.Create();
        CRecordingButton first;
        CRecordingButton second;
        first.Bind(dlg, kIdDrawn);
        second.Bind(dlg, kIdDrawn);
        EXPECT_EQ(first.Widget(), nullptr);
        second.Widget()->grab();
        EXPECT_EQ(first.m_draws, 0);
        // The window is never shown, so the grab is the only paint and exactly one draw is
        // expected, by the second object.
        EXPECT_EQ(second.m_draws, 1);
    }
}

}  // namespace
