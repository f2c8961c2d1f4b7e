// suite --new-database FILE [--demo]: creates a database file with the whole schema, the
// catalogues and the installation defaults; --demo adds the demo company.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// `args` are the words after "--new-database"; `complete` (may be empty) runs on the new database
// before it takes its name (the program sets its documents modules up there). Returns 0 on
// success, 1 when the database cannot be created (the reason goes to err; an existing file is
// never touched), 2 for wrong arguments.
int runNewDatabaseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                          const std::function<void(const std::string& path)>& complete = {});
