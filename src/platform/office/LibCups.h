#pragma once
// CUPS, loaded at its first call (LazyLibrary.h): a command that prints no label does not load it. A file that calls it
// includes this header and writes DOCUMENTS_USE_CUPS inside its namespace.
#include <cups/cups.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_CUPS_FUNCTIONS(X) \
    X(cupsCancelDestJob)            \
    X(cupsCopyDestInfo)             \
    X(cupsCreateDestJob)            \
    X(cupsFinishDestDocument)       \
    X(cupsFreeDestInfo)             \
    X(cupsFreeDests)                \
    X(cupsGetNamedDest)             \
    X(cupsLastErrorString)          \
    X(cupsStartDestDocument)        \
    X(cupsWriteRequestData)

namespace lazy::cups {
inline constinit engine::LazyLibrary library{"libcups.so.2"};
DOCUMENTS_CUPS_FUNCTIONS(DOCUMENTS_LAZY_FUNCTION)
}  // namespace lazy::cups

#define DOCUMENTS_USING_CUPS_FUNCTION(name) using ::lazy::cups::name;
#define DOCUMENTS_USE_CUPS DOCUMENTS_CUPS_FUNCTIONS(DOCUMENTS_USING_CUPS_FUNCTION)
