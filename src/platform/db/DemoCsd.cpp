/*
 * Prepares a test certificate for the demo company in two stages. The first reads the company's
 * tax number and name and the oldest document's date, makes the files in a staging folder and
 * stores their final paths in the settings; the second moves them to those paths. In between, the
 * settings name files that are not there yet, so both stages need the same database file name.
 */
#include "platform/db/DemoCsd.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/db/SqlExec.h"
#include "platform/db/SqliteSchemaConnection.h"
#include "platform/db/TestCsdMaker.h"
#include "runtime/Error.h"

namespace platform::db {

namespace {

// Whole days from the local date `stored` ("YYYY-MM-DD...") to today; 0 when it is not a date.
long daysSince(const std::string& stored) {
    std::tm then{};
    if (stored.size() < 10 ||
        std::sscanf(stored.c_str(), "%4d-%2d-%2d", &then.tm_year, &then.tm_mon, &then.tm_mday) != 3)
        return 0;
    // The tm structure counts years from 1900 and months from 0.
    then.tm_year -= 1900;
    then.tm_mon -= 1;
    // Noon on both days, with daylight saving left to mktime. A clock change then alters the
    // difference by an hour at most, and rounding absorbs it: 23 hours is 0.96 days and counts as
    // 1.
    then.tm_hour = 12;
    then.tm_isdst = -1;
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    today.tm_hour = 12;
    today.tm_min = today.tm_sec = 0;
    today.tm_isdst = -1;
    const double days = std::difftime(std::mktime(&today), std::mktime(&then)) / 86400.0;
    // A future date gives 0, so the certificate's start is never later than yesterday.
    return days > 0 ? std::lround(days) : 0;
}

}  // namespace

std::string demoCsdFolder(const std::string& databaseFile) {
    const std::filesystem::path file = std::filesystem::absolute(databaseFile);
    return (file.parent_path() / (file.stem().string() + "-CFDi") / "CSD").string();
}

void setUpDemoCsd(SchemaConnection& db, const std::string& databaseFile, const std::string& stagingFolder) {
    TestCsdRequest r;
    r.folder = stagingFolder;
    r.rfc =
        db.queryText("SELECT OfficialNumber FROM orgBusinessEntityMainInfo WHERE BusinessEntityID = 1").value_or("");
    r.name = db.queryText("SELECT OfficialName FROM orgBusinessEntityMainInfo WHERE BusinessEntityID = 1").value_or("");
    // Valid from the day before the oldest document, so that every one of them can be stamped.
    r.validFromDays = -1 - daysSince(db.queryText("SELECT Min(DateDocument) FROM docDocument").value_or(""));
    std::random_device random;
    for (int i = 0; i < 4; ++i) r.password += std::to_string(random() % 100000);
    const TestCsdFiles made = makeTestCsd(r);
    // The settings name the files where they will be once the database is in place.
    const std::filesystem::path folder = demoCsdFolder(databaseFile);
    // Keeps only the file names that were made and joins them to the final folder.
    TestCsdFiles files;
    files.cer = (folder / std::filesystem::path(made.cer).filename()).string();
    files.key = (folder / std::filesystem::path(made.key).filename()).string();
    files.passwordFile = (folder / std::filesystem::path(made.passwordFile).filename()).string();
    db.execBound(
        "UPDATE orgBusinessEntityCFD SET CSDCerFile = ?, CSDKeyFile = ?, CSDPasswordFile = ? WHERE BusinessEntityID = "
        "1",
        {detail::Param(std::string_view(files.cer)), detail::Param(std::string_view(files.key)),
         detail::Param(std::string_view(files.passwordFile))});
}

void setUpDemoCsd(sqlite3* db, const std::string& databaseFile, const std::string& stagingFolder) {
    SqliteSchemaConnection c(db);
    setUpDemoCsd(c, databaseFile, stagingFolder);
}

void placeDemoCsd(const std::string& stagingFolder, const std::string& databaseFile) {
    namespace fs = std::filesystem;
    const fs::path folder = demoCsdFolder(databaseFile);
    fs::create_directories(folder);
    // A rename cannot cross file systems, so the staging folder must be on the same one as the
    // database's folder.
    for (const auto& entry : fs::directory_iterator(stagingFolder))
        fs::rename(entry.path(), folder / entry.path().filename());
    // Succeeds only on an empty folder, hence after the moves.
    fs::remove(stagingFolder);
}

}  // namespace platform::db
