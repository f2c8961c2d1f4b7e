/*
 * Gathers a libpq result into a PgRows. pgRowsOf describes the columns, chooses how each is read
 * once from its type, and hands those choices to pgRowsInto, which makes the values cell by cell.
 * Row vectors come from the thread's spares when it has some, and are allocated otherwise.
 */
#include "platform/engine/PgResultRows.h"

#include <vector>

#include "platform/engine/PgValueReading.h"

namespace engine {

void pgColumnsOf(const PGresult* res, PgRows& out) {
    const int columns = PQnfields(res);
    out.names.reserve(static_cast<std::size_t>(columns));
    out.tables.reserve(static_cast<std::size_t>(columns));
    out.tableColumns.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        out.names.emplace_back(PQfname(res, c));
        out.tables.push_back(PQftable(res, c));
        out.tableColumns.push_back(PQftablecol(res, c));
    }
}

void pgRowsInto(const PGresult* res, PgRows& out, const unsigned char* reads, PgSpareRows* spares) {
    // Spare room for the row list is taken only while `out.rows` has none of its own, since the
    // move would replace rows already gathered.
    const int columns = PQnfields(res), rows = PQntuples(res);
    // Each row made in its place (in room kept from rows gone), each value in its cell.
    if (spares && out.rows.capacity() == 0) PgSpareRows::take(spares->rows, out.rows);
    // New rows go after those held: with 5 in `out` and 3 arriving, they fill places 5 to 7.
    const std::size_t first = out.rows.size();
    out.rows.resize(first + static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<rt::Variant>& row = out.rows[first + static_cast<std::size_t>(r)];
        if (spares) PgSpareRows::take(spares->row, row);
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.emplace_back(pgValue(res, r, c, static_cast<PgRead>(reads[static_cast<std::size_t>(c)])));
    }
}

PgRows pgRowsOf(const PGresult* res) {
    PgRows out;
    pgColumnsOf(res, out);
    // The columns' readings in place for most results (no allocation a query), in a vector beyond.
    constexpr int kInPlace = 128;
    // Left unset on purpose: only the first `count` entries are written, and pgRowsInto reads no
    // others.
    unsigned char inPlace[kInPlace];
    std::vector<unsigned char> more;
    const int count = PQnfields(res);
    unsigned char* reads = inPlace;
    if (count > kInPlace) {
        more.resize(static_cast<std::size_t>(count));
        reads = more.data();
    }
    for (int c = 0; c < count; ++c) reads[c] = static_cast<unsigned char>(pgReadOf(PQftype(res, c)));
    pgRowsInto(res, out, reads, PgSpareRows::mine());
    return out;
}

}  // namespace engine
