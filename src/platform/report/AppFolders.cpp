/*
 * Finds the installed data files and passes requests for the output folder on to the engine.
 */
#include "platform/report/AppFolders.h"

#include <cstdlib>
#include <filesystem>

#include "platform/engine/UserFolders.h"

namespace report {

namespace fs = std::filesystem;

std::string applicationDataFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("DOCUMENTS_APP_DATA"); dir && *dir) return dir;
    return DOCUMENTS_APP_DATA_DIR;
}

std::string applicationDataFile(std::string_view name) { return (fs::path(applicationDataFolder()) / name).string(); }

std::string userOutputFolder(std::string_view sub) { return engine::userOutputFolder(sub); }

}  // namespace report
