// What a save rewrites: every docDocumentItem row an UPDATE reaches is noted in a temporary
// table (temp.written) by a temporary trigger of the connection.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <set>

namespace testsupport {

// Starts noting; false when the trigger could not be made.
inline bool noteLineUpdates(sqlite3* db) {
    return sqlite3_exec(db,
                        "CREATE TEMP TABLE written (id INTEGER);"
                        "CREATE TEMP TRIGGER lineWritten AFTER UPDATE ON docDocumentItem "
                        "BEGIN INSERT INTO written VALUES (NEW.DocumentItemID); END;",
                        nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The ids of the lines updated since the noting started or was last forgotten.
inline std::set<std::int32_t> updatedLines(sqlite3* db) {
    std::set<std::int32_t> out;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM temp.written", -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) out.insert(sqlite3_column_int(q, 0));
    sqlite3_finalize(q);
    return out;
}

inline void forgetLineUpdates(sqlite3* db) { sqlite3_exec(db, "DELETE FROM temp.written", nullptr, nullptr, nullptr); }

}  // namespace testsupport
