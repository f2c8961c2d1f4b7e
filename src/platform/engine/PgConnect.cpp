/*
 * Turns an address, an optional password file and a wait limit into an open libpq link. The
 * address is first parsed without connecting, to refuse a password in it and to pick up the server
 * options it sets. The password is then read from its file, and one call connects with the address
 * expanded and the fixed settings laid over it. A link that failed to open is closed before
 * DatabaseError is raised.
 */
#include "platform/engine/PgConnect.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/LibPq.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/PgServerMessages.h"
#include "runtime/Error.h"

namespace engine {

DOCUMENTS_USE_LIBPQ

namespace {

[[noreturn]] void pgRefuse(const std::string& what) { rt::raise(DatabaseError, what, "DataLayer"); }

// The password kept in `path`: a regular file of this user that nobody else may read, its first
// line the password.
std::string pgReadPasswordFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so the kind, owner and mode checked are those of the file a
    // link points to.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        pgRefuse("No se encontró el archivo de contraseña «" + path + "».");
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        pgRefuse("El archivo de contraseña «" + path +
                 "» lo pueden leer o cambiar otros usuarios: debe ser suyo y solo usted debe poder leerlo "
                 "(chmod 600).");
    // A password line is short, so a file over 4096 bytes is taken for the wrong one.
    if (st.st_size > 4096) pgRefuse("El archivo de contraseña «" + path + "» no es un archivo de contraseña.");
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    // getline cuts at the line feed only; in a file with CRLF endings the carriage return would
    // stay as part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

PGconn* pgConnect(const std::string& url, const std::string& passwordFile, int waitSeconds) {
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &parseError);
    if (!options) {
        std::string why = parseError ? pgTrimmed(parseError) : std::string();
        // The text was copied into why first, because this releases it.
        PQfreemem(parseError);
        pgRefuse("La dirección de la base de datos no es válida: " + why);
    }
    bool passwordInUrl = false;
    std::string givenOptions;  // the server options the address sets (a search_path, say): kept
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (std::string_view(o->keyword) == "password" && o->val && *o->val) passwordInUrl = true;
        if (std::string_view(o->keyword) == "options" && o->val) givenOptions = o->val;
    }
    PQconninfoFree(options);
    if (passwordInUrl)
        pgRefuse(
            "La contraseña no puede ir en la dirección de la base de datos: guárdela en un archivo que solo "
            "usted pueda leer, o en ~/.pgpass.");

    std::string password;
    if (!passwordFile.empty()) password = pgReadPasswordFile(passwordFile);
    // The server ends a statement, or a transaction left idle, after the wait limit and says so;
    // keepalives (and, on TCP, a limit on unanswered data) find a link that went dead.
    const int wait = waitSeconds;
    // The options keyword replaces the address's own value, so that value is put in front. With
    // "-c search_path=a" and a wait of 60 the server gets "-c search_path=a -c
    // statement_timeout=60s -c idle_in_transaction_session_timeout=60s"; a setting given twice
    // takes the later value, so these limits win.
    const std::string serverOptions = (givenOptions.empty() ? std::string() : givenOptions + " ") +
                                      "-c statement_timeout=" + std::to_string(wait) +
                                      "s -c idle_in_transaction_session_timeout=" + std::to_string(wait) + "s";
    // In milliseconds, and with the margin added so that the server's own limit can run out and be
    // reported first.
    const std::string userTimeout = std::to_string((wait + kPgAnswerMargin) * 1000);
    std::vector<const char*> keys = {"dbname",           "client_encoding", "application_name", "connect_timeout",
                                     "options",          "keepalives",      "keepalives_idle",  "keepalives_interval",
                                     "keepalives_count", "tcp_user_timeout"};
    std::vector<const char*> values = {url.c_str(), "UTF8", "suite", "15", serverOptions.c_str(),
                                       "1",         "30",   "10",    "3",  userTimeout.c_str()};
    if (!passwordFile.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The last argument makes libpq expand the address passed as dbname. Keywords listed after
    // dbname win over the same ones in the address, connect_timeout and client_encoding among
    // them.
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    std::fill(password.begin(), password.end(), '\0');
    if (!conn) pgRefuse("No se pudo conectar con la base de datos: no hay memoria.");
    if (PQstatus(conn) != CONNECTION_OK) {
        // These texts belong to conn, so they are copied before PQfinish releases it.
        const std::string why = pgTrimmed(PQerrorMessage(conn));
        const std::string login = PQuser(conn) ? PQuser(conn) : "";
        const std::string database = PQdb(conn) ? PQdb(conn) : "";
        const bool needed = PQconnectionNeedsPassword(conn) == 1, used = PQconnectionUsedPassword(conn) == 1;
        PQfinish(conn);
        pgRefuse(pgConnectFailureText(why, login, database, needed, used));
    }
    // The server's notices (a DROP … CASCADE listing what went) are not the user's business.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    // The caller owns the link and must end it with PQfinish.
    return conn;
}

}  // namespace engine
