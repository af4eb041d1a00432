/*
 * Keeps a one-column log in a tree widget, newest row on top. InsertTop stamps an entry from the
 * clock, formats it with ListRowText and trims the list to its limit. Time and entry share one
 * cell text, which the getters cut apart by position. Without a bound widget, inserts are dropped
 * and getters return 0 or an empty string.
 */
#include <QHeaderView>
#include <QTreeWidget>
#include <ctime>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/listrow.h"

namespace {

int64_t SystemUtcSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

CListView::CListView() : m_clock(SystemUtcSeconds) {}

void CListView::Bind(CDialog& dlg, int id) {
    m_pView = qobject_cast<QTreeWidget*>(dlg.GetDlgItem(id));
}

// The column is widthPx wide at least and fills a wider view, so that a window the operator
// widened shows longer lines whole.
void CListView::InsertColumn(const std::string& title, int widthPx) {
    if (m_pView == nullptr) {
        return;
    }
    m_pView->setHeaderLabel(QString::fromStdString(title));
    // This minimum keeps the stretched column from shrinking below widthPx in a narrow view.
    m_pView->header()->setMinimumSectionSize(widthPx);
    m_pView->header()->setStretchLastSection(true);
    m_pView->setColumnWidth(0, widthPx);
}

void CListView::InsertTop(const std::string& text) {
    if (m_pView == nullptr) {
        return;
    }
    const std::string row = ListRowText(m_clock(), text);
    // The tree owns the item once it is inserted.
    m_pView->insertTopLevelItem(0, new QTreeWidgetItem(QStringList{QString::fromStdString(row)}));
    SetMaxRows(m_maxRows);
}

int CListView::GetItemCount() const {
    return m_pView != nullptr ? m_pView->topLevelItemCount() : 0;
}

std::string CListView::GetItemText(int row) const {
    const QTreeWidgetItem* pItem = m_pView != nullptr ? m_pView->topLevelItem(row) : nullptr;
    // Skips "hh:mm:ss" and the space, 9 characters. Line ends inside the original entry come back
    // as " | ". A row out of range has no item and gives an empty string.
    return pItem != nullptr ? pItem->text(0).mid(kListRowTimeLength + 1).toStdString()
                            : std::string();
}

std::string CListView::GetItemTime(int row) const {
    const QTreeWidgetItem* pItem = m_pView != nullptr ? m_pView->topLevelItem(row) : nullptr;
    return pItem != nullptr ? pItem->text(0).left(kListRowTimeLength).toStdString() : std::string();
}

std::string CListView::GetColumnTitle() const {
    return m_pView != nullptr ? m_pView->headerItem()->text(0).toStdString() : std::string();
}

void CListView::SetMaxRows(int maxRows) {
    m_maxRows = maxRows;
    // The limit is kept even without a widget, for later inserts; 0 or less means no limit.
    if (m_pView == nullptr || m_maxRows <= 0) {
        return;
    }
    while (m_pView->topLevelItemCount() > m_maxRows) {
        // Rows leave from the bottom, oldest first. Taking an item passes its ownership to the
        // caller, hence the delete.
        delete m_pView->takeTopLevelItem(m_pView->topLevelItemCount() - 1);
    }
}

void CListView::SetClock(UtcClock clock) {
    m_clock = std::move(clock);
}
