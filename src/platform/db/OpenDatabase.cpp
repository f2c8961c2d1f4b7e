#include "platform/db/OpenDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/db/LeftoverSideFiles.h"
#include "platform/db/SqlExec.h"
#include "platform/db/WalOwnerMarker.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DatabaseMessages.h"
#include "platform/engine/JetFunctions.h"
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
    if (const auto links = fs::hard_link_count(file, ec); !ec && links > 1)
        refuse("La base de datos " + file + " tiene " + std::to_string(links) +
               " nombres en el disco (enlaces duros). No se abrirá: cada nombre llevaría su propio registro de "
               "cambios sobre el mismo archivo y se perderían guardados. Deje un solo nombre (borre los demás "
               "enlaces) o trabaje sobre una copia.");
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

[[noreturn]] void refuseDamaged(const std::string& file) {
    refuse("La base de datos " + file +
           " está dañada. No se abrirá, para no empeorarla: restaure una copia de seguridad.");
}

std::uint32_t bigEndian(const unsigned char* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
    return value;
}

std::uintmax_t sizeOf(const std::string& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// What the file's header tells in constant time, read before SQLite opens it.
struct Header {
    std::uint32_t identity = 0;  // the user version the program renews at each change
    bool sizeKnown = false;      // the header's own count of pages is kept up to date
    std::uintmax_t size = 0;     // that count times the page size
};

Header readHeader(const std::string& file) {
    unsigned char bytes[100] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    if (in.gcount() < static_cast<std::streamsize>(sizeof bytes)) refuseDamaged(file);
    std::uint32_t pageSize = bigEndian(bytes + 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) refuseDamaged(file);
    Header header;
    header.identity = bigEndian(bytes + 60, 4);
    // The count of pages holds while the change counter matches the one it was written with.
    const std::uint32_t pages = bigEndian(bytes + 28, 4);
    header.sizeKnown = pages != 0 && std::memcmp(bytes + 24, bytes + 92, 4) == 0;
    header.size = std::uintmax_t{pages} * pageSize;
    return header;
}

// `whole`: every page is read, for a file the program may not have left sound (after a crash, or
// one it never wrote or did not write last); otherwise a file it left sound is opened in constant
// time, and damage made to it from outside since is found when the damaged page is read.
void checkContents(sqlite3* db, const std::string& file, bool whole) {
    if (whole) {
        // The check reads every page once: a small page cache for it keeps the heap from growing
        // by the size of the file (a short command spends much of its time in page faults).
        const long long cacheSize = std::atoll(firstValue(db, file, "PRAGMA cache_size").c_str());
        firstValue(db, file, "PRAGMA cache_size = 16");
        const std::string check = firstValue(db, file, "PRAGMA quick_check(1)");
        firstValue(db, file, ("PRAGMA cache_size = " + std::to_string(cacheSize != 0 ? cacheSize : -2000)).c_str());
        if (check != "ok") refuseDamaged(file);
    }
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

// A connection that only reads, for the checks: closing it never folds the write-ahead log into
// the file, whatever the checks found.
struct CheckingConnection {
    sqlite3* db = nullptr;
    CheckingConnection(const std::string& uri, const std::string& file) {
        const int rc =
            sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
            const std::string message = db ? sqlite3_errmsg(db) : "sin memoria";
            sqlite3_close_v2(db);
            db = nullptr;
            refuse(engine::databaseFailureText(code, file, false, message));
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db, 10000);  // as the data layer waits for another process's save
        // The schema's collation and functions, which the check of indexes and constraints calls.
        if (!engine::registerJetFunctions(db))
            refuse(engine::databaseFailureText(SQLITE_ERROR, file, false, sqlite3_errmsg(db)));
    }
    ~CheckingConnection() { sqlite3_close_v2(db); }
    CheckingConnection(const CheckingConnection&) = delete;
    CheckingConnection& operator=(const CheckingConnection&) = delete;
    // A rollback journal left by a killed writer: only a connection that writes may roll it back.
    bool hotJournal() const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &stmt, nullptr) == SQLITE_OK) sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        return sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK;
    }
};

std::string readOnlyUri(std::string uri) {
    if (uri.ends_with("?mode=rw")) uri.replace(uri.size() - 2, 2, "ro");
    return uri;
}

}  // namespace

