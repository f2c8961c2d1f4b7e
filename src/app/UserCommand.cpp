#include "app/UserCommand.h"

#include <exception>
#include <ostream>

#include "app/CommandLineNumbers.h"
#include "app/ModuleHost.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/LibPq.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Session.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace suite {

DOCUMENTS_USE_LIBPQ

namespace {

constexpr const char* kUserUsage =
    "uso: suite --database ARCHIVO|postgresql://SERVIDOR/BASE user add USUARIO [--group N]\n";
// PostgreSQL keeps role names to 63 bytes.
constexpr std::size_t kLoginCap = 63;

[[noreturn]] void refuseUser(const std::string& why) { rt::raise(rt::err::InvalidProcedureCall, why); }

// A name as PostgreSQL takes an identifier: quoted by libpq, never pasted as typed.
std::string serverIdentifier(engine::PgConnection& server, const std::string& name) {
    char* quoted = PQescapeIdentifier(server.nativeHandle(), name.c_str(), name.size());
    if (!quoted) refuseUser("El nombre «" + name + "» no se puede usar en el servidor.");
    std::string out = quoted;
    PQfreemem(quoted);
    return out;
}

// The rights a clerk needs on the suite's tables and key sequences, in the schema the database
// works in: those there now and those the administrator makes later (an upgrade's new tables).
// The tables of users, logins and the groups' rights are only read.
void grantSuiteTables(engine::DataLayer& db, const std::string& login) {
    engine::PgConnection& server = *db.server();
    const engine::PgRows schema = server.query("SELECT current_schema()");
    if (schema.rows.empty() || schema.rows[0].empty() || schema.rows[0][0].isNull())
        refuseUser("No se pudo saber el esquema de la base de datos del servidor.");
    const std::string where = serverIdentifier(server, schema.rows[0][0].toString());
    const std::string role = serverIdentifier(server, login);
    server.execNative(
        "GRANT USAGE ON SCHEMA " + where + " TO " + role +
        "; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + where + " TO " + role +
        "; GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA " + where + " TO " + role +
        // and on those the administrator's later upgrades make
        "; ALTER DEFAULT PRIVILEGES IN SCHEMA " + where + " GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + role +
        "; ALTER DEFAULT PRIVILEGES IN SCHEMA " + where + " GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO " + role);
    // Who is a user, with which rights, is the administrators' to change (user add and its
    // siblings, run by an administrator): a clerk's role only reads those tables.
    const engine::PgRows guarded = server.queryNative(
        "SELECT c.relname FROM pg_class AS c INNER JOIN pg_namespace AS n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND c.relname IN ('enguser', 'enguserlogin', "
        "'engsecuritymodule', 'engsecurityfunctionality')");
    for (const auto& row : guarded.rows)
        server.execNative("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON " + where + "." +
                          serverIdentifier(server, row[0].toString()) + " FROM " + role);
}

// Whether the server has a role of exactly that name (the comparison of text may ignore case).
bool serverRoleExists(engine::DataLayer& db, const std::string& login) {
    const engine::PgRows roles =
        db.server()->query("SELECT rolname FROM pg_roles WHERE rolname = ?", {rt::Variant(login)});
    for (const auto& row : roles.rows)
        if (!row.empty() && row[0].toString() == login) return true;
    return false;
}

std::string loginProblem(const std::string& login) {
    if (login.empty()) return "El usuario no puede quedar vacío.";
    if (login.size() > kLoginCap) return "El usuario «" + login + "» es demasiado largo (máximo 63 bytes).";
    for (unsigned char c : login)
        if (c < 0x20 || c == 0x7F) return "El usuario no puede llevar caracteres de control.";
    if (login.front() == ' ' || login.back() == ' ')
        return "El usuario «" + login + "» no puede empezar ni terminar con espacios.";
    return {};
}

}  // namespace

