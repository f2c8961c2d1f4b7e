/*
 * Picks the schema connection by what the data layer holds: one over its server when server() is
 * not null, otherwise one over its SQLite handle.
 */
#include "platform/db/SchemaConnection.h"

#include "platform/db/PgSchemaConnection.h"
#include "platform/db/SqliteSchemaConnection.h"
#include "platform/engine/DataLayer.h"

namespace platform::db {

std::unique_ptr<SchemaConnection> schemaConnectionOf(engine::DataLayer& db) {
    if (engine::PgConnection* server = db.server()) return std::make_unique<PgSchemaConnection>(*server);
    return std::make_unique<SqliteSchemaConnection>(db.nativeHandle());
}

}  // namespace platform::db
