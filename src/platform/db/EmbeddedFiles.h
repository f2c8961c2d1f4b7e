// The SQL scripts built into the library (generated from migrations/ and seed/ at build time).
#pragma once

#include <cstddef>

namespace platform::db::detail {

struct EmbeddedFile {
    const char* name;            // file name, e.g. "0001_engine_tables.sql"
    const unsigned char* bytes;  // contents, followed by a 0 byte
    std::size_t size;            // length without the 0 byte
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

}  // namespace platform::db::detail
