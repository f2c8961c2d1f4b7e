// The current row of a stepped SQLite statement as RowValues: each value read where SQLite holds
// it, as a read recordset's cell over the same statement would hold it (a Boolean column's
// number as a flag, a Date column's text as a date, a Double column's whole number as a number,
// a column without a declared type typed by its first value that has one).
#pragma once

#include <memory>
#include <vector>

#include <sqlite3.h>

#include "platform/engine/DataLayerImpl.h"
#include "platform/engine/RowValues.h"
#include "runtime/RepeatedDate.h"

namespace engine {

class SqliteStatementRow final : public RowValues {
public:
    SqliteStatementRow(sqlite3_stmt* stmt, std::shared_ptr<const ColumnSet> columns);

    // After each step that gave a row, before the row is handed over.
    void stepped();

    int fieldCount() const override { return static_cast<int>(columns_->cols.size()); }
    const std::string& fieldName(int index) const override { return columns_->cols[checked(index)].name; }
    int fieldIndex(std::string_view name) const noexcept override { return columns_->find(name); }
    std::shared_ptr<const void> columnList() const noexcept override { return columns_; }

    rt::Variant value(int index) const override;
    Found wholeNumber(int index, std::int32_t& out) const override;
    Found number(int index, double& out) const override;
    Found text(int index, std::string_view& out) const override;
    Found flag(int index, bool& out) const override;
    std::size_t readStraight(const Straight* columns, std::size_t n, void* base, bool skipNull) const override;

private:
    // The index as a column's, raising as a recordset does for one it does not have.
    std::size_t checked(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= current_.size()) [[unlikely]]
            refuseIndex(index);
        return static_cast<std::size_t>(index);
    }
    [[noreturn]] static void refuseIndex(int index);
    // The value of a Date column (the type value reads it by).
    rt::Variant dateValue(int index) const;

    sqlite3_stmt* stmt_;
    std::shared_ptr<const ColumnSet> columns_;
    std::vector<int> types_;            // each column's field type for the rows to come (0: not known yet)
    std::vector<int> current_;          // the same for the current row (a column typed by it reads untyped)
    std::vector<std::size_t> untyped_;  // the columns without a declared type
    mutable rt::RepeatedDate dates_;    // the date texts read (the last one kept)
};

}  // namespace engine
