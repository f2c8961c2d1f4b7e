// suite --database FILE sql "STATEMENT": runs one statement in the module's dialect through the
// data layer and prints the rows tab-separated under a header line (Null as an empty field).
#pragma once

#include <iosfwd>
#include <string>

// Returns 0 on success, 1 when the database or the statement fails (the database's message goes
// to err), 2 when no database was named.
int runSqlCommand(const std::string& databasePath, const std::string& statement, std::ostream& out,
                  std::ostream& err);
