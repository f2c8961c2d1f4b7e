/*
 * Adds and removes the suite's users from the command line. A user is a row in engUser, reached
 * through a login in engUserLogin and, on a server database, through a role of the same name.
 * runUserCommand checks the words, opens the database, finds out who is asking and calls
 * addSuiteUser or removeSuiteUser, which check the asker's rights and then change everything in
 * one transaction. It gives 0 when done, 1 when the work failed and 2 for a bad command line.
 * mapCreatorLogin stands apart and maps the first login of a database that has none.
 */
#include "app/UserCommand.h"

#include <exception>
#include <ostream>

#include "app/CommandLineNumbers.h"
#include "app/ModuleHost.h"
#include "platform/db/ClerkRights.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Session.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace suite {

namespace {

constexpr const char* kUserUsage =
    "uso: suite --database ARCHIVO|postgresql://SERVIDOR/BASE user add USUARIO [--group N]\n"
    "     suite --database ARCHIVO|postgresql://SERVIDOR/BASE user remove USUARIO\n";
// PostgreSQL keeps role names to 63 bytes.
constexpr std::size_t kLoginCap = 63;

// Refusals travel as rt::Error, which runUserCommand prints before giving 1.
[[noreturn]] void refuseUser(const std::string& why) { rt::raise(rt::err::InvalidProcedureCall, why); }

// Whether the server has a role of exactly that name (the comparison of text may ignore case).
bool serverRoleExists(engine::DataLayer& db, const std::string& login) {
    const engine::PgRows roles =
        db.server()->query("SELECT rolname FROM pg_roles WHERE rolname = ?", {rt::Variant(login)});
    // The loop compares the exact text again, so "Ana" is not taken for a role called "ana".
    for (const auto& row : roles.rows)
        if (!row.empty() && row[0].toString() == login) return true;
    return false;
}

// Gives the message to show, or "" when the login will do. The limit counts bytes, so an "ñ" in
// UTF-8 takes two of the 63. The empty case must come first, because front and back below need at
// least one character.
std::string loginProblem(const std::string& login) {
    if (login.empty()) return "El usuario no puede quedar vacío.";
    if (login.size() > kLoginCap) return "El usuario «" + login + "» es demasiado largo (máximo 63 bytes).";
    // Read as unsigned, the bytes of accented letters are 0x80 or more; as negative chars they
    // would pass for control characters.
    for (unsigned char c : login)
        if (c < 0x20 || c == 0x7F) return "El usuario no puede llevar caracteres de control.";
    if (login.front() == ' ' || login.back() == ' ')
        return "El usuario «" + login + "» no puede empezar ni terminar con espacios.";
    return {};
}

// A login that may be a role's name, and `by` an administrator, who alone adds or removes (`verb`)
// users.
void checkedByAnAdministrator(engine::DataLayer& db, const engine::Session& by, const std::string& login,
                              const char* verb) {
    // The login is checked here too, since the functions that use this can be called without the
    // command line.
    if (const std::string problem = loginProblem(login); !problem.empty()) refuseUser(problem);
    if (!engine::isAdministrator(db, by.UserID))
        refuseUser(std::string("Solo un administrador de la suite puede ") + verb + " usuarios, y " +
                   (by.UserName.empty() ? "el usuario " + std::to_string(by.UserID) : "«" + by.UserName + "»") +
                   " no lo es.");
}

}  // namespace

