/*
 * Hands the vectors of a dying PgRows to the thread's spares, unless those are already gone.
 */
#include "platform/engine/PgRows.h"

#include "platform/engine/PgSpareRows.h"

namespace engine {

PgRows::~PgRows() {
    PgSpareRows* spares = PgSpareRows::mine();
    if (!spares) return;
    // Single rows go first, because keeping `rows` clears it and destroys them.
    for (std::vector<rt::Variant>& row : rows) {
        if (spares->row.size() >= PgSpareRows::kKept) break;
        PgSpareRows::keep(spares->row, row);
    }
    PgSpareRows::keep(spares->rows, rows);
    PgSpareRows::keep(spares->names, names);
    PgSpareRows::keep(spares->tables, tables);
    PgSpareRows::keep(spares->tableColumns, tableColumns);
}

}  // namespace engine