std::int32_t addSuiteUser(engine::DataLayer& db, const engine::Session& by, const std::string& login,
                          std::int32_t groupID) {
    if (const std::string problem = loginProblem(login); !problem.empty()) refuseUser(problem);
    if (!engine::isAdministrator(db, by.UserID))
        refuseUser("Solo un administrador de la suite puede agregar usuarios, y " +
                   (by.UserName.empty() ? "el usuario " + std::to_string(by.UserID) : "«" + by.UserName + "»") +
                   " no lo es.");
    engine::Transaction tx(db);
    if (engine::userOfLogin(db, login) != 0) refuseUser("«" + login + "» ya es usuario de la suite.");
    if (db.server() && !serverRoleExists(db, login))
        refuseUser("No existe el usuario «" + login +
                   "» en el servidor de la base de datos: créelo primero (createuser " + login +
                   ") y vuelva a agregarlo.");
    const auto id =
        static_cast<std::int32_t>(engine::toNumber(db.ExecuteScalar("SELECT Max(UserID) FROM engUser"))) + 1;
    db.ExecuteNonQuery(
        "INSERT INTO engUser (UserID, UserName, GroupID, LanguageID, IsAdministrator) VALUES (?, ?, ?, 1, 0)",
        {rt::Variant(id), rt::Variant(login), rt::Variant(groupID)});
    db.ExecuteNonQuery(
        "INSERT INTO engUserLogin (Login, UserID, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?)",
        {rt::Variant(login), rt::Variant(id), rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(by.UserID)});
    if (db.server()) grantSuiteTables(db, login);
    tx.commit();
    return id;
}

void mapCreatorLogin(engine::DataLayer& db) {
    const std::string login = engine::connectionLogin(db);
    if (login.empty()) return;
    engine::Transaction tx(db);
    if (engine::toNumber(db.ExecuteScalar("SELECT Count(*) FROM engUserLogin")) == 0)
        db.ExecuteNonQuery("INSERT INTO engUserLogin (Login, UserID, CreatedOn, CreatedBy) VALUES (?, 1, ?, 1)",
                           {rt::Variant(login), rt::Variant(rt::isoDateTime(rt::Now()))});
    tx.commit();
}

}  // namespace suite

int runUserCommand(const suite::SuiteDatabase& database, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    if (args.size() < 2 || args[0] != "add" || args[1].starts_with("--")) {
        err << suite::kUserUsage;
        return 2;
    }
    std::int32_t group = 1;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] != "--group" || i + 1 >= args.size()) {
            err << (args[i] == "--group" ? "Falta el valor de --group.\n" : "Argumento desconocido: " + args[i] + "\n")
                << suite::kUserUsage;
            return 2;
        }
        const std::string& value = args[++i];
        const suite::NumberWord read = suite::readWholeNumber(value, group);
        if (read != suite::NumberWord::Whole || group <= 0) {
            err << (read != suite::NumberWord::Whole ? suite::numberProblem("--group", value, read)
                                                     : "--group: el grupo tiene que ser mayor que 0.")
                << "\n";
            return 2;
        }
    }
    if (database.empty()) {
        err << "Falta la base de datos: " << suite::kUserUsage;
        return 2;
    }
    const std::string& login = args[1];
    if (const std::string problem = suite::loginProblem(login); !problem.empty()) {
        err << problem << "\n";
        return 2;
    }
    try {
        auto db = suite::openDatabase(database);
        // A file made before logins were mapped gets its tables first, as its next opening would.
        if (!db->server() && !engine::TableExists(*db, "engUserLogin"))
            platform::db::applyMigrations(db->nativeHandle());
        const engine::Session by = engine::sessionForLogin(*db, suite::kSuiteUserID);
        const std::int32_t id = suite::addSuiteUser(*db, by, login, group);
        out << "Usuario agregado: " << login << " (UserID " << id << ")\n";
        return 0;
    } catch (const rt::Error& e) {
        err << e.description() << "\n";
    } catch (const std::exception& e) {
        err << e.what() << "\n";
    }
    return 1;
}
