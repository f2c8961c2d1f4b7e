// Moves a database's text columns, indexes and views from SQLite's NOCASE (ASCII case only) to
// the data layer's text collation, without touching a row: the schema text is rewritten in
// place and the indexes of the changed tables are rebuilt in the new order.
#pragma once

#include <vector>

struct sqlite3;

namespace platform::db {

struct Migration;

// Runs inside the caller's transaction. A unique index whose values would now collide ("abc"
// and "ABC" in one unique column) raises rt::Error naming the index; the caller's rollback then
// leaves the database as it was. Does nothing on a database already moved.
void moveToTextCollation(sqlite3* db);

// Gives the data layer's text collation to the text columns without a collation of the tables
// that the dialect's DDL made before it added one (CREATE TABLE t (V TEXT(50))). The schema's
// own tables (those the built-in migrations create, and the upgrade's and key reservation's
// tables) keep their columns as declared: only the other tables are changed. Runs inside the
// caller's transaction; a unique index that would now collide raises naming it, as above.
void moveDialectTablesToTextCollation(sqlite3* db);
// The same with the schema's tables taken from the migrations given.
void moveDialectTablesToTextCollation(sqlite3* db, const std::vector<Migration>& schema);

}  // namespace platform::db
