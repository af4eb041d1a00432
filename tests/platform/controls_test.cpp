/*
 * Exercises the dialog's control handles against real Qt widgets. Each test gets a newly created
 * dialog, binds a handle to a control by its id, acts through the handle or by simulated
 * keystrokes, and reads the result back through the handle, the dialog or the widget itself.
 * Comparing these views shows that they agree on one text, and that refused input or a wrong
 * binding changes nothing.
 */
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <climits>

#include "platform/listrow.h"
#include "tests/platform/testdialog.h"

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { m_dlg.Create(); }
    template <typename T>
    T* Widget(int id) {
        // Gives null when the id is unknown or the widget is of another class, so callers assert
        // on the result before using it.
        return qobject_cast<T*>(m_dlg.GetDlgItem(id));
    }
    CRecordingDialog m_dlg;
};

TEST_F(ControlsTest, ItemTextAndSignedIntegers) {
    struct Row {
        const char* name;
        int id;
        const char* text;  // nullptr: set the integer instead
        int value;
        const char* expected;
    };
    // All rows work on one dialog, so the order matters: the refused address expects an empty
    // field, which holds only while no valid address has been set. INT_MIN is included because it
    // has no positive counterpart in int, so a conversion that negates first would overflow.
    const Row rows[] = {
        {"edit text", kIdEdit, "12.500000", 0, "12.500000"},
        {"label", kIdLabel, "Depth (m)", 0, "Depth (m)"},
        {"check box caption", kIdCheck, "GPS Aid Enable", 0, "GPS Aid Enable"},
        {"negative", kIdEdit, nullptr, -42, "-42"},
        {"zero", kIdEdit, nullptr, 0, "0"},
        {"most negative", kIdEdit, nullptr, INT_MIN, "-2147483648"},
        {"largest", kIdEdit, nullptr, INT_MAX, "2147483647"},
        {"unknown id", 999, "x", 0, ""},
        {"address control refuses", kIdIp, "256.1.1.1", 0, ""},
        {"address control", kIdIp, "10.1.2.3", 0, "10.1.2.3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.text != nullptr) {
            m_dlg.SetDlgItemText(row.id, row.text);
        } else {
            m_dlg.SetDlgItemInt(row.id, row.value);
        }
        EXPECT_EQ(m_dlg.GetDlgItemText(row.id), row.expected);
    }
}

TEST_F(ControlsTest, CheckBox) {
    CCheckBox box;
    box.Bind(m_dlg, kIdCheck);
    EXPECT_FALSE(box.IsChecked());
    box.SetChecked(true);
    EXPECT_TRUE(box.IsChecked());
    box.SetChecked(false);
    EXPECT_FALSE(box.IsChecked());
}

// Binding to a missing id or another kind of control is no error in itself: later calls are
// ignored, and reads give false, zero or an empty text.
TEST_F(ControlsTest, HandlesOfTheWrongKindOrIdDoNothing) {
    CCheckBox box;
    box.Bind(m_dlg, kIdEdit);
    box.SetChecked(true);
    EXPECT_FALSE(box.IsChecked());
    CListView list;
    list.Bind(m_dlg, 999);
    list.InsertTop("x");
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetItemText(0), "");
    CComboBox combo;
    combo.Bind(m_dlg, kIdIp);
    combo.SetText("5");
    EXPECT_EQ(combo.GetText(), "");
    CIpAddressCtrl ip;
    ip.Bind(m_dlg, kIdEdit);
    // The address is well formed, so the wrong kind of control is the only reason to refuse it.
    // The edit must also stay empty.
    EXPECT_FALSE(ip.SetAddress("1.2.3.4"));
    EXPECT_EQ(m_dlg.GetDlgItemText(kIdEdit), "");
}

