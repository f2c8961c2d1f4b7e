// Who is working: the current user, the company and the host product, as the program sets them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class DataLayer;

struct Session {
    std::int32_t UserID = 0;
    std::string UserName;
    std::int32_t GroupID = 0;         // 1 is the unrestricted group
    std::int32_t UserLanguageID = 1;  // selects Language<n> of the captions; 1 is Spanish
    std::int32_t OwnedBusinessEntityID = 0;
    std::int32_t ProductID = 0;
    std::string SoftwareVersion;
};

// The session of a user from the database: name, group and language of the live engUser row
// (language 1 when it has none) and the company's own business entity (the lowest with IsOwned
// set). Raises 5 "El usuario <id> no existe." when the user has no live row.
Session sessionForUser(DataLayer& db, std::int32_t userID);

// The login a connection works under: on a server database the role it logged in as; on a
// database file the operating-system user running the program ("" when the system gives none).
std::string connectionLogin(DataLayer& db);

// The suite user a login works as (engUserLogin, the login matched exactly, case included);
// 0 when the login has no row or the database has no such table yet.
std::int32_t userOfLogin(DataLayer& db, std::string_view login);

// The session of whoever opened the connection: the suite user their login maps to. On a
// database file a login without a row works as `fileUser`, as every user of a file did before
// logins were mapped. On a server a login without a row, or mapped to a user that was removed,
// is refused with a Spanish message naming the login.
Session sessionForLogin(DataLayer& db, std::int32_t fileUser);

// Whether the live suite user may add users (engUser.IsAdministrator).
bool isAdministrator(DataLayer& db, std::int32_t userID);

}  // namespace engine
