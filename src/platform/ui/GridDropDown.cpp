/*
 * Keeps a snapshot of an unbound source's rows for a drop-down list. Columns are added first, then
 * fetch() asks for each row by signal, sorts the copies and announces them; the lookups read that
 * snapshot, so a new item count or sort column shows only after another fetch().
 */
#include "platform/ui/GridDropDown.h"

#include <algorithm>

#include "runtime/Convert.h"

namespace ui {

int GridDropDown::addColumn(const QString& key, bool visible) {
    keys_.push_back(key);
    visible_.push_back(visible);
    return static_cast<int>(keys_.size());
}

int GridDropDown::columnIndex(const QString& key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].compare(key, Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
    return 0;
}

bool GridDropDown::columnVisible(int colIndex) const {
    return colIndex >= 1 && colIndex <= columnCount() && visible_[static_cast<std::size_t>(colIndex - 1)];
}

void GridDropDown::fetch() {
    rows_.clear();
    for (int row = 1; row <= itemCount_; ++row) {
        Row r{row, GridRowValues(columnCount())};
        // The handler must fill the values during the emit, because the row is moved into the list
        // right after.
        emit UnboundRead(row, r.values);
        rows_.push_back(std::move(r));
    }
    // Index 0 means no such column and leaves the source's order. The stable sort keeps rows with
    // equal keys in that order too.
    if (const int sort = columnIndex(SortColumn)) {
        std::stable_sort(rows_.begin(), rows_.end(), [sort](const Row& a, const Row& b) {
            return rt::compare(a.values.value(sort), b.values.value(sort), true) < 0;
        });
    }
    emit Fetched();
}

int GridDropDown::sourceRow(int listRow) const {
    return listRow >= 0 && listRow < rowCount() ? rows_[static_cast<std::size_t>(listRow)].source : 0;
}

rt::Variant GridDropDown::value(int listRow, const QString& key) const {
    const int col = columnIndex(key);
    if (col == 0 || listRow < 0 || listRow >= rowCount()) return {};
    return rows_[static_cast<std::size_t>(listRow)].values.value(col);
}

int GridDropDown::findBound(const rt::Variant& bound) const {
    const int col = columnIndex(BoundColumn);
    if (col == 0) return -1;
    for (int i = 0; i < rowCount(); ++i)
        if (rt::equals(rows_[static_cast<std::size_t>(i)].values.value(col), bound)) return i;
    return -1;
}

}  // namespace ui
