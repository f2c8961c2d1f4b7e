// The schema's SQLite scripts read for PostgreSQL, so that the server takes the same migration
// files and seed as the file database, with SQLite's meaning:
// - column types: INTEGER, SMALLINT and BOOLEAN (-1/0) as integer, REAL as double precision,
//   text and dates as text; "INTEGER PRIMARY KEY" as an identity key that also takes explicit
//   keys (the sequence is moved past the keys an INSERT gives); text columns compare with the
//   collation of their declaration (NOCASE and JETTEXT: jettext; none: "C", byte by byte);
// - "NOT NULL ON CONFLICT REPLACE DEFAULT x": a Null written is the default, on insert and on
//   update (a trigger the server makes from the columns marked so);
// - SQLite's functions as the sqlite_* functions of PgSchemaFunctions (strftime, printf,
//   substr...), IFNULL as coalesce, "a IS b" as IS NOT DISTINCT FROM, MAX(a, b) as greatest;
// - views dropped with the views that read them made again at the end of the script, as SQLite
//   keeps them by name; triggers as a trigger function and its trigger; PRAGMA dropped.
// "?" placeholders become $1, $2...
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

class PgSchemaConverter {
public:
    // Every statement of a script, each a PostgreSQL statement of its own (no trailing ";").
    static std::vector<std::string> convertScript(std::string_view sqlite);
    // The same, each trigger's body naming its tables in `ruleSchema`: a session's temporary
    // table of the same name does not stand in for them.
    static std::vector<std::string> convertScript(std::string_view sqlite, const std::string& ruleSchema);
    // One statement (a trailing ";" allowed); raises when the text holds more than one.
    static std::string convertStatement(std::string_view sqlite);
};

}  // namespace platform::db
