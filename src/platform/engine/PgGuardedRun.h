// One statement run inside the open transaction under a savepoint of its own, sent as one round
// trip (libpq's pipeline): SAVEPOINT, the statement, RELEASE. A failed statement is taken back to
// its savepoint afterwards, so that it takes only itself back, as on the file.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <string>

namespace engine {

// The savepoint and its release are prepared statements of the connection: when `guardReady` is
// false they are prepared first in the same round trip, and it is set once they are. Returns the
// statement's result, or the failure that kept it from running; the caller clears it. `messages`
// counts the statements sent.
PGresult* pgRunGuarded(PGconn* conn, bool& guardReady, const std::string& name, const std::string& sql, int count,
                       const char* const* values, std::uint64_t& messages);

}  // namespace engine
