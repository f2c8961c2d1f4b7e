#pragma once
// libzip, loaded at its first call (LazyLibrary.h): a command that opens no .xlsx package does not
// load it. A file that calls it includes this header and writes DOCUMENTS_USE_LIBZIP inside
// its namespace.
#include <zip.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_LIBZIP_FUNCTIONS(X) \
    X(zip_discard)                    \
    X(zip_error_fini)                 \
    X(zip_error_init)                 \
    X(zip_fclose)                     \
    X(zip_fopen)                      \
    X(zip_fopen_index)                \
    X(zip_fread)                      \
    X(zip_get_num_entries)            \
    X(zip_open_from_source)           \
    X(zip_source_buffer_create)       \
    X(zip_source_free)                \
    X(zip_stat_index)                 \
    X(zip_stat_init)

namespace lazy::zip {
inline constinit engine::LazyLibrary library{"libzip.so.4"};
DOCUMENTS_LIBZIP_FUNCTIONS(DOCUMENTS_LAZY_FUNCTION)
}  // namespace lazy::zip

#define DOCUMENTS_USING_LIBZIP_FUNCTION(name) using ::lazy::zip::name;
#define DOCUMENTS_USE_LIBZIP DOCUMENTS_LIBZIP_FUNCTIONS(DOCUMENTS_USING_LIBZIP_FUNCTION)
