// Entry points of libDocument.so, through which the class registry and the registration
// program reach the module's classes.
#include <string>

namespace document {
// The library's version, as the host reads it.
std::string libraryVersion() { return "2.1.3"; }
}  // namespace document
