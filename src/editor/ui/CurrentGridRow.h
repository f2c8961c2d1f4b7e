// The items grid's current row as a ProductLineRow: cells by column key, code writes that land
// in read-only columns too (made writable for the moment of the write).
#pragma once

#include <QString>

#include "editor/ProductLineRow.h"
#include "platform/ui/UnboundGrid.h"

namespace editor {

class CurrentGridRow : public ProductLineRow {
public:
    explicit CurrentGridRow(ui::UnboundGrid& grid) : grid_(grid) {}
    rt::Variant cell(std::string_view key) const override {
        const int c = index(key);
        return c > 0 ? grid_.Value(c) : rt::Variant();
    }
    void setCell(std::string_view key, const rt::Variant& value) override {
        const int c = index(key);
        if (c <= 0) return;
        ui::GridColumn& column = grid_.column(c);
        const bool selectable = column.Selectable;
        column.Selectable = true;
        grid_.setValue(c, value);
        column.Selectable = selectable;
    }
    bool hasColumn(std::string_view key) const override { return index(key) > 0; }

private:
    int index(std::string_view key) const {
        return grid_.columnIndex(QString::fromUtf8(key.data(), static_cast<int>(key.size())));
    }
    ui::UnboundGrid& grid_;
};

}  // namespace editor