TEST_F(ControlsTest, ListViewInsertsAtTheTopUnderItsColumnTitle) {
    CListView list;
    list.Bind(m_dlg, kIdList);
    list.InsertColumn("Parosci Data", 400);
    for (const char* line : {"12.500000", "12.600000", "12.700000"}) {
        list.InsertTop(line);
    }
    EXPECT_EQ(list.GetColumnTitle(), "Parosci Data");
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0), "12.700000");
    EXPECT_EQ(list.GetItemText(1), "12.600000");
    EXPECT_EQ(list.GetItemText(2), "12.500000");
    // A row past the end reads as empty text and empty time.
    EXPECT_EQ(list.GetItemText(3), "");
    EXPECT_EQ(list.GetItemTime(3), "");

    auto* pView = Widget<QTreeWidget>(kIdList);
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->columnCount(), 1);
    EXPECT_FALSE(pView->isHeaderHidden());
    // At least as wide as asked, and as wide as a wider view.
    EXPECT_EQ(pView->columnWidth(0), std::max(400, pView->viewport()->width()));

    // A limit keeps the newest rows.
    list.SetMaxRows(2);
    // Setting the limit trims the list at once: 12.500000, the oldest of three, is gone before
    // anything new arrives.
    EXPECT_EQ(list.GetItemCount(), 2);
    list.InsertTop("12.800000");
    // The new row pushes out 12.600000, so the count stays at the limit.
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0), "12.800000");
    EXPECT_EQ(list.GetItemText(1), "12.700000");
}

// What the operator reads: the time each entry arrived, then the entry on one line, so no
// row shows an empty line under its text.
TEST_F(ControlsTest, ListRowsStartWithTheirTimeAndTakeOneLineEach) {
    CListView list;
    list.Bind(m_dlg, kIdList);
    // 12 * 3600 + 34 * 60 + 56 = 45296.
    int64_t now = 45296;  // 12:34:56 UTC
    // Captures by reference, so adding to now moves the list's clock.
    list.SetClock([&now] { return now; });
    list.InsertTop("$USBL1,123456.00,4511.00,N\r\n");
    // The first row must keep 12:34:56 after this, which shows that a row's time is fixed when it
    // is inserted.
    now += 3600;
    // The line break between the two texts becomes " | ", while the one at the end is dropped.
    list.InsertTop("ALIGN COMPLETE\r\nNAV MODE\n");
    list.InsertTop("12.500000");

    auto* pView = Widget<QTreeWidget>(kIdList);
    ASSERT_NE(pView, nullptr);
    const char* const shown[] = {"13:34:56 12.500000", "13:34:56 ALIGN COMPLETE | NAV MODE",
                                 "12:34:56 $USBL1,123456.00,4511.00,N"};
    ASSERT_EQ(pView->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // The widget shows time and text in one column; GetItemTime and GetItemText return the two
        // parts separately.
        EXPECT_EQ(pView->topLevelItem(row)->text(0).toStdString(), shown[row]) << row;
    }
    EXPECT_EQ(list.GetItemText(1), "ALIGN COMPLETE | NAV MODE");
    EXPECT_EQ(list.GetItemTime(1), "13:34:56");
    EXPECT_EQ(list.GetItemText(2), "$USBL1,123456.00,4511.00,N");
    EXPECT_EQ(list.GetItemTime(2), "12:34:56");
}

