#pragma once
// libfreexl, loaded at its first call (LazyLibrary.h): a command that reads no .xls workbook does
// not load it. A file that calls it includes this header and writes DOCUMENTS_USE_FREEXL inside
// its namespace.
#include <freexl.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_FREEXL_FUNCTIONS(X) \
    X(freexl_close)                   \
    X(freexl_get_cell_value)          \
    X(freexl_get_info)                \
    X(freexl_get_worksheet_name)      \
    X(freexl_open)                    \
    X(freexl_select_active_worksheet) \
    X(freexl_worksheet_dimensions)

namespace lazy::freexl {
inline constinit engine::LazyLibrary library{"libfreexl.so.1"};
DOCUMENTS_FREEXL_FUNCTIONS(DOCUMENTS_LAZY_FUNCTION)
}  // namespace lazy::freexl

#define DOCUMENTS_USING_FREEXL_FUNCTION(name) using ::lazy::freexl::name;
#define DOCUMENTS_USE_FREEXL DOCUMENTS_FREEXL_FUNCTIONS(DOCUMENTS_USING_FREEXL_FUNCTION)
