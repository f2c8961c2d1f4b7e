// Creating the suite's schema in a PostgreSQL database.
#pragma once

#include <functional>
#include <string>

namespace engine {
class PgConnection;
}

namespace platform::db {

// Makes the whole schema, catalogues and installation defaults (with `demo` also the demo
// company) in the connection's current schema, in one transaction: a failure leaves the database
// as it was. Refuses, with rt::Error, a database that already has tables. The demo's CFDi folders
// and CSD are named after `demoFilesBase` as for a database file of that name ("<base>-CFDi/…");
// its CSD files are made in "<base>-CFDi.new" and moved into place by `placeServerDemoFiles`.
void buildServerSchema(engine::PgConnection& db, bool demo, const std::string& demoFilesBase);
// Writes the demo's CFDi files and moves its CSD into "<base>-CFDi".
void placeServerDemoFiles(const std::string& demoFilesBase);

// `createNewDatabase` for a "postgresql://HOST/DB" address: the schema (and the demo) made in the
// existing, empty database DB, the demo's files in "<DB>-CFDi" of the current folder; then
// `complete` runs with the address. The password comes from `passwordFile` or ~/.pgpass, never
// from the address. Throws rt::Error with a Spanish message.
void createNewServerDatabase(const std::string& url, bool demo,
                             const std::function<void(const std::string& address)>& complete,
                             const std::string& passwordFile = {});

// The database name of a postgresql:// address ("" when it names none).
std::string serverDatabaseName(const std::string& url);

}  // namespace platform::db
