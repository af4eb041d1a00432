// CListWidget: the report-style list of a dialog. However tall the layout makes it, it
// shows whole rows only: the height left below the last whole row is kept empty rather
// than showing a row cut in half.
#pragma once

#include <QTreeWidget>

class CListWidget : public QTreeWidget {
public:
    // How many whole rows the list asks room for at the least.
    static constexpr int kMinRows = 3;
    // And how wide, in average characters.
    static constexpr int kMinChars = 24;

    explicit CListWidget(QWidget* pParent);

    // The height one row takes, in pixels.
    int RowHeight() const;
    // The height of the area the rows are drawn in.
    int RowAreaHeight() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void updateGeometries() override;
};
