// Opening a suite database file for the program, after making sure it is one: complete, not
// damaged, and opened in a way that never changes it until something is written.
#pragma once

#include <cstdint>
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
// SQLite without the suite's schema, a database whose creation did not finish, and a damaged one
// (SQLite's quick check). A file or folder without write permission is opened read-only.
std::shared_ptr<engine::DataLayer> openSuiteDatabase(const std::string& file);

}  // namespace platform::db
