// Handles on the controls of a CDialog, bound by ID after the dialog was created.
// A handle that was not bound, or whose ID is not a control of the right kind, does
// nothing and reads empty.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "comm/ipv4.h"

class CDialog;
class QCheckBox;
class QComboBox;
class QTreeWidget;
class QLineEdit;

class CCheckBox {
public:
    void Bind(CDialog& dlg, int id);
    bool IsChecked() const;
    void SetChecked(bool bChecked);
    // Calls fn with the new state whenever the box is ticked or cleared, by the operator
    // or by SetChecked.
    void OnToggled(std::function<void(bool bChecked)> fn);

private:
    QCheckBox* m_pBox = nullptr;
};

// Report-style list view with one column; the newest line is inserted at the top. Each
// row shows the UTC time its entry arrived, "hh:mm:ss", a space and the entry on one line
// (ListRowText).
class CListView {
public:
    // Seconds since 1970-01-01 00:00 UTC.
    using UtcClock = std::function<int64_t()>;

    CListView();
    void Bind(CDialog& dlg, int id);
    // The one column: at least widthPx wide, and as wide as the view when that is wider.
    void InsertColumn(const std::string& title, int widthPx);
    // Inserts a row for `text` at index 0, stamped with the clock's time now.
    void InsertTop(const std::string& text);
    int GetItemCount() const;
    // The entry of a row as the row shows it, without its time: line ends dropped or
    // joined (ListRowText). "" for a row that does not exist.
    std::string GetItemText(int row) const;
    // The time at the start of a row, "hh:mm:ss"; "" for a row that does not exist.
    std::string GetItemTime(int row) const;
    std::string GetColumnTitle() const;
    // Drops the oldest rows beyond maxRows; a limit of 0 keeps everything.
    void SetMaxRows(int maxRows);
    // Replaces the system's clock (tests); rows already inserted keep their times.
    void SetClock(UtcClock clock);

private:
    QTreeWidget* m_pView = nullptr;
    int m_maxRows = 0;
    UtcClock m_clock;
};

class CComboBox {
public:
    void Bind(CDialog& dlg, int id);
    void AddString(const std::string& text);  // kept in sorted order
    void SetCurSel(int index);
    // Selects the entry whose text is exactly `text`; false, changing nothing, when no
    // entry has it.
    bool SelectString(const std::string& text);
    std::string GetText() const;  // the editable field's current text
    void SetText(const std::string& text);

private:
    QComboBox* m_pCombo = nullptr;
};

// An IPv4 address field. The operator may type anything into it; while its text is not a
// complete dotted address (IsDottedIpv4) the field is marked so.
class CIpAddressCtrl {
public:
    void Bind(CDialog& dlg, int id);
    // Accepts only a valid dotted IPv4 address; returns false and changes nothing
    // otherwise.
    bool SetAddress(const std::string& dotted);
    // The field's text exactly as it stands; it is an address only if IsDottedIpv4 says so.
    std::string GetAddress() const;
    // Enter in the field presses push button `buttonId` of the dialog, as a click does,
    // instead of the dialog's default button.
    void SetEnterPresses(CDialog& dlg, int buttonId);

private:
    QLineEdit* m_pEdit = nullptr;
};
