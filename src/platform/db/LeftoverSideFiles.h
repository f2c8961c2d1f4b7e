// The files SQLite keeps beside a database file F while it is in use (F-wal, F-shm, F-journal),
// when they are left by a database that is gone or that was replaced: replayed onto another file,
// their pages would damage it or undo a restore. They are moved aside under a dated name,
// never deleted (they may hold the last saves of the database they belong to).
#pragma once

#include <string>
#include <vector>

namespace platform::db {

// F's side files that exist while F itself does not (a database deleted after its program was
// killed), by name.
std::vector<std::string> orphanSideFiles(const std::string& file);

// Raises rt::Error with a Spanish message naming them when `orphanSideFiles(file)` finds any.
void refuseOrphanSideFiles(const std::string& file);

// Moves each of `orphanSideFiles(file)` aside under a dated name (see setAside), unless a process
// of this program has the file open (a deleted file can still be open). Returns the Spanish
// message that names what was moved and where, "" when nothing was.
std::string setAsideOrphanSideFiles(const std::string& file);

// Moves F-wal and F-shm aside: the write-ahead log of another file. Returns the Spanish message
// naming them.
std::string setAsideForeignWal(const std::string& file);

// Renames `path` to "<path>.apartado-AAAAMMDD-HHMMSS" (with "-2", "-3"... when taken) and returns
// the new name; raises rt::Error with a Spanish message when it cannot.
std::string setAside(const std::string& path);

}  // namespace platform::db
