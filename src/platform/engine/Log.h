// The engine's trace file (one per user and day) and its audit table engTableLog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class DataLayer;

// Folder of the trace files: $XDG_STATE_HOME/documents/log, else ~/.local/state/documents/log,
// else a per-user folder under the temporary folder.
std::string defaultLogDirectory();
// "<folder>/documents-YYYY-MM-DD-u<UserID>.log" for the day of `when` (a date serial).
std::string logFilePath(std::string_view folder, std::int32_t userID, double when);
// Appends "<YYYY-MM-DD HH:MM:SS> <UserID> <text>" as one line (line breaks in the text become
// blanks) to the user's file of the day, creating the folder (owner only) when missing.
// Returns false when the line could not be written; never throws.
bool appendLogLine(std::string_view folder, std::int32_t userID, std::string_view text) noexcept;

// One audit row in engTableLog (LogDate now, UserID, Action, WhereText, LibraryName,
// ObjectName, ProcedureName), all values bound. Raises when the row cannot be written.
void insertTableLog(DataLayer& db, std::int32_t userID, std::string_view action, std::string_view whereText,
                    std::string_view library, std::string_view object, std::string_view procedure);

}  // namespace engine
