// Opening a suite database file for the program, after making sure it is one: complete, not
// damaged, and opened in a way that never changes it until something is written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class DataLayer;
}

namespace platform::db {

// Stamped into a database's header (PRAGMA application_id) as the last step of its creation:
// a file carries it only when it is complete.
inline constexpr std::int32_t kSuiteApplicationId = 0x53444F43;  // "SDOC"

// Opens an existing suite database. Refuses, with rt::Error and a Spanish message that names the
// file and says what to do: a missing file, a folder, an empty file, a file that is not SQLite,
// SQLite without the suite's schema, a database whose creation did not finish, a damaged one, and
// a file with more than one name (hard links: each name would keep a write-ahead log of its own over
// the one file). Every page is checked (SQLite's quick check) only where the program may not have
// left the file sound: a log or journal left by a killed writer, a file whose identity the program
// never wrote, one replaced since its last writer was killed; otherwise the open costs the same at
// any size (the header parses and its count of pages matches the file's length), and damage made
// to the file from outside after the program's last write is told when the damaged page is read. The checks run on a
// read-only connection, so a refused file is left as it was, byte for byte. A file or folder without write permission
// is opened read-only. A write-ahead log (F-wal) written for another file (F replaced or restored since, as the
// WalOwnerMarker beside it tells; permissions, owner and times do not count) is moved aside, never
// replayed, and `notice` (may be empty) is given the Spanish message that names it and says how to
// get it back. A file that a live process has open under another name (renamed or moved under
// it), or a name that live processes hold on another file (F replaced or swapped under them), is
// refused naming those processes. The log a killed process left beside F's former name (F renamed
// under it) is taken back beside F, and `notice` told so.
std::shared_ptr<engine::DataLayer> openSuiteDatabase(const std::string& file,
                                                     const std::function<void(const std::string&)>& notice = {});

}  // namespace platform::db
