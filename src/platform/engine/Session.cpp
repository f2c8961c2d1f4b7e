/*
 * Works out which suite user a connection acts for and loads that user's session. The login comes
 * from the server role or the operating system, is mapped to a user id through engUserLogin, and
 * the id then selects the engUser row that fills the session. An id of 0 means no mapping
 * throughout, which a database file tolerates and a server does not.
 */
#include "platform/engine/Session.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/LibPq.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace engine {

DOCUMENTS_USE_LIBPQ

Session sessionForUser(DataLayer& db, std::int32_t userID) {
    Session s;
    s.UserID = userID;
    RecordsetRef rs =
        db.GetRecordset("SELECT UserName, GroupID, LanguageID FROM engUser WHERE UserID = ? AND DeletedOn Is Null",
                        {rt::Variant(userID)});
    if (!rs->isOpen()) {
        // Copied out first, since the recordset is disposed before the error is raised.
        const std::string failure = rs->failure();
        db.Dispose(rs);
        rt::raise(DatabaseError, failure);
    }
    const bool found = !rs->eof();
    if (found) {
        const rt::Variant name = rs->value(0);
        s.UserName = name.isNull() ? std::string() : name.toString();
        s.GroupID = static_cast<std::int32_t>(toNumber(rs->value(1)));
        const auto language = static_cast<std::int32_t>(toNumber(rs->value(2)));
        // A language of 0 or below becomes 1, so the session always has a positive one.
        s.UserLanguageID = language > 0 ? language : 1;
    }
    db.Dispose(rs);
    if (!found) rt::raise(rt::err::InvalidProcedureCall, "El usuario " + std::to_string(userID) + " no existe.");
    // With owned entities 3 and 7 the session gets 3. ProductID and SoftwareVersion keep their
    // defaults.
    s.OwnedBusinessEntityID = static_cast<std::int32_t>(
        toNumber(db.ExecuteScalar("SELECT Min(BusinessEntityID) FROM orgBusinessEntity WHERE IsOwned <> 0")));
    return s;
}

std::string connectionLogin(DataLayer& db) {
    if (PgConnection* server = db.server()) {
        const char* role = PQuser(server->nativeHandle());
        return role ? role : "";
    }
    // getpwuid_r stores the strings in this buffer and pw_name points into it, so the name must be
    // returned as a copy. A failed lookup, including a buffer too small, gives an empty login,
    // which userOfLogin turns into 0.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return found->pw_name;
}

std::int32_t userOfLogin(DataLayer& db, std::string_view login) {
    if (login.empty()) return 0;
    // A file made before logins were mapped has no table until its next upgrade.
    if (!db.server() && !TableExists(db, "engUserLogin")) return 0;
    RecordsetRef rs = db.GetRecordset("SELECT Login, UserID FROM engUserLogin WHERE Login = ?", {rt::Variant(login)});
    requireOpen(db, rs);
    // Doubles as the loop's stop condition: the search ends at the first exact match with a
    // nonzero id. For login "ana", a row "Ana" with user 4 is passed over and a row "ana" with
    // user 7 gives 7.
    std::int32_t user = 0;
    // The comparison of text may ignore case: only the very login counts.
    for (; !rs->eof() && user == 0; rs->MoveNext())
        if (!rs->value(0).isNull() && rs->value(0).toString() == login)
            user = static_cast<std::int32_t>(toNumber(rs->value(1)));
    db.Dispose(rs);
    return user;
}

Session sessionForLogin(DataLayer& db, std::int32_t fileUser) {
    const std::string login = connectionLogin(db);
    const std::int32_t user = userOfLogin(db, login);
    // Only a database file falls back to `fileUser`, which must itself be a live user or
    // sessionForUser raises.
    if (user == 0 && !db.server()) return sessionForUser(db, fileUser);
    if (user == 0)
        rt::raise(rt::err::InvalidProcedureCall,
                  "El usuario «" + login +
                      "» del servidor no es usuario de la suite en esta base de datos. Pida a un administrador "
                      "que lo agregue con: suite --database … user add " +
                      login);
    // Checked before sessionForUser, which would also refuse a removed user but with a message
    // giving the id instead of the login.
    if (db.ExecuteScalar("SELECT UserID FROM engUser WHERE UserID = ? AND DeletedOn Is Null", {rt::Variant(user)})
            .isNull())
        rt::raise(rt::err::InvalidProcedureCall, "El usuario de la suite de «" + login +
                                                     "» fue dado de baja: ya no puede trabajar en esta base de datos.");
    return sessionForUser(db, user);
}

bool isAdministrator(DataLayer& db, std::int32_t userID) {
    // Any nonzero flag counts, 1 and -1 alike; the DeletedOn filter keeps a removed user's flag
    // from being read.
    return toNumber(db.ExecuteScalar("SELECT IsAdministrator FROM engUser WHERE UserID = ? AND DeletedOn Is Null",
                                     {rt::Variant(userID)})) != 0.0;
}

}  // namespace engine
