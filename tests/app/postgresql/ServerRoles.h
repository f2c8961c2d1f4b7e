// The test server's address for other roles and databases, and roles made for one test.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/PgConnection.h"
#include "runtime/Error.h"

namespace serverroles {

inline const char* serverAddress() {
    const char* url = std::getenv("DOCUMENTS_TEST_POSTGRESQL");
    return url && *url ? url : nullptr;
}

// The server's address with another role and database: postgresql://ROLE@HOST/DATABASE?QUERY.
inline std::string addressAs(const std::string& role, const std::string& database) {
    std::string rest = std::string(serverAddress()).substr(std::string("postgresql://").size());
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string query;
    if (const std::size_t q = rest.find('?'); q != std::string::npos) query = rest.substr(q);
    return "postgresql://" + role + "@" + authority + "/" + database + query;
}

// Login roles that live as long as the object; drop them after the databases that name them.
struct Roles {
    explicit Roles(std::vector<std::string> names) : names(std::move(names)) {
        auto server = engine::PgConnection::open(serverAddress());
        for (const std::string& name : this->names) server->execNative("CREATE ROLE \"" + name + "\" LOGIN");
    }
    ~Roles() {
        try {
            auto server = engine::PgConnection::open(serverAddress());
            for (const std::string& name : names) server->execNative("DROP ROLE IF EXISTS \"" + name + "\"");
        } catch (const rt::Error&) {  // the server went away: nothing left to drop
        }
    }
    Roles(const Roles&) = delete;
    Roles& operator=(const Roles&) = delete;
    std::vector<std::string> names;
};

}  // namespace serverroles
