#include "platform/listwidget.h"

#include <QHeaderView>

CListWidget::CListWidget(QWidget* pParent) : QTreeWidget(pParent) {
    setColumnCount(1);
    setHeaderLabel(QString());
    setRootIsDecorated(false);
    setUniformRowHeights(true);
}

// A row's height as the style draws a line of text, known before any row exists.
int CListWidget::RowHeight() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("0");
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    return std::max(size.height(), fontMetrics().height());
}

int CListWidget::RowAreaHeight() const {
    return viewport()->height();
}

// Fixed by the font alone, never by the rows or the column's width now, so that the
// window's smallest size does not change as the list fills or the window is resized.
QSize CListWidget::minimumSizeHint() const {
    const int frame = 2 * frameWidth();
    return {frame + kMinChars * fontMetrics().averageCharWidth(),
            frame + header()->sizeHint().height() + kMinRows * RowHeight()};
}

QSize CListWidget::sizeHint() const {
    return {QTreeWidget::sizeHint().width(), minimumSizeHint().height()};
}

// The tree view puts the viewport below its header, down to the bottom edge; it is then
// trimmed to whole rows, and what is left below them stays blank.
void CListWidget::updateGeometries() {
    QTreeWidget::updateGeometries();
    const int rowHeight = RowHeight();
    const int headerHeight = header()->isHidden() ? 0 : header()->sizeHint().height();
    const int spare = rowHeight > 0 ? viewport()->height() % rowHeight : 0;
    if (spare > 0)
        setViewportMargins(0, headerHeight, 0, spare);
}
