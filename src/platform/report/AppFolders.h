// The application's folders: where its installed data files are (report templates), and the
// per-user folder its generated outputs go to, never the application's own folder.
#pragma once

#include <string>
#include <string_view>

namespace report {

// The application data folder: $DOCUMENTS_APP_DATA when set, else the data folder of this build.
std::string applicationDataFolder();
// A file of the application data folder.
std::string applicationDataFile(std::string_view name);

// The user's output folder `sub` under the per-user temporary folder ($TMPDIR or /tmp,
// "documents-<uid>"), created when missing and readable by the user alone. A per-user folder that
// is not a plain folder of this user (a link, another owner) is refused (75).
std::string userOutputFolder(std::string_view sub);

}  // namespace report
