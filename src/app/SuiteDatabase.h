// The database the program works on, as the command line or the user's settings name it: a
// database file, or a PostgreSQL server database ("postgresql://HOST/DATABASE") with the file
// that holds the password (or none: then PostgreSQL's own ~/.pgpass). The password itself is
// never part of the name, so it never shows in a message, a log or the process list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {
class DataLayer;
}

namespace suite {

struct SuiteDatabase {
    SuiteDatabase() = default;
    // A database file by its path, or a server by its address.
    SuiteDatabase(std::string address, std::string passwordFile = {})  // NOLINT(google-explicit-constructor)
        : address(std::move(address)), passwordFile(std::move(passwordFile)) {}
    SuiteDatabase(const char* address) : address(address ? address : "") {}  // NOLINT(google-explicit-constructor)

    std::string address;       // a file path, or a postgresql:// address
    std::string passwordFile;  // the server's password file; "" for ~/.pgpass or a file database

    bool empty() const noexcept { return address.empty(); }
    // Whether the address names a server database.
    bool onServer() const noexcept { return isServerAddress(address); }
    static bool isServerAddress(const std::string& address) noexcept {
        return address.starts_with("postgresql://") || address.starts_with("postgres://");
    }
};

// What the opening of a database tells the user besides a refusal (a log of another file moved
// aside); empty: written to the error stream.
using DatabaseNotice = std::function<void(const std::string&)>;

// Whose login a server database is opened for: a suite user's (every entry: the window, `exec`,
// `sql`, `user`, `mail`), or, right after the database was made, its creator's before the creator
// is mapped.
enum class LoginCheck { MappedUser, Creator };

// Opens an existing suite database. A file is checked as platform::db::openSuiteDatabase checks
// it; a server database must hold the suite's tables, and the role the connection logs in as must
// map to a live suite user (engine::sessionForLogin), whatever rights on the tables the role was
// given. A password file given for a database file is refused. Raises rt::Error with a Spanish
// message.
std::shared_ptr<engine::DataLayer> openDatabase(const SuiteDatabase& database, const DatabaseNotice& notice = {},
                                                LoginCheck check = LoginCheck::MappedUser);

}  // namespace suite
