#include "platform/db/OpenDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/db/SqlExec.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DatabaseMessages.h"
#include "runtime/Error.h"

namespace platform::db {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void refuse(const std::string& message) { rt::raise(detail::kDatabaseError, message); }

// The first value of a statement run on the raw connection, as text ("" for none); a failure is
// told in the user's words.
std::string firstValue(sqlite3* db, const std::string& file, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::string value;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(stmt, 0)) value = reinterpret_cast<const char*>(text);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    const int code = sqlite3_extended_errcode(db);
    const std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) refuse(engine::databaseFailureText(code, file, false, message));
    return value;
}

// What the file is before SQLite touches it.
void checkFile(const std::string& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (!fs::exists(st))
        refuse("No existe la base de datos " + file + ". Revise el nombre, o créela con: suite --new-database " + file +
               " [--demo]");
    if (fs::is_directory(st)) refuse(file + " es una carpeta, no una base de datos de la suite.");
    if (!fs::is_regular_file(st)) refuse(file + " no es un archivo de base de datos de la suite.");
    std::ifstream in(file, std::ios::binary);
    if (!in) refuse("No se pudo leer " + file + ". Revise los permisos del archivo.");
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) refuse("El archivo " + file + " está vacío: no es una base de datos de la suite.");
    if (in.gcount() < static_cast<std::streamsize>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
        refuse("El archivo " + file + " no es una base de datos de la suite (no es un archivo SQLite).");
}

// "file:" URI of a path, with the characters a URI reserves escaped; an absolute path gets the
// empty authority ("file:///..."), so that "//x" is never a host.
std::string fileUri(const std::string& path) {
    std::string out = path.starts_with('/') ? "file://" : "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// How the data layer opens the file: never creating it, read-only where it cannot be written.
std::string openingUri(const std::string& file) {
    const fs::path folder = fs::absolute(fs::path(file)).parent_path();
    if (::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0) return fileUri(file) + "?mode=rw";
    // Without a writable folder SQLite cannot make its shared-memory file for a WAL database;
    // nobody can write the file there either, so it is read as it stands.
    std::error_code ec;
    if (::access(folder.c_str(), W_OK) != 0 && !fs::exists(file + "-wal", ec))
        return fileUri(file) + "?mode=ro&immutable=1";
    return fileUri(file) + "?mode=ro";
}

// A database made before the creation stamped its header counts as complete once the documents
// modules were set up, which was its last step.
bool completeWithoutStamp(sqlite3* db, const std::string& file) {
    return firstValue(db, file,
                      "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'engDLLVersion' COLLATE NOCASE") ==
               "1" &&
           firstValue(db, file, "SELECT 1 FROM engDLLVersion WHERE DLL = 'Document' COLLATE NOCASE LIMIT 1") == "1";
}

void checkContents(sqlite3* db, const std::string& file) {
    // The check reads every page once: a small page cache for it keeps the heap from growing by the
    // size of the file (a short command spends much of its time in page faults).
    const long long cacheSize = std::atoll(firstValue(db, file, "PRAGMA cache_size").c_str());
    firstValue(db, file, "PRAGMA cache_size = 16");
    const std::string check = firstValue(db, file, "PRAGMA quick_check(1)");
    firstValue(db, file, ("PRAGMA cache_size = " + std::to_string(cacheSize != 0 ? cacheSize : -2000)).c_str());
    if (check != "ok")
        refuse("La base de datos " + file +
               " está dañada. No se abrirá, para no empeorarla: restaure una copia de seguridad.");
    if (firstValue(db, file, "PRAGMA application_id") == std::to_string(kSuiteApplicationId)) return;
    // The version table, or the engine's first tables when the version was never recorded.
    const bool suiteSchema =
        firstValue(db, file,
                   "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name IN ('engSchemaVersion', 'engModule', "
                   "'engUser') COLLATE NOCASE LIMIT 1") == "1";
    if (!suiteSchema) refuse("El archivo " + file + " es una base de datos SQLite, pero no de la suite.");
    if (completeWithoutStamp(db, file)) return;
    refuse("La base de datos " + file +
           " está incompleta: su creación no terminó. Bórrela y vuelva a crearla con: suite --new-database " + file +
           " [--demo]");
}

}  // namespace

std::shared_ptr<engine::DataLayer> openSuiteDatabase(const std::string& file) {
    checkFile(file);
    auto db = engine::DataLayer::open(openingUri(file));
    checkContents(db->nativeHandle(), file);
    return db;
}

}  // namespace platform::db
