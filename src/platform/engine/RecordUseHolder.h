// The session that holds a record's "in use" mark, as text kept beside the mark (engRecordUse),
// and whether that session is still there. On a database file the session is the process:
// "file:HOST:BOOT:PID:START" (the host's name, its boot's id, the process id and its start in
// clock ticks since the boot, so that a process id used again is another session). On a server it
// is the connection's server process: "server:PID:ROLE:POSTMASTER-START".
//
//   if (!recordUseHolderAlive(db, holder)) ...  // the mark's session is gone: take it over
#pragma once

#include <string>

namespace engine {

class DataLayer;

// This connection's session.
std::string recordUseHolder(DataLayer& db);

// Whether the session is still there. A session this program cannot look at (a process of
// another host sharing the file, a text it does not read) counts as there: its mark stays.
bool recordUseHolderAlive(DataLayer& db, const std::string& holder);

}  // namespace engine
