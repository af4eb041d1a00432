// Handles on the controls of a CDialog, bound by ID after the dialog was created.
// A handle that was not bound, or whose ID is not a control of the right kind, does
// nothing and reads empty.
#pragma once

#include <string>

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

private:
    QCheckBox* m_pBox = nullptr;
};

// Report-style list view with one column; the newest line is inserted at the top.
class CListView {
public:
    void Bind(CDialog& dlg, int id);
    void InsertColumn(const std::string& title, int widthPx);
    // Inserts a row at index 0.
    void InsertTop(const std::string& text);
    int GetItemCount() const;
    std::string GetItemText(int row) const;
    std::string GetColumnTitle() const;
    // Drops the oldest rows beyond maxRows; a limit of 0 keeps everything.
    void SetMaxRows(int maxRows);

private:
    QTreeWidget* m_pView = nullptr;
    int m_maxRows = 0;
};

class CComboBox {
public:
    void Bind(CDialog& dlg, int id);
    void AddString(const std::string& text);  // kept in sorted order
    void SetCurSel(int index);
    std::string GetText() const;  // the editable field's current text
    void SetText(const std::string& text);

private:
    QComboBox* m_pCombo = nullptr;
};

// Four decimal octets 0 to 255, given as dotted-decimal text.
class CIpAddressCtrl {
public:
    void Bind(CDialog& dlg, int id);
    // Accepts only a valid dotted IPv4 address; returns false and changes nothing
    // otherwise.
    bool SetAddress(const std::string& dotted);
    std::string GetAddress() const;  // "a.b.c.d"; empty fields read as 0

private:
    QLineEdit* m_pEdit = nullptr;
};

// True when text is four decimal octets 0 to 255 separated by dots, nothing else. An octet
// has no leading zero ("010" would read as octal to some parsers).
bool IsDottedIpv4(const std::string& text);
