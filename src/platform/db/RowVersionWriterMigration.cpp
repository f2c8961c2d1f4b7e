#include "platform/db/RowVersionWriterMigration.h"

#include <string>

#include "platform/db/SqlExec.h"

namespace platform::db {

namespace {

constexpr const char* kRowVersionWriterColumns = R"(
ALTER TABLE docDocument ADD COLUMN RowVersionBy INTEGER;
ALTER TABLE docDocument ADD COLUMN RowVersionFrom INTEGER;
ALTER TABLE docFinancialOperation ADD COLUMN RowVersionBy INTEGER;
ALTER TABLE docFinancialOperation ADD COLUMN RowVersionFrom INTEGER;
)";

// The counter's own trigger (made again: the server replaces a trigger of the same name) leaves
// the writer's columns alone, as setting them is no change of the record; the writer's trigger
// runs only when the counter moved under another writer, so neither runs the other again.
constexpr const char* kRowVersionWriterTriggers = R"(
CREATE TRIGGER docDocument_RowVersion AFTER UPDATE ON docDocument
WHEN NEW.RowVersion IS OLD.RowVersion AND NEW.UserID IS OLD.UserID AND NEW.RowVersionBy IS OLD.RowVersionBy
BEGIN
    UPDATE docDocument SET RowVersion = OLD.RowVersion + 1 WHERE DocumentID = NEW.DocumentID;
END;
CREATE TRIGGER docDocument_RowVersionBy AFTER UPDATE OF RowVersion ON docDocument
WHEN NEW.RowVersion IS NOT OLD.RowVersion AND NEW.RowVersionBy IS NOT pg_backend_pid()
BEGIN
    UPDATE docDocument SET RowVersionBy = pg_backend_pid(), RowVersionFrom = OLD.RowVersion
    WHERE DocumentID = NEW.DocumentID;
END;

CREATE TRIGGER docFinancialOperation_RowVersion AFTER UPDATE ON docFinancialOperation
WHEN NEW.RowVersion IS OLD.RowVersion AND NEW.UserID IS OLD.UserID AND NEW.RowVersionBy IS OLD.RowVersionBy
BEGIN
    UPDATE docFinancialOperation SET RowVersion = OLD.RowVersion + 1
    WHERE FinancialOperationID = NEW.FinancialOperationID;
END;
CREATE TRIGGER docFinancialOperation_RowVersionBy AFTER UPDATE OF RowVersion ON docFinancialOperation
WHEN NEW.RowVersion IS NOT OLD.RowVersion AND NEW.RowVersionBy IS NOT pg_backend_pid()
BEGIN
    UPDATE docFinancialOperation SET RowVersionBy = pg_backend_pid(), RowVersionFrom = OLD.RowVersion
    WHERE FinancialOperationID = NEW.FinancialOperationID;
END;
)";

}  // namespace

void addRowVersionWriter(sqlite3* db) {
    detail::execScript(db, kRowVersionWriterColumns, "No se pudieron agregar las columnas del autor de la versión");
}

const char* rowVersionWriterServerScript() {
    static const std::string script = std::string(kRowVersionWriterColumns) + kRowVersionWriterTriggers;
    return script.c_str();
}

}  // namespace platform::db
