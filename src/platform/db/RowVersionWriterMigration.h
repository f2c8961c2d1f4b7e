// Who moved a record's version counter last (RowVersionBy) and the version that writer's run of
// writes started from (RowVersionFrom), on the records that keep a counter: docDocument and
// docFinancialOperation. A window's own commands move its record's version as another user's
// save would; these columns let it tell the two apart.
//
// On a server the writer is the server process of the connection (pg_backend_pid()), set by a
// trigger whenever the counter moves: a run of writes of one connection keeps the version it
// started from, and a write of another connection starts a new run. A window that read version
// V may take the current version as its own when the writer is its connection and the run
// started at V or before. On a database file the columns are added and stay empty: the file's
// commit counter tells another connection's writes there.
#pragma once

struct sqlite3;

namespace platform::db {

void addRowVersionWriter(sqlite3* db);
// The same for a server, as SQLite text its converter reads.
const char* rowVersionWriterServerScript();

}  // namespace platform::db
