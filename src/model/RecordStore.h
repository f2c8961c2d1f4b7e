// The common database forms of a record's Save, Load and Delete and of a list's Load, for the
// record classes built on Record and RecordList. Statements bind their values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/EngineAccess.h"
#include "model/Record.h"
#include "model/RecordList.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/RowValues.h"

namespace model {

struct SaveOptions {
    // Leave a column whose value is empty untouched (its default on a new row).
    bool skipEmpty = true;
    // Update the row when the id is above 0; otherwise any id other than 0 updates.
    bool updateWhenPositive = true;
    // Called with the open recordset after the columns are set and before the row is written.
    std::function<void(engine::Recordset&)> beforeUpdate;
};

// Writes the record's row of `table` in one transaction: the row whose key is `id`, or a new
// row; every column of the row but the key is set to what Value gives for its name. Returns
// the row's key (read back after an insert). A failure rolls back and raises.
std::int32_t saveRecord(Record& record, std::string_view table, std::string_view keyColumn, std::int32_t id,
                        const SaveOptions& options = {});
// Reads the row whose key is `id` into the record (nothing for an id of 0 or below). Returns
// whether a row came back.
bool loadRecord(Record& record, std::string_view table, std::string_view keyColumn, std::int32_t id);
// Removes the row: "DELETE FROM [table] WHERE [key] = id".
void deleteRecord(std::string_view table, std::string_view keyColumn, std::int32_t id);
// The same two on a given data layer, for records that carry their own engine.
bool loadRecord(engine::DataLayer& db, Record& record, std::string_view table, std::string_view keyColumn,
                std::int32_t id);
void deleteRecord(engine::DataLayer& db, std::string_view table, std::string_view keyColumn, std::int32_t id);
// Marks the row deleted with the database's current time and the engine's user.
void softDeleteRecord(std::string_view table, std::string_view keyColumn, std::int32_t id);

// Hands a recordset back to the data layer when the scope ends.
struct RecordsetGuard {
    engine::DataLayer& db;
    engine::RecordsetRef rs;
    ~RecordsetGuard() { db.Dispose(rs); }
    engine::Recordset& operator*() const { return *rs; }
    engine::Recordset* operator->() const { return rs.get(); }
};

// Opens a query through the engine's data layer (or the one given).
RecordsetGuard openQuery(std::string_view sql, const engine::Params& params = {});
RecordsetGuard openQuery(engine::DataLayer& db, std::string_view sql, const engine::Params& params = {});

// A list's Load with keys of the list's own choosing: runs the query and adds, in its order, one
// record per row through the list's addLoaded (its own Add) under the key that `keyOf` gives for
// the row ("IDNew" takes a new-record key), with every column whose name (blanks removed) the
// record knows assigned through Value. The list is not emptied first. `added` is called for each
// record after its columns are assigned. The rows are read where the database's answer holds
// them (DataLayer::forEachRow): a failed query raises before any record is added.
template <class T>
void loadListKeyed(RecordList<T>& list, std::string_view sql, const engine::Params& params,
                   const std::function<std::string(const engine::RowValues&)>& keyOf,
                   const std::function<void(T&, const engine::RowValues&)>& added = {}) {
    std::shared_ptr<const Record::RowBinding> binding;
    dataLayer().forEachRow(sql, params, [&](const engine::RowValues& row) {
        if (!binding) binding = T().sharedBinding(row);
        std::string key = keyOf(row);
        auto r = list.addLoaded(key);
        r->readRow(row, *binding);
        if (added) added(*r, row);
    });
}

// A list's Load keyed "ID" followed by the row's key column (see loadListKeyed).
template <class T>
void loadList(RecordList<T>& list, std::string_view sql, const engine::Params& params, std::string_view keyColumn,
              const std::function<void(T&, const engine::RowValues&)>& added = {}) {
    int keyField = -1;
    loadListKeyed<T>(
        list, sql, params,
        [&](const engine::RowValues& row) {
            if (keyField < 0) keyField = row.fieldIndex(keyColumn);
            // A whole number read as it is; any other value through its conversion.
            std::int32_t id = 0;
            if (row.wholeNumber(keyField, id) == engine::RowValues::Found::Value) return idKey(id);
            return idKey(row.value(keyField).toLong());
        },
        added);
}

}  // namespace model
