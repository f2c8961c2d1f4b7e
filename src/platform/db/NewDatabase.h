// Creating a database file for the suite.
#pragma once

#include <string>

namespace platform::db {

// Creates `file` (which must not exist yet) in WAL mode with the whole schema, catalogues and
// installation defaults; with `demo` also the demo company. On failure the partly written file
// is removed and rt::Error is thrown.
void createNewDatabase(const std::string& file, bool demo);

}  // namespace platform::db
