#include "platform/engine/PgSpareRows.h"

namespace engine {

namespace {
// Set when the thread's spares are destroyed.
thread_local bool pgSparesGone = false;
}  // namespace

PgSpareRows::PgSpareRows() {
    names.reserve(kKept);
    rows.reserve(kKept);
    row.reserve(kKept);
    tables.reserve(kKept);
    tableColumns.reserve(kKept);
}

PgSpareRows::~PgSpareRows() { pgSparesGone = true; }

PgSpareRows* PgSpareRows::mine() {
    if (pgSparesGone) return nullptr;
    thread_local PgSpareRows spares;
    return &spares;
}

}  // namespace engine
