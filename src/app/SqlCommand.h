// suite --database FILE|postgresql://HOST/DB sql "STATEMENT": runs one statement in the module's
// dialect on a suite database, a file or a server's. Rows (those of a SELECT and those of RETURNING) print under a
// header line as tab-separated text the way PostgreSQL's COPY writes it: tab, line feed, carriage return and backslash
// escaped as \t, \n, \r and \\, Null as \N; integers exact, other numbers in the shortest form that reads back to the
// same value, blobs as \\x and their bytes in hex. A statement without rows prints "N filas afectadas" on the error
// stream.
#pragma once

#include <iosfwd>
#include <string>

#include "app/SuiteDatabase.h"

// Returns 0 on success, 1 when the database or the statement fails (the reason goes to err), 2
// when no database was named or the text holds more than one statement (none of them runs).
int runSqlCommand(const suite::SuiteDatabase& database, const std::string& statement, std::ostream& out,
                  std::ostream& err);
