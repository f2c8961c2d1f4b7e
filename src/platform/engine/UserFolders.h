// The per-user folder that generated outputs go to: never the application's own folder.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The user's output folder `sub` under the per-user temporary folder ($TMPDIR or /tmp,
// "documents-<uid>"), created when missing and readable by the user alone. A per-user folder that
// is not a plain folder of this user (a link, another owner) is refused (75).
std::string userOutputFolder(std::string_view sub);

}  // namespace engine
