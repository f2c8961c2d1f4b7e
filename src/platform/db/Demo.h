// The demo company that a new user can try: customers, suppliers, products, depots and a few
// documents with their lines, stock movements and collections.
#pragma once

struct sqlite3;

namespace platform::db {

class SchemaConnection;

// Adds the demo data to a database that already has the schema and catalogues (company 1 becomes
// the demo store). Runs in one transaction; refuses, changing nothing, a database that already
// holds documents or parties of its own. Throws rt::Error.
void addDemoData(sqlite3* db);
void addDemoData(SchemaConnection& db);

}  // namespace platform::db
