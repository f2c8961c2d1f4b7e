// Jet functions as SQLite functions, with the runtime layer's conversions so that SQL and
// C++ agree. Registered under "jet" names (jetformat, jetleft, ...) that the translator
// writes; the names that clash with nothing in SQLite (nz, val, cdbl, year, dateadd, ...)
// are also registered as they are, for views written directly in SQLite. LIKE is replaced
// by Jet's match (* % any run, ? _ one character, # a digit, [...] and [!...] classes; case
// ignored, accents kept; [%] matches a literal %). Also registers the text collation.
#pragma once

struct sqlite3;

namespace engine {

// Registers the functions on a connection. Returns false when SQLite refuses one.
bool registerJetFunctions(sqlite3* db);

}  // namespace engine
