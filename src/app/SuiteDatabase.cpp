/*
 * Turns a database name into an open data layer by one of two routes. A file path goes to the
 * platform's file opener together with a notice callback. A server address is connected, probed
 * with one query and then, unless the caller is the creator, has its login mapped to a suite user.
 * The probe runs first, so missing rights and missing tables each get their own message before any
 * mapping is tried.
 */
#include "app/SuiteDatabase.h"

#include <iostream>

#include "platform/db/OpenDatabase.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Session.h"
#include "runtime/Error.h"

namespace suite {

std::shared_ptr<engine::DataLayer> openDatabase(const SuiteDatabase& database, const DatabaseNotice& notice,
                                                LoginCheck check) {
    if (!database.onServer()) {
        if (!database.passwordFile.empty())
            rt::raise(engine::DatabaseError,
                      "--password-file es para una base de datos del servidor (postgresql://…); " + database.address +
                          " es un archivo.");
        // Calling an empty std::function throws, so it is never passed on; the lambda below takes
        // its place.
        if (notice) return platform::db::openSuiteDatabase(database.address, notice);
        return platform::db::openSuiteDatabase(database.address,
                                               [](const std::string& told) { std::cerr << told << "\n"; });
    }
    auto db = engine::DataLayer::openServer(database.address, database.passwordFile);
    try {
        // Only whether this runs matters, as the value is dropped; Max over an empty table still
        // succeeds and gives Null.
        db->ExecuteScalar("SELECT Max(Version) FROM engSchemaVersion");
    } catch (const rt::Error&) {
        // The SQLSTATE code tells the cases apart whatever language the server words its messages
        // in.
        const std::string state = db->server()->lastSqlState();
        if (state == "42501") {  // the role may not read the suite's tables
            const std::string login = engine::connectionLogin(*db);
            rt::raise(engine::DatabaseError,
                      "El usuario «" + login +
                          "» del servidor no es usuario de la suite en esta base de datos (no tiene acceso a sus "
                          "tablas). Pida a un administrador que lo agregue con: suite --database … user add " +
                          login);
        }
        if (state != "42P01") throw;  // anything but a missing table
        rt::raise(engine::DatabaseError, "La base de datos " + database.address +
                                             " no tiene las tablas de la suite. Créelas con: suite --new-database " +
                                             database.address + " [--demo]");
    }
    // The same mapping the window's session goes through: a role that is no suite user is refused
    // here, before any statement of it runs.
    if (check == LoginCheck::MappedUser) {
        try {
            engine::sessionForLogin(*db, 1);
        } catch (const rt::Error& e) {
            // Raised again with the same text, so that a refused login carries the same error
            // number as the other refusals here.
            rt::raise(engine::DatabaseError, e.description());
        }
    }
    return db;
}

}  // namespace suite
