#include "platform/db/DocumentVersionHoldMigration.h"

#include <string>

#include "platform/db/SqlExec.h"

namespace platform::db {

namespace {

constexpr const char* kHoldTable = R"(
CREATE TABLE docDocumentVersionHold (
    DocumentID INTEGER PRIMARY KEY,
    Written INTEGER NOT NULL DEFAULT 0
);
)";

// A trigger of a document's part: moves the version unless a save holds it, and notes in the
// hold that something was written.
std::string partTrigger(const std::string& table, const char* event, const char* keys) {
    const std::string where = std::string("DocumentID IN (") + keys + ")";
    return "CREATE TRIGGER " + table + "_RowVersion" + event + " AFTER " +
           (std::string(event) == "Insert"   ? "INSERT"
            : std::string(event) == "Update" ? "UPDATE"
                                             : "DELETE") +
           " ON " + table +
           "\nBEGIN\n"
           "    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE " +
           where +
           " AND DocumentID NOT IN (SELECT DocumentID FROM docDocumentVersionHold);\n"
           "    UPDATE docDocumentVersionHold SET Written = 1 WHERE " +
           where +
           " AND Written = 0;\n"
           "END;\n";
}

std::string partTriggers(bool dropFirst) {
    struct Part {
        const char* table;
        bool remove;  // the part has a delete trigger
    };
    static constexpr Part kParts[] = {{"docDocumentExtra", false},
                                      {"docDocumentItem", true},
                                      {"docDocumentTax", true},
                                      {"docDocumentTaxSum", true},
                                      {"docDocumentTaxDetail", true}};
    std::string script;
    for (const Part& p : kParts) {
        const std::string table = p.table;
        for (const char* event : {"Insert", "Update", "Delete"}) {
            if (std::string(event) == "Delete" && !p.remove) continue;
            if (dropFirst) script += "DROP TRIGGER IF EXISTS " + table + "_RowVersion" + event + ";\n";
            const char* keys = std::string(event) == "Insert"   ? "NEW.DocumentID"
                               : std::string(event) == "Delete" ? "OLD.DocumentID"
                                                                : "OLD.DocumentID, NEW.DocumentID";
            script += partTrigger(table, event, keys);
        }
    }
    return script;
}

// The document's own trigger; `condition` is what tells a change of the record from taking the
// "in use" mark (and, on a server, from setting the writer's columns).
std::string documentTrigger(const char* condition) {
    return std::string("CREATE TRIGGER docDocument_RowVersion AFTER UPDATE ON docDocument\nWHEN ") + condition +
           "\nBEGIN\n"
           "    UPDATE docDocument SET RowVersion = OLD.RowVersion + 1 WHERE DocumentID = NEW.DocumentID"
           " AND DocumentID NOT IN (SELECT DocumentID FROM docDocumentVersionHold);\n"
           "    UPDATE docDocumentVersionHold SET Written = 1 WHERE DocumentID = NEW.DocumentID AND Written = 0;\n"
           "END;\n";
}

}  // namespace

void addDocumentVersionHold(sqlite3* db) {
    const std::string script = std::string(kHoldTable) + partTriggers(true) +
                               "DROP TRIGGER IF EXISTS docDocument_RowVersion;\n" +
                               documentTrigger("NEW.RowVersion IS OLD.RowVersion AND NEW.UserID IS OLD.UserID");
    detail::execScript(db, script, "No se pudo agregar la retención de la versión del documento");
}

const char* documentVersionHoldServerScript() {
    // The server replaces a trigger of the same name.
    static const std::string script =
        std::string(kHoldTable) + partTriggers(false) +
        documentTrigger(
            "NEW.RowVersion IS OLD.RowVersion AND NEW.UserID IS OLD.UserID AND NEW.RowVersionBy IS OLD.RowVersionBy");
    return script.c_str();
}

}  // namespace platform::db
