#include "app/BackupCommand.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <thread>

#include "platform/db/LeftoverSideFiles.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DatabaseMessages.h"
#include "runtime/Error.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBackupUsage = "uso: suite --database ARCHIVO backup COPIA\n";

[[noreturn]] void refuseBackup(const std::string& message) { rt::raise(engine::DatabaseError, message); }

std::string backupErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

void syncBackupPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct BackupCopy {
    sqlite3* db = nullptr;
    std::string path;   // the temporary file it is written to
    std::string shown;  // its name once in place, for the user
    ~BackupCopy() {
        sqlite3_close_v2(db);
        if (!path.empty()) {
            std::error_code ec;
            for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path + suffix, ec);
        }
    }
};

// Copies every page of `source` into a new file `temporary`, in one step: the copy is the database
// as one read transaction saw it. A writer holding the file makes the step wait, as a save would.
void copyPages(sqlite3* source, const std::string& sourceName, BackupCopy& copy) {
    if (sqlite3_open_v2(copy.path.c_str(), &copy.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                        nullptr) != SQLITE_OK)
        refuseBackup("No se pudo crear la copia " + copy.shown + ": " +
                     engine::databaseFailureText(copy.db ? sqlite3_extended_errcode(copy.db) : SQLITE_NOMEM, copy.shown,
                                                 true, copy.db ? sqlite3_errmsg(copy.db) : ""));
    sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", source, "main");
    if (!backup)
        refuseBackup(
            engine::databaseFailureText(sqlite3_extended_errcode(copy.db), copy.shown, true, sqlite3_errmsg(copy.db)));
    int rc = SQLITE_OK;
    for (int tries = 0; tries < 200; ++tries) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(copy.db);
        // A failure to read is the database's; one to write, the copy's.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED || (rc & 0xff) == SQLITE_CORRUPT)
            refuseBackup(engine::databaseFailureText(rc, sourceName, false, sqlite3_errstr(rc)));
        refuseBackup("No se pudo escribir la copia " + copy.shown + ": " +
                     engine::databaseFailureText(code != SQLITE_OK ? code : rc, copy.shown, true, sqlite3_errstr(rc)));
    }
    sqlite3_close_v2(copy.db);
    copy.db = nullptr;
}

// ".COPY.copia-" and a process id: the file a backup into COPY is written to before it is put in place.
std::string partialPrefix(const fs::path& target) { return "." + target.filename().string() + ".copia-"; }

// What backups into the same name killed before they finished left in the folder.
void removeAbandonedCopies(const fs::path& folder, const fs::path& target) {
    const std::string prefix = partialPrefix(target);
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid > 0 && *end == '\0' && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove(entry.path(), ec);
    }
}

// The path a name leads to, with the links of its folder followed (the name itself need not exist).
fs::path resolved(const fs::path& name) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(name, ec);
    const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec);
    return ec ? absolute.lexically_normal() : folder / absolute.filename();
}

// A copy under a side-file name of a database would be taken by that database's next open as its
// log or journal: replayed into it, or deleted. That holds for the database's own names, spelt
// through links as SQLite spells them (after the file a link leads to), and for any other
// database file beside the copy.
void refuseSideFileName(const std::string& database, const std::string& target) {
    const fs::path wanted = resolved(target);
    const auto refuseFor = [&target](const std::string& owner) {
        refuseBackup("No se hizo la copia: " + target + " es el nombre de un archivo que la base de datos " + owner +
                     " usa a su lado, y la siguiente apertura la tomaría como suya (la aplicaría o la "
                     "borraría). Elija otro nombre o guárdela en otra carpeta.");
    };
    std::error_code ec;
    const fs::path linkedTo = fs::canonical(database, ec);
    for (const fs::path& name : {resolved(database), ec ? resolved(database) : linkedTo})
        for (const std::string& side : platform::db::sideFileNames(name.string()))
            if (wanted == fs::path(side)) refuseFor(database);
    const std::string file = wanted.filename().string();
    for (const std::string& suffix : platform::db::sideFileNames(""))
        if (file.size() > suffix.size() && file.ends_with(suffix)) {
            const fs::path owner = wanted.parent_path() / file.substr(0, file.size() - suffix.size());
            if (fs::is_regular_file(owner, ec)) refuseFor(owner.string());
        }
}

}  // namespace

int runBackupCommand(const suite::SuiteDatabase& database, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
    if (args.size() != 1 || args[0].empty() || args[0].starts_with("--")) {
        err << kBackupUsage;
        return 2;
    }
    if (database.empty()) {
        err << "Falta la base de datos: suite --database ARCHIVO backup COPIA\n";
        return 2;
    }
    const std::string& target = args[0];
    if (database.onServer()) {
        err << "backup copia una base de datos en archivo. La de un servidor se respalda con las herramientas del "
               "servidor (pg_dump).\n";
        return 1;
    }
    const std::string taken = "Ya existe " + target + ": la copia no reemplaza ningún archivo. Elija otro nombre.";
    try {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) refuseBackup(taken);
        refuseSideFileName(database.address, target);
        auto db = suite::openDatabase(database);
        const fs::path folder = fs::path(target).parent_path().empty() ? fs::path(".") : fs::path(target).parent_path();
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            refuseBackup("No se pudo hacer la copia " + target + ": " +
                         (errno == ENOENT || errno == ENOTDIR
                              ? "la carpeta " + folder.string() + " no existe."
                              : "no tiene permiso para escribir en la carpeta " + folder.string() + "."));
        removeAbandonedCopies(folder, target);
        BackupCopy copy;
        copy.shown = target;
        copy.path = (folder / (partialPrefix(target) + std::to_string(::getpid()))).string();
        copyPages(db->nativeHandle(), database.address, copy);
        syncBackupPath(copy.path, O_RDONLY);
        if (::renameat2(AT_FDCWD, copy.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) refuseBackup(taken);
            if (errno != EINVAL && errno != ENOSYS)
                refuseBackup("No se pudo poner la copia en " + target + ": " + backupErrnoText());
            if (::link(copy.path.c_str(), target.c_str()) != 0)
                refuseBackup(errno == EEXIST ? taken
                                             : "No se pudo poner la copia en " + target + ": " + backupErrnoText());
        }
        syncBackupPath(folder.string(), O_RDONLY | O_DIRECTORY);
        out << "Copia de seguridad hecha: " << target << " (" << fs::file_size(target, ec) / 1024
            << " KB). Para restaurarla, con todas las ventanas cerradas, cópiela sobre " << database.address << ".\n";
        return 0;
    } catch (const std::exception& e) {
        err << rt::describe(e) << "\n";
        return 1;
    }
}
