// The program's own step of a database creation: the documents modules set up from the
// library's catalogue, on the new database before it takes its name.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "app/SuiteDatabase.h"

// A step for a database creation that sets up every documents module of the database it is given
// (its count goes to `out`) and raises rt::Error when that fails. On a server the login that made
// the database is mapped to the installation's first user, the administrator, first.
std::function<void(const suite::SuiteDatabase& database)> documentModulesStep(std::ostream& out);