TEST_F(ControlsTest, ComboKeepsASortedListAndReadsTheTypedText) {
    CComboBox combo;
    combo.Bind(m_dlg, kIdCombo);
    for (const char* port : {"3", "10", "1", "2", "B", "a"}) {
        combo.AddString(port);
    }
    auto* pCombo = Widget<QComboBox>(kIdCombo);
    ASSERT_NE(pCombo, nullptr);
    QStringList items;
    for (int i = 0; i < pCombo->count(); ++i) {
        items << pCombo->itemText(i);
    }
    // Sorted as text without regard to case: "10" comes before "2", and "a" before "B".
    EXPECT_EQ(items, (QStringList{"1", "10", "2", "3", "a", "B"}));
    // Adding strings leaves the field alone.
    EXPECT_EQ(combo.GetText(), "");

    // The index counts in sorted order, so 2 picks "2", although it was the fourth string added.
    combo.SetCurSel(2);
    EXPECT_EQ(combo.GetText(), "2");

    pCombo->lineEdit()->clear();
    QTest::keyClicks(pCombo->lineEdit(), "12");
    EXPECT_EQ(combo.GetText(), "12");
    EXPECT_EQ(m_dlg.GetDlgItemText(kIdCombo), "12");
    // By default an editable QComboBox adds typed text to its list on Return, so the count of 6
    // shows that this is turned off.
    QTest::keyClick(pCombo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(pCombo->count(), 6) << "typed text joined the list";
    EXPECT_EQ(combo.GetText(), "12");
}

// A failed search returns false and leaves the earlier selection in place.
TEST_F(ControlsTest, ComboSelectsAnEntryByItsText) {
    CComboBox combo;
    combo.Bind(m_dlg, kIdCombo);
    for (const char* entry : {"1", "2", "/dev/ttyUSB0"}) combo.AddString(entry);
    EXPECT_TRUE(combo.SelectString("/dev/ttyUSB0"));
    EXPECT_EQ(combo.GetText(), "/dev/ttyUSB0");
    EXPECT_TRUE(combo.SelectString("2"));
    EXPECT_EQ(combo.GetText(), "2");
    EXPECT_FALSE(combo.SelectString("/dev/ttyUSB")) << "only the whole text matches";
    EXPECT_EQ(combo.GetText(), "2");
}

// The field shows every keystroke as typed; what is not a complete address is marked,
// and the text is handed on unchanged for the console to judge.
TEST_F(ControlsTest, AddressControlKeepsWhatIsTypedAndMarksIncompleteText) {
    CIpAddressCtrl ip;
    ip.Bind(m_dlg, kIdIp);
    auto* pEdit = Widget<QLineEdit>(kIdIp);
    ASSERT_NE(pEdit, nullptr);
    const auto isMarked = [pEdit] {
        return !pEdit->styleSheet().isEmpty() && !pEdit->toolTip().isEmpty();
    };
    EXPECT_TRUE(isMarked()) << "an empty field is no address";

    for (const char* good : {"127.0.0.2", "0.0.0.0", "255.255.255.255"}) {
        EXPECT_TRUE(ip.SetAddress(good)) << good;
        EXPECT_EQ(ip.GetAddress(), good);
        EXPECT_FALSE(isMarked()) << good;
    }
    // Sets a known address first, so that each refusal below can be seen to leave it untouched.
    // This differs from typing, where faulty text stays in the field.
    ip.SetAddress("127.0.0.2");
    // The last entry has a leading zero, which parsers such as inet_aton read as octal, making 010
    // an 8.
    for (const char* bad : {"256.1.1.1", "1.2.3", "a.b.c.d", "1.2.3.4.5", "010.1.1.1"}) {
        EXPECT_FALSE(ip.SetAddress(bad)) << bad;
        EXPECT_EQ(ip.GetAddress(), "127.0.0.2") << bad;
    }

    struct Row {
        const char* typed;
        bool bComplete;
    };
    const Row rows[] = {
        {"127.0.0.2", true},   {"abc300.1x.2.3", false}, {"127.0.0", false},   {"256.1.1.1", false},
        {"a.b.c.d", false},    {"1.2.3.4.5", false},     {"010.1.1.1", false}, {"10.1.1.1", true},
        {" 10.1.1.1", false},  {"10.1.1.1 ", false},     {"", false},          {"127.0.0.", false},
        {"127.0.0.255", true}, {"1.2.3.4.", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        pEdit->clear();
        // Keystrokes pass through the line edit's own input handling, where a validator or input
        // mask could drop characters; setting the text directly would not show that.
        QTest::keyClicks(pEdit, row.typed);
        EXPECT_EQ(pEdit->text().toStdString(), row.typed) << "a keystroke was dropped";
        EXPECT_EQ(ip.GetAddress(), row.typed);
        EXPECT_EQ(m_dlg.GetDlgItemText(kIdIp), row.typed);
        EXPECT_EQ(isMarked(), !row.bComplete);
    }
    // Completing the address clears the mark at the keystroke that completes it.
    pEdit->clear();
    QTest::keyClicks(pEdit, "127.0.0.");
    EXPECT_TRUE(isMarked());
    QTest::keyClicks(pEdit, "9");
    EXPECT_FALSE(isMarked());
    // Removing the 9 leaves "127.0.0." again, so the mark has to come back as well as go away.
    QTest::keyClick(pEdit, Qt::Key_Backspace);
    EXPECT_TRUE(isMarked());
}

}  // namespace
