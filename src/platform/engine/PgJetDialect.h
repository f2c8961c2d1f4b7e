// What a PostgreSQL schema needs to run the translated Jet dialect: the text collation (ICU,
// Spanish, case ignored and accents kept, the same rules as the SQLite connection's JETTEXT)
// and the jet functions the translation calls, created in the connection's current schema.
#pragma once

#include <string>

namespace engine {

class PgConnection;

// The PostgreSQL script itself (idempotent: it may run again over a schema that has it).
const std::string& pgJetDialectScript();
// Runs the script on the connection, in the first schema of its search path.
void installPgJetDialect(PgConnection& db);

}  // namespace engine
