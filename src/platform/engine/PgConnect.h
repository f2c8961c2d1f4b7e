// Opening a link to a PostgreSQL server through libpq: the address checked (no password in it),
// the password taken from a file only its owner reads, the server told the wait limit, keepalives
// set; a failure told in Spanish.
#pragma once

#include <string>

struct pg_conn;

namespace engine {

// A connection open to `url` (see PgConnection::open), its statements limited to `waitSeconds`
// on the server; raises DatabaseError with a Spanish message.
pg_conn* pgConnect(const std::string& url, const std::string& passwordFile, int waitSeconds);

}  // namespace engine
