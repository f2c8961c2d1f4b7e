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

constexpr const char* kHeld = "SELECT 1 FROM docDocumentVersionHold WHERE DocumentID";

std::string eventWord(const std::string& event) {
    return event == "Insert" ? "INSERT" : event == "Update" ? "UPDATE" : "DELETE";
}

// The triggers of one write of a document's part. On a database file (`split`) two triggers
// whose WHEN clauses look the hold up, so that a held write runs no statement once its note is
// taken and an unheld one moves the version as it always did. A server takes no query in a
// WHEN clause: there one trigger runs both statements, each limited to its case.
std::string partTriggers(const std::string& table, const std::string& event, bool split, bool dropFirst) {
    const bool update = event == "Update";
    const std::string key = event == "Delete" ? "OLD.DocumentID" : "NEW.DocumentID";
    const std::string keys = update ? "IN (OLD.DocumentID, NEW.DocumentID)" : "= " + key;
    const std::string name = table + "_RowVersion" + event;
    const std::string on = " AFTER " + eventWord(event) + " ON " + table + "\n";
    // The version of each document written that no save holds.
    const std::string move = "    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID " + keys +
                             " AND NOT EXISTS (" + kHeld + " = docDocument.DocumentID);\n";
    const std::string note =
        "    UPDATE docDocumentVersionHold SET Written = 1 WHERE DocumentID " + keys + " AND Written = 0;\n";
    std::string script;
    if (dropFirst) script += "DROP TRIGGER IF EXISTS " + name + ";\n";
    if (!split) return script + "CREATE TRIGGER " + name + on + "BEGIN\n" + move + note + "END;\n";
    const std::string unheld = update ? "NOT EXISTS (" + std::string(kHeld) + " = OLD.DocumentID) OR NOT EXISTS (" +
                                            kHeld + " = NEW.DocumentID)"
                                      : "NOT EXISTS (" + std::string(kHeld) + " = " + key + ")";
    // One document: the WHEN clause has told it is not held.
    const std::string moveOne =
        "    UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = " + key + ";\n";
    script += "CREATE TRIGGER " + name + on + "WHEN " + unheld + "\nBEGIN\n" + (update ? move : moveOne) + "END;\n";
    if (dropFirst) script += "DROP TRIGGER IF EXISTS " + table + "_RowVersionHeld" + event + ";\n";
    script += "CREATE TRIGGER " + table + "_RowVersionHeld" + event + on + "WHEN EXISTS (" + kHeld + " " + keys +
              " AND Written = 0)\nBEGIN\n" + note + "END;\n";
    return script;
}

std::string partTriggers(bool split) {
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
    for (const Part& p : kParts)
        for (const char* event : {"Insert", "Update", "Delete"})
            if (p.remove || std::string(event) != "Delete") script += partTriggers(p.table, event, split, split);
    return script;
}

// The document's own trigger; `condition` is what tells a change of the record from taking the
// "in use" mark (and, on a server, from setting the writer's columns).
std::string documentTriggers(const std::string& condition, bool split) {
    const std::string on = "CREATE TRIGGER docDocument_RowVersion AFTER UPDATE ON docDocument\nWHEN " + condition;
    const std::string move =
        "    UPDATE docDocument SET RowVersion = OLD.RowVersion + 1 WHERE DocumentID = NEW.DocumentID";
    const std::string note =
        "    UPDATE docDocumentVersionHold SET Written = 1 WHERE DocumentID = NEW.DocumentID AND Written = 0;\n";
    if (!split)
        return on + "\nBEGIN\n" + move + " AND NOT EXISTS (" + kHeld + " = NEW.DocumentID);\n" + note + "END;\n";
    return "DROP TRIGGER IF EXISTS docDocument_RowVersion;\n" + on + " AND NOT EXISTS (" + kHeld +
           " = NEW.DocumentID)\nBEGIN\n" + move + ";\nEND;\n" +
           "CREATE TRIGGER docDocument_RowVersionHeld AFTER UPDATE ON docDocument\nWHEN " + condition +
           " AND EXISTS (" + kHeld + " = NEW.DocumentID AND Written = 0)\nBEGIN\n" + note + "END;\n";
}

}  // namespace

void addDocumentVersionHold(sqlite3* db) {
    const std::string script = std::string(kHoldTable) + partTriggers(true) +
                               documentTriggers("NEW.RowVersion IS OLD.RowVersion AND NEW.UserID IS OLD.UserID", true);
    detail::execScript(db, script, "No se pudo agregar la retención de la versión del documento");
}

const char* documentVersionHoldServerScript() {
    // The server replaces a trigger of the same name.
    static const std::string script =
        std::string(kHoldTable) + partTriggers(false) +
        documentTriggers(
            "NEW.RowVersion IS OLD.RowVersion AND NEW.UserID IS OLD.UserID AND NEW.RowVersionBy IS OLD.RowVersionBy",
            false);
    return script.c_str();
}

}  // namespace platform::db
