/*
 * Gives each system user an output folder named by user id, with the requested subfolder inside.
 * The parent has to pass ensureOwnFolder before the subfolder is created in it.
 */
#include "platform/engine/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/Error.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Creates the folder when missing (owner only) and checks that it is this user's own folder.
void ensureOwnFolder(const fs::path& dir) {
    std::error_code ec;
    // The link itself is examined, so a dangling one counts as present and reaches the lstat
    // check.
    if (!fs::exists(fs::symlink_status(dir, ec))) {
        fs::create_directory(dir, ec);
        // A failed creation is accepted if the folder exists by now, for example made by another
        // process.
        if (ec && !fs::exists(dir)) rt::raise(rt::err::PathFileAccess, "No se pudo crear la carpeta " + dir.string());
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        rt::raise(rt::err::PathFileAccess, "La carpeta " + dir.string() + " no es una carpeta propia del usuario");
}

}  // namespace

std::string userOutputFolder(std::string_view sub) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    const fs::path mine = base / ("documents-" + std::to_string(::getuid()));
    ensureOwnFolder(mine);
    const fs::path dir = mine / sub;
    ensureOwnFolder(dir);
    return dir.string();
}

}  // namespace engine
