// One move of a document's version per save. The version (RowVersion) moves whenever the
// document's row or one of its parts (extra row, lines, tax rows) is written; a save that writes
// a thousand lines moved it a thousand times, each move rewriting the document's wide row.
//
// A save holds the document's version: it adds a row for the document to
// docDocumentVersionHold inside its transaction, the version triggers then only note there that
// something was written, and the save moves the version once when it lets the hold go (the row
// removed before the commit, so nobody else ever sees it). Writers that take no hold move the
// version as before. On a server another connection's transaction does not see the hold row, so
// its writes move the version as before too.
#pragma once

struct sqlite3;

namespace platform::db {

void addDocumentVersionHold(sqlite3* db);
// The same for a server, as SQLite text its converter reads (the document's own trigger there
// also leaves the writer's columns alone, see RowVersionWriterMigration.h).
const char* documentVersionHoldServerScript();

}  // namespace platform::db
