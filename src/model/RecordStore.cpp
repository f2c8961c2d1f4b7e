#include "model/RecordStore.h"

#include <algorithm>
#include <optional>

#include "model/EngineAccess.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"

namespace model {

namespace {

std::string bracket(std::string_view name) { return "[" + std::string(name) + "]"; }

}  // namespace

RecordsetGuard openQuery(std::string_view sql, const engine::Params& params) {
    return openQuery(dataLayer(), sql, params);
}

RecordsetGuard openQuery(engine::DataLayer& db, std::string_view sql, const engine::Params& params) {
    return RecordsetGuard{db, db.GetRecordset(sql, params)};
}

std::int32_t saveRecord(Record& record, std::string_view table, std::string_view keyColumn, std::int32_t id,
                        const SaveOptions& options) {
    engine::DataLayer& db = dataLayer();
    // A save inside the caller's transaction joins it: its only write is one statement (or a
    // recordset update that guards its own tables), so a failure changes nothing by itself and
    // the caller's rollback undoes the rest. Alone, the key and the row go in one transaction.
    std::optional<engine::Transaction> tx;
    if (!db.inTransaction()) tx.emplace(db);
    const bool update = options.updateWhenPositive ? id > 0 : id != 0;
    if (update && record.knowsStoredRow(id)) {
        // The row the record was read from: changed by its key, without reading it, in the
        // columns whose values differ from those read (nothing at all when none does).
        const std::vector<char> written = record.changedColumns();
        const bool any = std::find(written.begin(), written.end(), char{1}) != written.end();
        if (any || options.beforeUpdate) {
            std::string cursor;
            cursor.reserve(table.size() + keyColumn.size() + 40);
            cursor.append("SELECT * FROM [").append(table).append("] WHERE [").append(keyColumn).append("] is Null");
            RecordsetGuard row{db, db.GetRecordset(cursor, engine::Access::Updatable)};
            row->EditByKey(rt::Variant(id));
            record.writeRow(*row, *record.sharedBinding(*row), keyColumn, options.skipEmpty, written);
            if (options.beforeUpdate) options.beforeUpdate(*row);
            row->Update();
        }
        if (tx) tx->commit();
        return id;
    }
    std::string select;
    select.reserve(table.size() + keyColumn.size() + 40);
    select.append("SELECT * FROM [").append(table).append("] WHERE [").append(keyColumn);
    select.append(update ? "] = ?" : "] is Null");
    RecordsetGuard row{db, update ? db.GetRecordset(select, engine::Access::Updatable, {rt::Variant(id)})
                                  : db.GetRecordset(select, engine::Access::Updatable)};
    if (!update) row->AddNew();
    record.writeRow(*row, keyColumn, options.skipEmpty);
    if (options.beforeUpdate) options.beforeUpdate(*row);
    row->Update();
    const std::int32_t key = rt::CLng(row->value(keyColumn));
    if (tx) tx->commit();
    return key;
}

bool loadRecord(Record& record, std::string_view table, std::string_view keyColumn, std::int32_t id) {
    return id > 0 && loadRecord(dataLayer(), record, table, keyColumn, id);
}

bool loadRecord(engine::DataLayer& db, Record& record, std::string_view table, std::string_view keyColumn,
                std::int32_t id) {
    if (id <= 0) return false;
    RecordsetGuard row =
        openQuery(db, "SELECT * FROM " + bracket(table) + " WHERE " + bracket(keyColumn) + " = ?", {rt::Variant(id)});
    if (row->eof()) return false;
    record.readRow(*row);
    record.keepStoredImage(id);
    return true;
}

void deleteRecord(std::string_view table, std::string_view keyColumn, std::int32_t id) {
    deleteRecord(dataLayer(), table, keyColumn, id);
}

void deleteRecord(engine::DataLayer& db, std::string_view table, std::string_view keyColumn, std::int32_t id) {
    db.ExecuteNonQuery("DELETE FROM " + bracket(table) + " WHERE " + bracket(keyColumn) + " = ?", {rt::Variant(id)});
}

void softDeleteRecord(std::string_view table, std::string_view keyColumn, std::int32_t id) {
    dataLayer().ExecuteNonQuery(
        "UPDATE " + bracket(table) + " SET DeletedOn = Now, DeletedBy=? WHERE " + bracket(keyColumn) + " = ?",
        {rt::Variant(engineUserID()), rt::Variant(id)});
}

}  // namespace model
