// Counts the moves of each document's version on a SQLite test database: a temporary trigger of
// the test's connection notes every change of docDocument.RowVersion. A server database has no
// such trigger; tests that count skip there.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/Variant.h"

namespace testsupport {

class VersionMoves {
public:
    explicit VersionMoves(engine::DataLayer& db) : db_(db) {
        const char* sql =
            "CREATE TEMP TABLE IF NOT EXISTS versionMoves (DocumentID INTEGER);"
            "DELETE FROM versionMoves;"
            "CREATE TEMP TRIGGER IF NOT EXISTS versionMoved AFTER UPDATE OF RowVersion ON main.docDocument"
            " WHEN NEW.RowVersion IS NOT OLD.RowVersion BEGIN INSERT INTO versionMoves VALUES (NEW.DocumentID); END;";
        EXPECT_EQ(sqlite3_exec(db_.nativeHandle(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // The moves of the document's version since the counting began.
    int of(std::int32_t documentID) const {
        return static_cast<int>(engine::toNumber(
            db_.ExecuteScalar("SELECT COUNT(*) FROM versionMoves WHERE DocumentID = ?", {rt::Variant(documentID)})));
    }
    // Holds of a version still standing (none once an action is over).
    int holdsLeft() const {
        return static_cast<int>(engine::toNumber(db_.ExecuteScalar("SELECT COUNT(*) FROM docDocumentVersionHold")));
    }

private:
    engine::DataLayer& db_;
};

}  // namespace testsupport
