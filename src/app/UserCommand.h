// suite --database FILE|postgresql://HOST/DB user add LOGIN [--group N]: an administrator of the
// suite makes LOGIN a suite user. The login is the server role a person connects as (on a
// database file, the operating-system user); the new engUser row is named after it, in group N
// (1, the unrestricted group, when not given), and engUserLogin maps the login to it. On a
// server the role must exist already; it is given the rights to read and write the suite's tables.
// suite --database … user remove LOGIN: the login is no longer a suite user; its user is given
// notice (removed) when no other login maps to it, and on a server the role loses every right in
// the suite's schema.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/SuiteDatabase.h"

namespace engine {
class DataLayer;
struct Session;
}  // namespace engine

namespace suite {

// Adds the user in one transaction and returns its UserID. Raises rt::Error with a Spanish
// message, writing nothing, when `by` is not an administrator, the login is already a suite user,
// or (on a server) no role of that name exists.
std::int32_t addSuiteUser(engine::DataLayer& db, const engine::Session& by, const std::string& login,
                          std::int32_t groupID);

// Removes the login in one transaction and returns the UserID it was mapped to. Raises rt::Error
// with a Spanish message, changing nothing, when `by` is not an administrator, the login is not a
// suite user, or it is `by`'s own login.
std::int32_t removeSuiteUser(engine::DataLayer& db, const engine::Session& by, const std::string& login);

// On a new database, the login that made it becomes the installation's first user (the
// administrator, UserID 1) when no login is mapped yet.
void mapCreatorLogin(engine::DataLayer& db);

}  // namespace suite

// `args` are the words after "user". Returns 0 when the user was added or removed, 1 when the database
// refused it or failed (the reason goes to err), 2 for wrong arguments.
int runUserCommand(const suite::SuiteDatabase& database, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);
