// Moves a database's text columns, indexes and views from SQLite's NOCASE (ASCII case only) to
// the data layer's text collation, without touching a row: the schema text is rewritten in
// place and the indexes of the changed tables are rebuilt in the new order.
#pragma once

struct sqlite3;

namespace platform::db {

// Runs inside the caller's transaction. A unique index whose values would now collide ("abc"
// and "ABC" in one unique column) raises rt::Error naming the index; the caller's rollback then
// leaves the database as it was. Does nothing on a database already moved.
void moveToTextCollation(sqlite3* db);

}  // namespace platform::db
