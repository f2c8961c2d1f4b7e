// Creating a database file for the suite.
#pragma once

#include <functional>
#include <string>

namespace platform::db {

// Creates `file` (which must not exist yet) in WAL mode with the whole schema, catalogues and
// installation defaults; with `demo` also the demo company; then `complete` (may be empty) runs on
// the new database, named by the path it is given, for the steps the program adds.
// The database is built under a temporary name in the same folder and renamed into place only
// when complete, so `file` never exists half-made, even when the process is killed. Returns false
// when another process put a database at `file` first (this one's temporary file is removed).
// Refused (rt::Error) while F-wal, F-shm or F-journal of a database that is gone remain beside
// `file` (see setAsideOrphanSideFiles), and when its folder cannot be written.
// On failure only the temporary file is removed and rt::Error is thrown.
//
// A "postgresql://HOST/DB" address instead makes the schema in that existing, empty server
// database (see createNewServerDatabase; a database that has tables is refused), the password
// from `passwordFile` or ~/.pgpass; `complete` is given the address.
bool createNewDatabase(const std::string& file, bool demo,
                       const std::function<void(const std::string& path)>& complete = {},
                       const std::string& passwordFile = {});

}  // namespace platform::db
