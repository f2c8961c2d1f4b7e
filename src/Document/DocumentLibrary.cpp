// Entry points of libDocument.so, through which the class registry and the registration
// program reach the module's classes: every class of the library registered in-process under
// a "Document." ProgID (RT_REGISTER_CLASS) is published.
#include <string>

#include "runtime/ServerEntry.h"

namespace document {
// The library's version, as the host reads it.
std::string libraryVersion() { return "2.1.3"; }
}  // namespace document

RT_SERVER_ENTRY_POINTS("Document.");
