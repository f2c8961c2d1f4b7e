// The program's own step of a database creation: the documents modules set up from the
// library's catalogue, on the new database before it takes its name.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

// A step for platform::db::createNewDatabase that sets up every documents module of the database
// it is given (its count goes to `out`) and raises rt::Error when that fails.
std::function<void(const std::string& path)> documentModulesStep(std::ostream& out);
