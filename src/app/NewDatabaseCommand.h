// suite --new-database FILE [--demo]: creates a database file with the whole schema, the
// catalogues and the installation defaults; --demo adds the demo company.
// suite --new-database postgresql://HOST/DATABASE [--demo] [--password-file FILE]: the same in an
// empty database of a PostgreSQL server; the login that made it becomes the suite's administrator.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/SuiteDatabase.h"

// `args` are the words after "--new-database"; `complete` (may be empty) runs on the new database
// before it takes its name (the program sets its documents modules up there); `passwordFile` is
// the server's password file given before "--new-database" (one after it wins). Returns 0 on
// success, 1 when the database cannot be created (the reason goes to err; an existing file is
// never touched), 2 for wrong arguments.
int runNewDatabaseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                          const std::function<void(const suite::SuiteDatabase& database)>& complete = {},
                          const std::string& passwordFile = {});