std::int32_t addSuiteUser(engine::DataLayer& db, const engine::Session& by, const std::string& login,
                          std::int32_t groupID) {
    checkedByAnAdministrator(db, by, login, "agregar");
    engine::Transaction tx(db);
    if (engine::userOfLogin(db, login) != 0) refuseUser("«" + login + "» ya es usuario de la suite.");
    // The server's role must exist beforehand: it is not created here, only given its rights
    // further down.
    if (db.server() && !serverRoleExists(db, login))
        refuseUser("No existe el usuario «" + login +
                   "» en el servidor de la base de datos: créelo primero (createuser " + login +
                   ") y vuelva a agregarlo.");
    // Removed users keep their rows and count in the maximum, so their numbers are not given out
    // again: after 7 comes 8, even if 7 was removed.
    const auto id =
        static_cast<std::int32_t>(engine::toNumber(db.ExecuteScalar("SELECT Max(UserID) FROM engUser"))) + 1;
    db.ExecuteNonQuery(
        "INSERT INTO engUser (UserID, UserName, GroupID, LanguageID, IsAdministrator) VALUES (?, ?, ?, 1, 0)",
        {rt::Variant(id), rt::Variant(login), rt::Variant(groupID)});
    db.ExecuteNonQuery(
        "INSERT INTO engUserLogin (Login, UserID, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?)",
        {rt::Variant(login), rt::Variant(id), rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(by.UserID)});
    // The rights are granted before the commit, so an error here skips it and the new rows are not
    // committed.
    if (db.server()) platform::db::grantClerkRights(*db.server(), login);
    tx.commit();
    return id;
}

std::int32_t removeSuiteUser(engine::DataLayer& db, const engine::Session& by, const std::string& login) {
    checkedByAnAdministrator(db, by, login, "quitar");
    engine::Transaction tx(db);
    const rt::Variant name(login);
    const std::int32_t id = engine::userOfLogin(db, login);
    if (id == 0) refuseUser("«" + login + "» no es usuario de la suite.");
    // Compared with the login of the connection in use, so an administrator cannot take away the
    // one they are working with.
    if (login == engine::connectionLogin(db))
        refuseUser("No puede quitarse a sí mismo: pídaselo a otro administrador.");
    // A user may have several logins and only this one goes. With two, the first removal leaves
    // the user as they were; the second brings the count to 0 and marks them deleted.
    db.ExecuteNonQuery("DELETE FROM engUserLogin WHERE Login=? AND UserID=?", {name, rt::Variant(id)});
    // The user keeps what they made; with no login left they are given notice.
    if (engine::toNumber(db.ExecuteScalar("SELECT Count(*) FROM engUserLogin WHERE UserID=?", {rt::Variant(id)})) == 0)
        db.ExecuteNonQuery("UPDATE engUser SET DeletedOn=? WHERE UserID=? AND DeletedOn Is Null",
                           {rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(id)});
    // The role may already be gone from the server, and then there are no rights to take back.
    if (db.server() && serverRoleExists(db, login)) platform::db::revokeClerkRights(*db.server(), login);
    tx.commit();
    return id;
}

// Does nothing when the connection has no login or when some login is mapped already, so calling
// it again is harmless. Otherwise the login goes to user 1.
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
    const bool removing = !args.empty() && args[0] == "remove";
    // A second word that begins with "--" means the login was left out, as in "add --group 2".
    // Removing takes no options, so it needs exactly two words.
    if (args.size() < 2 || (args[0] != "add" && !removing) || args[1].starts_with("--") ||
        (removing && args.size() != 2)) {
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
        // Moves past the value as well; the check above made sure there is one. If --group is
        // repeated, the last one counts.
        const std::string& value = args[++i];
        const suite::NumberWord read = suite::readWholeNumber(value, group);
        // The word must be a whole number and above 0: "0" reads well but is refused with its own
        // message.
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
    // Checked before the database is opened, so a bad login counts as a bad command line and gives
    // 2, not 1.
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
        if (removing) {
            const std::int32_t id = suite::removeSuiteUser(*db, by, login);
            out << "Usuario quitado: " << login << " (UserID " << id << ")\n";
            return 0;
        }
        const std::int32_t id = suite::addSuiteUser(*db, by, login, group);
        out << "Usuario agregado: " << login << " (UserID " << id << ")\n";
        return 0;
    } catch (const rt::Error& e) {
        err << e.description() << "\n";
    } catch (const std::exception& e) {
        err << e.what() << "\n";
    }
    // Both kinds of error end here once their message is written.
    return 1;
}
