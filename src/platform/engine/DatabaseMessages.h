// The user's words for what went wrong with a database file: SQLite's own text ("database is
// locked", "file is not a database"...) is replaced by a Spanish message that names the file and
// says what to do. Failures of the statement itself (syntax, constraints) keep SQLite's text.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// `code` is SQLite's result code (primary or extended); `writing` tells a wait for the write lock
// from a wait to read. Returns `fallback` for codes that are not about the file.
std::string databaseFailureText(int code, std::string_view file, bool writing, std::string_view fallback);

}  // namespace engine
