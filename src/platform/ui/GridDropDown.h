// A drop-down list for columns of the unbound grid, fed by an unbound source of several columns:
// the list asks UnboundRead(row, values) for each of its ItemCount rows when it fetches, offers
// them sorted by one column, and a column that uses it stores the value of the bound column and
// shows the value of the shown column (UnboundGrid::setColumnDropDown). The row chosen last is
// found again by its bound value.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "platform/ui/UnboundGrid.h"

namespace ui {

class GridDropDown : public QObject {
    Q_OBJECT
public:
    explicit GridDropDown(QObject* parent = nullptr) : QObject(parent) {}

    // Columns of the source, by key (Index 1-based, the order added); hidden ones are not shown
    // in the list but can be bound or read.
    int addColumn(const QString& key, bool visible = true);
    int columnCount() const { return static_cast<int>(keys_.size()); }
    int columnIndex(const QString& key) const;  // 0 when none (case-insensitive)
    bool columnVisible(int colIndex) const;

    QString BoundColumn;  // the value a cell stores
    QString ListField;    // the text the list shows
    QString SortColumn;   // the order of the list ("" = the source's order)
    int WidthTwips = 0;

    int ItemCount() const { return itemCount_; }
    void setItemCount(int n) { itemCount_ = n < 0 ? 0 : n; }
    // Reads every row of the source again, then tells the columns that use the list.
    void fetch();

    // The rows read, in list order: their source row (1-based) and values.
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int sourceRow(int listRow) const;  // listRow 0-based
    rt::Variant value(int listRow, const QString& key) const;
    // The first row, in list order, whose bound value equals `bound` (0-based), -1 when none.
    int findBound(const rt::Variant& bound) const;

signals:
    void UnboundRead(int row, ui::GridRowValues& values);
    void Fetched();

private:
    struct Row {
        int source = 0;
        GridRowValues values;
    };
    std::vector<QString> keys_;
    std::vector<bool> visible_;
    std::vector<Row> rows_;
    int itemCount_ = 0;
};

}  // namespace ui
