#pragma once
// libzip, loaded at its first call (LazyLibrary.h): a command that opens no .xlsx package does not
// load it. A file that calls it includes this header and writes DOCUMENTS_USE_LIBZIP inside
// its namespace.
#include <zip.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_LIBZIP_FUNCTIONS(X, space) \
    X(space, zip_close)                      \
    X(space, zip_discard)                    \
    X(space, zip_error_fini)                 \
    X(space, zip_error_init)                 \
    X(space, zip_fclose)                     \
    X(space, zip_file_replace)               \
    X(space, zip_fopen)                      \
    X(space, zip_fopen_index)                \
    X(space, zip_fread)                      \
    X(space, zip_get_num_entries)            \
    X(space, zip_name_locate)                \
    X(space, zip_open_from_source)           \
    X(space, zip_source_buffer)              \
    X(space, zip_source_buffer_create)       \
    X(space, zip_source_close)               \
    X(space, zip_source_free)                \
    X(space, zip_source_keep)                \
    X(space, zip_source_open)                \
    X(space, zip_source_read)                \
    X(space, zip_source_stat)                \
    X(space, zip_stat_index)                 \
    X(space, zip_stat_init)

DOCUMENTS_LAZY_LIBRARY(zip, "libzip.so.4", DOCUMENTS_LIBZIP_FUNCTIONS)
#define DOCUMENTS_USE_LIBZIP DOCUMENTS_USE_LAZY_LIBRARY(zip, DOCUMENTS_LIBZIP_FUNCTIONS)
