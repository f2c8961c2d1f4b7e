// Moves the document's Custom1 from docDocumentExtra to docDocument: a value that docDocument
// does not hold yet is copied, then the docDocumentExtra column is dropped. Runs inside the
// migration's transaction, so a failed copy drops nothing. Also adds the closed accounting
// periods and the vouchers view that tells whether a document's voucher is in one.
#pragma once

struct sqlite3;

namespace platform::db {

void moveDocumentCustom1(sqlite3* db);
// The closed accounting periods and the vouchers view alone, as SQLite text: what a schema made
// with Custom1 in docDocument from the start still needs.
const char* closedPeriodsScript();

}  // namespace platform::db
