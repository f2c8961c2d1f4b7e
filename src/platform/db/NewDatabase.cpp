#include "platform/db/NewDatabase.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/db/Demo.h"
#include "platform/db/DemoCfdiFiles.h"
#include "platform/db/DemoCsd.h"
#include "platform/db/LeftoverSideFiles.h"
#include "platform/db/Migrations.h"
#include "platform/db/NewServerDatabase.h"
#include "platform/db/OpenDatabase.h"
#include "platform/db/SqlExec.h"
#include "platform/db/WalOwnerMarker.h"
#include "runtime/Error.h"

namespace platform::db {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSideFiles[] = {"", "-wal", "-shm", "-journal", "-wal-owner"};

void removeDatabaseFiles(const std::string& file) {
    std::error_code ignored;
    for (const char* suffix : kSideFiles) fs::remove(file + suffix, ignored);
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { close(); }
    void close() {
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

// ".<name>.new-<pid>-" : the temporary files of `file` made by process `pid`.
std::string temporaryPrefix(const fs::path& file) { return "." + file.filename().string() + ".new-"; }

// Removes what creations killed before they finished left behind in the folder (of this
// database or another): the temporary files of processes that no longer run. A creation killed
// just after its file was put in place can leave its journal files too.
void removeAbandoned(const fs::path& file) {
    std::error_code ec;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::size_t marker = name.find(".new-");
        if (!name.starts_with(".") || marker == std::string::npos || marker == 0) continue;
        const std::string rest = name.substr(marker + 5);
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos) continue;
        pid_t pid = 0;
        try {
            pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        } catch (const std::exception&) {
            continue;
        }
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        fs::remove_all(entry.path(), ec);  // a file, or the CSD staging folder of a killed build
    }
}

// For the tests of a creation killed part way: when DOCUMENTS_TEST_KILL_CREATION_AT holds a
// number N, the creation kills itself (SIGKILL, as a crash or `kill -9` would) at its Nth step,
// a step being each statement run on the new file and each stage after the schema (completion,
// checkpoint, publication, the demo's files). A creation with fewer steps finishes and tells its
// count on stderr ("creation steps: T"), so that a test can spread its kill points over them.
// Read once; without the variable nothing is counted.
class CreationSteps {
public:
    static CreationSteps& instance() {
        static CreationSteps steps;
        return steps;
    }
    bool on() const { return killAt_ > 0; }
    void step() {
        if (!on()) return;
        if (++count_ == killAt_) ::raise(SIGKILL);
    }
    void watch(sqlite3* db) {
        if (!on()) return;
        sqlite3_trace_v2(
            db, SQLITE_TRACE_STMT,
            [](unsigned, void*, void*, void* text) {
                // Statements that triggers run are part of the statement that fired them.
                const char* sql = static_cast<const char*>(text);
                if (!(sql && std::strncmp(sql, "--", 2) == 0)) instance().step();
                return 0;
            },
            nullptr);
    }
    void report() const {
        if (on()) std::fprintf(stderr, "creation steps: %ld\n", count_);
    }

private:
    CreationSteps() {
        const char* value = std::getenv("DOCUMENTS_TEST_KILL_CREATION_AT");
        if (value && *value) killAt_ = std::strtol(value, nullptr, 10);
    }
    long killAt_ = 0;
    long count_ = 0;
};

std::string temporaryName(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    return (file.parent_path() / (temporaryPrefix(file) + std::to_string(::getpid()) + "-" +
                                  std::to_string(random() % 1000000) + "-" + std::to_string(counter++)))
        .string();
}

void syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Moves `from` to `to` unless `to` exists; false when it does.
bool publish(const std::string& from, const std::string& to) {
    refuseOrphanSideFiles(to);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS)
        rt::raise(detail::kDatabaseError, "No se pudo poner la base de datos en " + to + ": " +
                                              std::error_code(errno, std::generic_category()).message());
    // A file system without the no-replace rename: a hard link fails the same way on a name taken.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        rt::raise(detail::kDatabaseError, "No se pudo poner la base de datos en " + to + ": " +
                                              std::error_code(errno, std::generic_category()).message());
    }
    ::unlink(from.c_str());
    return true;
}

