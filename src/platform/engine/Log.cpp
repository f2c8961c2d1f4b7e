/*
 * Writes a text log per user and day, and audit rows through the data layer. The file side
 * swallows its errors and answers false, while the table side lets them reach the caller.
 * appendLogLine reads the clock once, for both the line's time and the file's name, so a line
 * written around midnight lands in the file of its own date.
 */
#include "platform/engine/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/DataLayer.h"
#include "runtime/DateTime.h"

namespace engine {

namespace fs = std::filesystem;

std::string defaultLogDirectory() {
    // A variable set to nothing counts as unset; it would otherwise give the relative path
    // documents/log.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return (fs::path(state) / "documents" / "log").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "state" / "documents" / "log").string();
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    // The user id in the name keeps users apart in a temporary folder they share.
    return (tmp / ("documents-" + std::to_string(::getuid())) / "log").string();
}

std::string logFilePath(std::string_view folder, std::int32_t userID, double when) {
    return (fs::path(folder) / ("documents-" + rt::isoDate(when) + "-u" + std::to_string(userID) + ".log")).string();
}

bool appendLogLine(std::string_view folder, std::int32_t userID, std::string_view text) noexcept {
    // An exception leaving a noexcept function ends the program, so failed allocations and path
    // conversions are caught here as well.
    try {
        const double now = rt::Now();
        std::error_code ec;
        const fs::path dir(folder);
        if (!fs::exists(dir, ec)) {
            fs::create_directories(dir, ec);
            if (ec) return false;
            // Done only for a folder just created; one that was already there keeps its
            // permissions.
            fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        }
        std::string line = rt::isoDateTime(now) + " " + std::to_string(userID) + " ";
        for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
        line.push_back('\n');
        const std::string path = logFilePath(folder, userID, now);
        // O_APPEND puts each write at the current end of the file, and 0600 takes effect only when
        // the call creates it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        // One write per line, so lines of several processes do not interleave.
        const ssize_t written = ::write(fd, line.data(), line.size());
        ::close(fd);
        return written == static_cast<ssize_t>(line.size());
    } catch (...) {
        return false;
    }
}

void insertTableLog(DataLayer& db, std::int32_t userID, std::string_view action, std::string_view whereText,
                    std::string_view library, std::string_view object, std::string_view procedure) {
    db.ExecuteNonQuery(
        "INSERT INTO engTableLog (LogDate, UserID, [Action], WhereText, LibraryName, ObjectName, ProcedureName) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(userID), rt::Variant(action), rt::Variant(whereText),
         rt::Variant(library), rt::Variant(object), rt::Variant(procedure)});
}

}  // namespace engine
