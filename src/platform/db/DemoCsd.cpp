#include "platform/db/DemoCsd.h"

#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "platform/db/SqlExec.h"
#include "platform/db/TestCsdMaker.h"
#include "runtime/Error.h"

namespace platform::db {

namespace {

std::string companyText(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        rt::raise(detail::kDatabaseError, sqlite3_errmsg(db));
    std::string out;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
}

}  // namespace

std::string demoCsdFolder(const std::string& databaseFile) {
    const std::filesystem::path file = std::filesystem::absolute(databaseFile);
    return (file.parent_path() / (file.stem().string() + "-CFDi") / "CSD").string();
}

void setUpDemoCsd(sqlite3* db, const std::string& databaseFile, const std::string& stagingFolder) {
    TestCsdRequest r;
    r.folder = stagingFolder;
    r.rfc = companyText(db, "SELECT OfficialNumber FROM orgBusinessEntityMainInfo WHERE BusinessEntityID = 1");
    r.name = companyText(db, "SELECT OfficialName FROM orgBusinessEntityMainInfo WHERE BusinessEntityID = 1");
    std::random_device random;
    for (int i = 0; i < 4; ++i) r.password += std::to_string(random() % 100000);
    const TestCsdFiles made = makeTestCsd(r);
    // The settings name the files where they will be once the database is in place.
    const std::filesystem::path folder = demoCsdFolder(databaseFile);
    TestCsdFiles files;
    files.cer = (folder / std::filesystem::path(made.cer).filename()).string();
    files.key = (folder / std::filesystem::path(made.key).filename()).string();
    files.passwordFile = (folder / std::filesystem::path(made.passwordFile).filename()).string();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "UPDATE orgBusinessEntityCFD SET CSDCerFile = ?, CSDKeyFile = ?, CSDPasswordFile = ? "
                           "WHERE BusinessEntityID = 1",
                           -1, &st, nullptr) != SQLITE_OK)
        rt::raise(detail::kDatabaseError, sqlite3_errmsg(db));
    sqlite3_bind_text(st, 1, files.cer.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, files.key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, files.passwordFile.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) rt::raise(detail::kDatabaseError, sqlite3_errmsg(db));
}

void placeDemoCsd(const std::string& stagingFolder, const std::string& databaseFile) {
    namespace fs = std::filesystem;
    const fs::path folder = demoCsdFolder(databaseFile);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(stagingFolder))
        fs::rename(entry.path(), folder / entry.path().filename());
    fs::remove(stagingFolder);
}

}  // namespace platform::db