std::shared_ptr<engine::DataLayer> openSuiteDatabase(const std::string& file,
                                                     const std::function<void(const std::string&)>& notice) {
    checkFile(file);
    const std::string uri = openingUri(file);
    std::shared_ptr<WalOwnerMarker> owner;
    std::error_code ec;
    bool alone = false;
    bool broughtIn = false;  // replaced or restored since the program last wrote it
    if (uri.ends_with("?mode=rw")) {
        owner = std::make_shared<WalOwnerMarker>(file);
        alone = owner->holdAlone();
        // A file renamed or swapped under a live writer: its log (under the other name, or this
        // name's log of the other file) is never joined with this file's.
        if (const std::string refused = owner->openUnderAnotherName(); !refused.empty()) refuse(refused);
        if (const std::string refused = owner->nameHeldOnAnotherFile(); !refused.empty()) refuse(refused);
        // Only while nobody else has the file open: a live writer's log is its own.
        broughtIn = alone && owner->compare() == WalOwnerMarker::Match::Replaced;
        if (broughtIn && fs::exists(file + "-wal", ec)) {
            const std::string told = setAsideForeignWal(file);
            if (notice) notice(told);
        }
        // Renamed under a writer since killed: its saves wait beside the former name.
        if (alone && !fs::exists(file + "-wal", ec))
            if (const std::string told = takeBackLogOfFormerName(file, *owner); !told.empty() && notice) notice(told);
        // Shared from here (waiting for one who holds it alone): the others opening the file
        // meanwhile need not wait for these checks.
        owner->holdShared();
        owner->holdNameAndFile();
    } else if (fs::exists(file + "-wal", ec) && fs::exists(WalOwnerMarker::nameOf(file), ec)) {
        // Read-only, another file's log cannot be moved aside: read through, it would show a mix.
        WalOwnerMarker marker(file);
        if (marker.holdAlone() && marker.compare() == WalOwnerMarker::Match::Replaced)
            refuse("El registro de cambios " + file + "-wal no es de la base de datos " + file +
                   " (el archivo se reemplazó o se restauró después de que se escribió), y sin permiso de escritura "
                   "no se puede apartar. No se abrirá: pida a quien puede escribir en la carpeta que aparte " +
                   file + "-wal y " + file + "-shm.");
    }
    const bool hadLog = fs::exists(file + "-wal", ec) || fs::exists(file + "-shm", ec);
    // Frames past the log's 32-byte header: saves not yet folded into the file; or a rollback
    // journal, of a transaction under way or cut short.
    const bool unfolded = sizeOf(file + "-wal") > 32 || sizeOf(file + "-journal") > 0;
    // Left by a writer killed meanwhile, unless a live writer (holding the marker) has it open.
    const bool crashed = unfolded && (!owner || alone);
    const Header header = readHeader(file);
    // Without unfolded saves, the file alone is the database: as long as its pages say.
    if (!unfolded && header.sizeKnown && sizeOf(file) != header.size) refuseDamaged(file);
    const bool whole = crashed || broughtIn || header.identity == 0 || (!unfolded && !header.sizeKnown);
    bool checked = false;
    try {
        CheckingConnection check(readOnlyUri(uri), file);
        if (!check.hotJournal()) {
            checkContents(check.db, file, whole);
            checked = true;
        }
    } catch (...) {
        // The empty log the check itself made goes with the refusal, unless another has the file open.
        if (owner && !hadLog && fs::file_size(file + "-wal", ec) == 0 && owner->holdAlone()) {
            fs::remove(file + "-wal", ec);
            fs::remove(file + "-shm", ec);
        }
        throw;
    }
    auto db = engine::DataLayer::open(uri);
    if (!checked) checkContents(db->nativeHandle(), file, true);  // after SQLite rolled the journal back
    // A first read joins the write-ahead log the checking connection opened, so that the data
    // layer, closing last, removes it.
    firstValue(db->nativeHandle(), file, "PRAGMA schema_version");
    if (owner) {
        // Looked at once the connection is open: a log that a last writer closing meanwhile folded
        // in and removed is gone by now, and the first commit of the new one is folded too.
        const bool logWasEmpty = fs::file_size(file + "-wal", ec) == 0 || ec;
        owner->record();
        owner->watch(db->nativeHandle(), logWasEmpty);
        WalOwnerMarker* marker = owner.get();
        db->keepWithConnection(owner, [marker] { marker->beginChange(); });
    }
    return db;
}

}  // namespace platform::db
