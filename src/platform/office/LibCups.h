#pragma once
// CUPS, loaded at its first call (LazyLibrary.h): a command that prints no label does not load it. A file that calls it
// includes this header and writes DOCUMENTS_USE_CUPS inside its namespace.
#include <cups/cups.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_CUPS_FUNCTIONS(X, space) \
    X(space, cupsCancelDestJob)            \
    X(space, cupsCopyDestInfo)             \
    X(space, cupsCreateDestJob)            \
    X(space, cupsFinishDestDocument)       \
    X(space, cupsFreeDestInfo)             \
    X(space, cupsFreeDests)                \
    X(space, cupsGetNamedDest)             \
    X(space, cupsLastErrorString)          \
    X(space, cupsStartDestDocument)        \
    X(space, cupsWriteRequestData)

DOCUMENTS_LAZY_LIBRARY(cups, "libcups.so.2", DOCUMENTS_CUPS_FUNCTIONS)
#define DOCUMENTS_USE_CUPS DOCUMENTS_USE_LAZY_LIBRARY(cups, DOCUMENTS_CUPS_FUNCTIONS)
