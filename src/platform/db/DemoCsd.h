// The demo company's CSD of test: made with OpenSSL when the demo database is created, beside it
// in "<name>-CFDi/CSD" (certificate, encrypted key, a password file only its owner may read, with a
// password drawn at random), its paths set on the company's CFDi settings.
#pragma once

#include <string>

struct sqlite3;

namespace platform::db {

class SchemaConnection;

// The files are made in `stagingFolder`, apart from any other process building the same database;
// the settings name them in the demo's folder, where `placeDemoCsd` moves them once this build's
// database is the one put in place.
void setUpDemoCsd(sqlite3* db, const std::string& databaseFile, const std::string& stagingFolder);
void setUpDemoCsd(SchemaConnection& db, const std::string& databaseFile, const std::string& stagingFolder);
void placeDemoCsd(const std::string& stagingFolder, const std::string& databaseFile);

}  // namespace platform::db
