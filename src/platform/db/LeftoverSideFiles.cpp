/*
 * Finds the journal files left beside a database name, and refuses, renames or reclaims them so
 * that SQLite does not replay them onto the wrong file. Presence on disk decides what is an
 * orphan, and a WalOwnerMarker held alone decides whether leftovers may be touched while other
 * processes run. The moves aside go through setAside, which does not take a name already in use,
 * and a log is reclaimed by renaming it beside the file its marker records. The functions keep no
 * state between calls, and those that move files return the Spanish text to show, empty when there
 * is nothing to tell.
 */
#include "platform/db/LeftoverSideFiles.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/db/SqlExec.h"
#include "platform/db/WalOwnerMarker.h"
#include "runtime/Error.h"

namespace platform::db {

namespace fs = std::filesystem;

namespace {

// The owner marker is left out on purpose: a marker alone holds no pages, so it does not make a
// name count as having orphans.
constexpr const char* kJournals[] = {"-wal", "-shm", "-journal"};

// Looks at the name itself without following a link, so a dangling symbolic link still counts as
// present. A name that cannot be examined counts as absent.
bool present(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Local time to the second, 15 characters and the terminator, so the buffer has room. Two calls
// within one second give the same text, which is why setAside also numbers its names.
std::string dated() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// "a → b, c → d"
std::string moves(const std::vector<std::pair<std::string, std::string>>& moved) {
    std::string text;
    for (const auto& [from, to] : moved) text += (text.empty() ? "" : ", ") + from + " → " + to;
    return text;
}

}  // namespace

// Tries the dated name, then the same name with "-2" up to "-999", until a rename finds one free.
// The kernel checks and renames in one step, so a file that appears under the target name
// meanwhile is not overwritten.
std::string setAside(const std::string& path) {
    // The time is taken once, so the attempts differ only in their number.
    const std::string base = path + ".apartado-" + dated();
    for (int n = 1; n < 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
        if (errno == EEXIST) continue;
        // Here the look at the target replaces the flag, since a plain rename would overwrite an
        // existing file.
        if (errno == EINVAL || errno == ENOSYS) {  // a file system without the no-replace rename
            if (present(target)) continue;
            if (::rename(path.c_str(), target.c_str()) == 0) return target;
        }
        // Any other failure, such as a missing permission, would repeat under every number, so it
        // ends the search at once. errno comes from whichever rename was tried last.
        rt::raise(detail::kDatabaseError, "No se pudo apartar " + path + ": " +
                                              std::error_code(errno, std::generic_category()).message() +
                                              ". Muévalo a otra carpeta y vuelva a intentarlo.");
    }
    rt::raise(detail::kDatabaseError, "No se pudo apartar " + path + ": ya hay demasiados archivos apartados.");
}

// Builds the names without looking at the disk, so all four come back whether or not the files
// exist.
std::vector<std::string> sideFileNames(const std::string& file) {
    std::vector<std::string> names;
    for (const char* suffix : kJournals) names.push_back(file + suffix);
    names.push_back(WalOwnerMarker::nameOf(file));
    return names;
}

std::vector<std::string> orphanSideFiles(const std::string& file) {
    std::vector<std::string> found;
    // With the database present its journals are its own, perhaps holding saves not yet folded in,
    // so none is reported.
    if (file.empty() || present(file)) return found;
    for (const char* suffix : kJournals)
        if (present(file + suffix)) found.push_back(file + suffix);
    return found;
}

// createNewDatabase calls this before building, and publish calls it again just before the rename,
// because leftovers may appear while the new file is being built.
void refuseOrphanSideFiles(const std::string& file) {
    const std::vector<std::string> found = orphanSideFiles(file);
    if (found.empty()) return;
    std::string names;
    for (const std::string& name : found) names += (names.empty() ? "" : ", ") + name;
    rt::raise(detail::kDatabaseError,
              "No se creó " + file + ": junto a él quedan archivos de una base de datos anterior (" + names +
                  "), que la nueva tomaría como suyos. Apártelos o bórrelos y vuelva a intentarlo.");
}

std::string setAsideOrphanSideFiles(const std::string& file) {
    // A first look without the marker, so that the usual case of no leftovers ends here without
    // taking it.
    if (orphanSideFiles(file).empty()) return {};
    // Held alone, the marker tells that no process has the file open, and keeps any from opening it
    // (a database put in place meanwhile, or a deleted one still open): only then are they moved.
    WalOwnerMarker marker(file);
    if (!marker.holdAlone()) return {};
    // Looked up again under the marker: between the first look and the hold, another process may
    // have moved the files or put a database in place.
    const std::vector<std::string> found = orphanSideFiles(file);
    if (found.empty()) return {};
    std::vector<std::pair<std::string, std::string>> moved;
    for (const std::string& side : found) moved.emplace_back(side, setAside(side));
    return "Junto a " + file +
           " quedaban archivos de una base de datos anterior que ya no existe (su programa se cerró sin "
           "terminar). La nueva los tomaría como suyos, así que se apartaron sin borrarlos: " +
           moves(moved) + ".";
}

// Neither checks that the log is foreign nor takes a marker: the caller must have settled both
// before calling. A rollback journal is left where it is.
std::string setAsideForeignWal(const std::string& file) {
    std::vector<std::pair<std::string, std::string>> moved;
    for (const char* suffix : {"-wal", "-shm"})
        if (present(file + suffix)) moved.emplace_back(file + suffix, setAside(file + suffix));
    std::string log;
    // The message tells the user which file to put back as the log. This stays empty when only the
    // -shm file was there, and the text then uses a general wording.
    for (const auto& [from, to] : moved)
        if (from == file + "-wal") log = to;
    return "El registro de cambios " + file + "-wal no es de la base de datos " + file +
           " (el archivo se reemplazó o se restauró después de que se escribió). No se aplicó, para no "
           "deshacer ni dañar el archivo: se apartó sin borrarlo (" +
           moves(moved) + "). La base de datos queda como está en " + file +
           ". Los cambios apartados son del archivo para el que se escribió: para recuperarlos, con todas las "
           "ventanas cerradas, vuelva a poner ese archivo en " +
           file + " y " + (log.empty() ? file + "-wal apartado" : log) + " de nuevo en " + file + "-wal, y ábrala.";
}

// Walks the folder's owner markers, derives the former name from each, and takes the first whose
// log exists, whose marker can be held alone and whose record matches `owner`. A folder that
// cannot be opened gives an empty walk and so an empty result.
std::string takeBackLogOfFormerName(const std::string& file, const WalOwnerMarker& owner) {
    const fs::path folder = fs::path(file).parent_path();
    const std::string suffix = "-wal-owner";
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
        const std::string name = entry.path().filename().string();
        // A file named just "-wal-owner" would give an empty former name.
        if (!name.ends_with(suffix) || name.size() == suffix.size()) continue;
        // "a.db-wal-owner" has 14 characters, and dropping the 10 of the suffix leaves "a.db". The
        // path is built on `folder` rather than taken from the entry, which would read "./a.db"
        // for a file given without a folder and not compare equal to `file`.
        const std::string former = (folder / name.substr(0, name.size() - suffix.size())).string();
        // The former name may since hold another file (the two swapped): the log is still this one's.
        if (former == file || !present(former + "-wal")) continue;
        WalOwnerMarker marker(former);
        // Held alone: no live process writes under that name any more.
        if (!marker.holdAlone() || !owner.recordedUnder(marker)) continue;
        // The log goes first because it holds the saves. The flag keeps a log already beside the
        // file from being overwritten, and a failure here ends the search with nothing moved.
        if (::renameat2(AT_FDCWD, (former + "-wal").c_str(), AT_FDCWD, (file + "-wal").c_str(), RENAME_NOREPLACE) != 0)
            return {};
        std::string moved = former + "-wal → " + file + "-wal";
        // The -shm file is only an index that SQLite can rebuild from the log, so failing to move
        // it does not undo the result; it is just not named in the message.
        if (present(former + "-shm") &&
            ::renameat2(AT_FDCWD, (former + "-shm").c_str(), AT_FDCWD, (file + "-shm").c_str(), RENAME_NOREPLACE) == 0)
            moved += ", " + former + "-shm → " + file + "-shm";
        return "Los últimos cambios guardados en " + file + " estaban junto a su nombre anterior, " + former +
               " (el archivo se renombró mientras un programa lo tenía abierto, y ese programa se cerró sin "
               "terminar): se pasaron a su nombre actual (" +
               moved + ") y están en la base de datos.";
    }
    return {};
}

}  // namespace platform::db
