// suite --database FILE backup COPY: a backup of a database file while it may be in use, through
// SQLite's online backup: COPY alone is the whole database, with the saves still in FILE-wal, made
// in one read of a consistent state. COPY must not exist; it is written under a temporary name
// beside it and renamed into place when complete.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/SuiteDatabase.h"

// Returns 0 when the copy is in place, 1 when the database or the copy failed (nothing is left
// under COPY's name), 2 on wrong arguments.
int runBackupCommand(const suite::SuiteDatabase& database, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);
