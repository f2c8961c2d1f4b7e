// What the sales-rep and partner commission tabs keep alike: the rows shown (grid row n is the
// n-th row), the stored rows taken out (marked deleted at the next save), and the ids and document
// a save gave, put back when the window's save rolls back after the rows were stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Variant.h"

namespace finance {

template <class List>
class StagedCommissionRows {
public:
    using Row = typename List::record_type;

    List& rows() { return *rows_; }
    List& removed() { return *removed_; }

    // Empties both lists (a window cleared for a new record).
    void clear() {
        rows_->Clear();
        removed_->Clear();
        undo_.clear();
    }
    // A row typed into the grid's new-row line: its values by column key. A value the row refuses
    // leaves no half-filled row behind.
    void addRow(const std::vector<std::pair<std::string, rt::Variant>>& values, std::int32_t user) {
        std::string key = "IDNew";
        const auto row = rows_->Add(key);
        try {
            for (const auto& [column, value] : values) row->setValue(rt::Variant(column), value);
        } catch (...) {
            rows_->Remove(rt::Variant(key));
            throw;
        }
        stampCreated(*row, user);
    }
    // Takes out the row at a 1-based position; a stored one is marked at the next save.
    void removeRow(std::int32_t position, std::int32_t user) {
        const auto row = rows_->Item(rt::Variant(position));
        if (!row) return;
        takeOut(*row, user);
        rows_->Remove(rt::Variant(position));
    }
    // After the window's save: committed empties the rows taken out; rolled back puts back the ids
    // the save gave.
    void committed() {
        removed_->Clear();
        undo_.clear();
    }
    void rolledBack() {
        for (const Saved& s : undo_) {
            s.row->DocumentCommissionID = s.id;
            s.row->DocumentID = s.documentID;
        }
        undo_.clear();
    }

protected:
    StagedCommissionRows() : rows_(std::make_shared<List>()), removed_(std::make_shared<List>()) {}

    static rt::Variant now() { return rt::Variant(rt::isoDateTime(rt::Now())); }
    static void stampCreated(Row& row, std::int32_t user) {
        row.CreatedBy = user;
        row.CreatedOn = now();
    }
    // Marks a stored row for deletion at the next save (once; a new row leaves nothing to mark).
    void takeOut(Row& row, std::int32_t user) {
        if (row.DocumentCommissionID <= 0) return;
        std::string key = row.Key;
        if (removed_->Item(rt::Variant(key))) return;
        const auto mark = removed_->Add(key);
        mark->DocumentCommissionID = row.DocumentCommissionID;
        mark->DeletedBy = user;
        mark->DeletedOn = now();
    }
    // Called by the save before the rows are stored.
    void rememberIds() {
        undo_.clear();
        for (const auto& r : *rows_) undo_.push_back({r, r->DocumentCommissionID, r->DocumentID});
    }
    std::shared_ptr<Row> rowAt(int row) const { return rows_->Item(rt::Variant(static_cast<std::int32_t>(row))); }
    rt::Variant cellOf(int row, const std::string& key) const {
        const auto r = rowAt(row);
        return r ? r->Value(rt::Variant(key)) : rt::Variant();
    }
    // Every commission column takes a number: anything else fails before the row changes.
    static void setNumberCell(Row& row, const std::string& key, const rt::Variant& value) {
        double number = 0;
        if (!value.isNull() && !value.isEmpty() && !engine::readNumber(value, number))
            rt::raise(rt::err::TypeMismatch, "El valor capturado no es un número.");
        row.setValue(rt::Variant(key), value);
    }

    std::shared_ptr<List> rows_;
    std::shared_ptr<List> removed_;

private:
    struct Saved {
        std::shared_ptr<Row> row;
        std::int32_t id, documentID;
    };
    std::vector<Saved> undo_;
};

}  // namespace finance
