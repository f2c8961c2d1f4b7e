// The files SQLite keeps beside a database file F while it is in use (F-wal, F-shm, F-journal),
// when they are left by a database that is gone or that was replaced: replayed onto another file,
// their pages would damage it or undo a restore. They are moved aside under a dated name,
// never deleted (they may hold the last saves of the database they belong to).
#pragma once

#include <string>
#include <vector>

namespace platform::db {

class WalOwnerMarker;

// The names beside F that SQLite and the program take as F's own (F-wal, F-shm, F-journal,
// F-wal-owner): a file put under one of them is read, replayed or removed by F's next open.
std::vector<std::string> sideFileNames(const std::string& file);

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

// When F was renamed (or moved within its folder) while a program that wrote it was killed, its
// last saves are in the log beside the former name (which may since name another file, when the
// two were swapped). Finds such a log, left by no live process, whose
// marker records F itself (device, inode, size and first bytes) and puts it beside F (F-wal, F-shm), so
// that the saves are read in F. `owner` is F's marker, held alone, and F has no log of its own.
// Returns the Spanish message naming what was moved, "" when nothing was.
std::string takeBackLogOfFormerName(const std::string& file, const WalOwnerMarker& owner);

// Renames `path` to "<path>.apartado-AAAAMMDD-HHMMSS" (with "-2", "-3"... when taken) and returns
// the new name; raises rt::Error with a Spanish message when it cannot.
std::string setAside(const std::string& path);

}  // namespace platform::db
