// A server's answer gathered into PgRows: its columns (names and origins) and its rows' values,
// each row made in room kept from rows gone (PgSpareRows).
#pragma once

#include <libpq-fe.h>

#include "platform/engine/PgRows.h"
#include "platform/engine/PgSpareRows.h"

namespace engine {

// The result's columns, names and origins, appended to `out`.
void pgColumnsOf(const PGresult* res, PgRows& out);
// The result's rows appended to `out`, whose columns are described; `reads` says how each column
// is read (a PgRead each).
void pgRowsInto(const PGresult* res, PgRows& out, const unsigned char* reads, PgSpareRows* spares);
// The result's columns and rows.
PgRows pgRowsOf(const PGresult* res);

}  // namespace engine
