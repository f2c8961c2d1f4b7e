// Entry points of libDocument.so, through which the class registry and the registration
// program reach the module's classes: every class of the library registered in-process under
// a "Document." ProgID (RT_REGISTER_CLASS) is published.
#include "runtime/ServerEntry.h"

RT_SERVER_ENTRY_POINTS("Document.");
