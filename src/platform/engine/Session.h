// Who is working: the current user, the company and the host product, as the program sets them.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace engine