void build(const std::string& path, bool demo, const std::string& file) {
    Connection c;
    if (sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                        nullptr) != SQLITE_OK) {
        std::string message = c.db ? sqlite3_errmsg(c.db) : "sin memoria";
        rt::raise(detail::kDatabaseError, "No se pudo crear " + path + ": " + message);
    }
    CreationSteps::instance().watch(c.db);
    sqlite3_busy_timeout(c.db, 5000);
    // Nobody else sees the file until it is renamed into place; it is synced to disk once then.
    detail::execScript(c.db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF; PRAGMA foreign_keys = ON",
                       "No se pudo preparar la base de datos");
    applyMigrations(c.db);
    if (demo) {
        addDemoData(c.db);
        setDemoCfdiFolders(c.db, file);
        setUpDemoCsd(c.db, file, path + "-CSD");
    }
    // With its first identity (renewed at each change the program makes): a file whose identity
    // is still 0 was made, or last written, by another tool.
    std::random_device random;
    detail::execScript(c.db,
                       "PRAGMA application_id = " + std::to_string(kSuiteApplicationId) +
                           "; PRAGMA user_version = " + std::to_string((random() & 0x7fffffffU) | 1U),
                       "No se pudo marcar la base de datos");
}

// Folds the WAL into the file, so that the file alone holds the database, and syncs it.
void finish(const std::string& path) {
    Connection c;
    if (sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        rt::raise(detail::kDatabaseError, "No se pudo terminar " + path);
    // The first column says whether a reader kept the checkpoint from finishing.
    if (detail::queryInt(c.db, "PRAGMA wal_checkpoint(TRUNCATE)") != 0)
        rt::raise(detail::kDatabaseError, "No se pudo terminar " + path + ": la base de datos sigue en uso");
    c.close();
    syncPath(path, O_RDONLY);
}

// The folder the database goes in, told in the user's words rather than by SQLite's failure.
void checkFolderWritable(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path().empty() ? fs::path(".") : fs::path(file).parent_path();
    if (::access(folder.c_str(), W_OK | X_OK) == 0) return;
    const int error = errno;
    std::string why = "no tiene permiso para escribir en la carpeta " + folder.string() +
                      ". Elija otra carpeta o pida ese permiso a quien administra el equipo.";
    if (error == ENOENT || error == ENOTDIR) why = "la carpeta " + folder.string() + " no existe. Créela o elija otra.";
    if (error == EROFS) why = "la carpeta " + folder.string() + " está en un disco de solo lectura. Elija otra.";
    rt::raise(detail::kDatabaseError, "No se pudo crear " + file + ": " + why);
}

}  // namespace

bool createNewDatabase(const std::string& file, bool demo, const std::function<void(const std::string&)>& complete,
                       const std::string& passwordFile) {
    if (file.starts_with("postgresql://") || file.starts_with("postgres://")) {
        createNewServerDatabase(file, demo, complete, passwordFile);
        return true;
    }
    if (file.empty()) rt::raise(detail::kDatabaseError, "Falta el nombre del archivo de la base de datos");
    std::error_code ec;
    if (fs::exists(file, ec) || fs::is_symlink(file, ec))
        rt::raise(detail::kDatabaseError, "El archivo ya existe: " + file);
    checkFolderWritable(file);
    refuseOrphanSideFiles(file);
    removeAbandoned(fs::path(file));
    const std::string temporary = temporaryName(fs::path(file));
    CreationSteps& steps = CreationSteps::instance();
    try {
        build(temporary, demo, file);
        steps.step();
        if (complete) complete(temporary);
        steps.step();
        finish(temporary);
        steps.step();
        // A connection of the completing step may still hold the temporary name: the file is
        // under its own name from here, and others open it by that name.
        WalOwnerMarker::letGoOfNames(temporary);
        const bool placed = publish(temporary, file);
        steps.step();
        // The side files of the temporary name: the database is whole in its file. (The documents
        // library may keep a connection of the completing step open; it writes nothing more.)
        removeDatabaseFiles(temporary);
        if (!placed) {
            if (demo) fs::remove_all(temporary + "-CSD", ec);
            return false;
        }
        // The demo's CSD and CFDi files, once the database that names their folders is in place.
        if (demo) {
            placeDemoCsd(temporary + "-CSD", file);
            steps.step();
            writeDemoCfdiFiles(file);
            steps.step();
        }
        const fs::path folder = fs::path(file).parent_path();
        syncPath(folder.empty() ? std::string(".") : folder.string(), O_RDONLY | O_DIRECTORY);
        steps.report();
        return true;
    } catch (...) {
        removeDatabaseFiles(temporary);
        std::error_code ignored;
        fs::remove_all(temporary + "-CSD", ignored);
        throw;
    }
}

}  // namespace platform::db
