/*
 * Moves one text column between two tables in steps that depend on which table has it, then
 * creates a table of closed periods and rebuilds a view over the vouchers. The schema is looked at
 * before each change to a column, so a second run finds nothing to move and only rebuilds the
 * view. The script for the table and view is shared with callers that need just that part.
 */
#include "platform/db/CustomColumnMigration.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/engine/TextCollation.h"

namespace platform::db {

namespace {

// The names are pasted into the SQL text, so they must hold no quote. An absent table yields no
// rows and so counts as lacking the column.
bool hasColumn(sqlite3* db, const char* table, const char* column) {
    return detail::queryInt(db, std::string("SELECT COUNT(*) FROM pragma_table_info('") + table + "') WHERE name = '" +
                                    column + "' COLLATE NOCASE") > 0;
}

// Accounting periods closed by the accounting library; a voucher dated in one is locked.
constexpr const char* kClosedPeriods = R"(
CREATE TABLE IF NOT EXISTS accPeriodoCerrado (
    Ejercicio INTEGER NOT NULL,
    Periodo INTEGER NOT NULL,
    ClosedOn DATETIME,
    ClosedBy INTEGER,
    PRIMARY KEY (Ejercicio, Periodo)
);
DROP VIEW IF EXISTS vwAccPolizas;
CREATE VIEW vwAccPolizas AS
SELECT p.PolizaID, p.DocumentID, p.FinancialOperationID, p.Tipo, p.Ejercicio, p.Periodo, p.Num, p.Fecha,
       p.Concepto,
       CASE WHEN EXISTS (SELECT 1 FROM accPeriodoCerrado AS c
                         WHERE c.Ejercicio = p.Ejercicio AND c.Periodo = p.Periodo) THEN -1 ELSE 0 END AS Closed
FROM accPoliza AS p
WHERE p.DeletedOn IS NULL;
)";

}  // namespace

const char* closedPeriodsScript() { return kClosedPeriods; }

void moveDocumentCustom1(sqlite3* db) {
    if (hasColumn(db, "docDocumentExtra", "Custom1")) {
        if (!hasColumn(db, "docDocument", "Custom1"))
            detail::execScript(
                db,
                std::string("ALTER TABLE docDocument ADD COLUMN Custom1 TEXT COLLATE ") + engine::kTextCollationName,
                "No se pudo agregar la columna Custom1 a docDocument");
        // The copy must come before the drop, since it reads the column being dropped. The EXISTS
        // test leaves out documents with nothing to copy.
        detail::execScript(db,
                           "UPDATE docDocument SET Custom1 = (SELECT e.Custom1 FROM docDocumentExtra AS e "
                           "WHERE e.DocumentID = docDocument.DocumentID) "
                           "WHERE Custom1 IS NULL AND EXISTS (SELECT 1 FROM docDocumentExtra AS e "
                           "WHERE e.DocumentID = docDocument.DocumentID AND e.Custom1 IS NOT NULL)",
                           "No se pudo copiar Custom1 de docDocumentExtra a docDocument");
        detail::execScript(db, "ALTER TABLE docDocumentExtra DROP COLUMN Custom1",
                           "No se pudo quitar la columna Custom1 de docDocumentExtra");
    }
    // Runs even when no column was moved. Periods already recorded stay, because only the view is
    // dropped first.
    detail::execScript(db, kClosedPeriods, "No se pudo crear la vista de pólizas");
}

}  // namespace platform::db
