#pragma once
// libfreexl, loaded at its first call (LazyLibrary.h): a command that reads no .xls workbook does
// not load it. A file that calls it includes this header and writes DOCUMENTS_USE_FREEXL inside
// its namespace.
#include <freexl.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_FREEXL_FUNCTIONS(X, space) \
    X(space, freexl_close)                   \
    X(space, freexl_get_cell_value)          \
    X(space, freexl_get_info)                \
    X(space, freexl_get_worksheet_name)      \
    X(space, freexl_open)                    \
    X(space, freexl_select_active_worksheet) \
    X(space, freexl_worksheet_dimensions)

DOCUMENTS_LAZY_LIBRARY(freexl, "libfreexl.so.1", DOCUMENTS_FREEXL_FUNCTIONS)
#define DOCUMENTS_USE_FREEXL DOCUMENTS_USE_LAZY_LIBRARY(freexl, DOCUMENTS_FREEXL_FUNCTIONS)
