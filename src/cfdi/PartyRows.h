// What the synchronisation of the parties a CFDi names shares: the texts written as Null when
// empty or cut to a column's width, the time stamp of new rows, rows added through an insertion
// recordset with their key read back after the store, and the unit each synchronisation runs as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "runtime/Variant.h"

namespace model {
class clsDocument;
}

namespace cfdi::party {

// Column name and value, set in this order.
using Columns = std::vector<std::pair<std::string_view, rt::Variant>>;

// The text, or Null when it is empty.
rt::Variant textOrNull(const std::string& text);
// The first `width` characters of the text (characters, not bytes; npos: all), or Null when it
// is empty.
rt::Variant cutOrNull(const std::string& text, std::size_t width);
// The current local date and time as text "YYYY-MM-DD hh:nn:ss".
rt::Variant now();

// Whether the statement gives a row.
bool hasRow(engine::DataLayer& db, std::string_view sql, const engine::Params& params);
// Adds a row through an updatable recordset on `sql` (a statement that matches no row), sets the
// columns, stores it and returns the key read from `keyColumn` once the row is stored.
std::int32_t addRow(engine::DataLayer& db, std::string_view sql, const engine::Params& params,
                    std::string_view keyColumn, const Columns& columns);
// Opens `sql` for writing; only when it gives no row, adds one as addRow does and returns its key
// (0 when `keyColumn` is empty: a table without a key of its own). Nothing when a row exists.
std::optional<std::int32_t> addRowWhenNone(engine::DataLayer& db, std::string_view sql, const engine::Params& params,
                                           std::string_view keyColumn, const Columns& columns);
// Opens `sql` for writing, adds a row when it gives none, sets the columns on the first row and
// stores it.
void writeRow(engine::DataLayer& db, std::string_view sql, const engine::Params& params, const Columns& columns);

// Runs `body` as one unit inside the caller's transaction: when it fails, every row it wrote is
// rolled back, the record's BusinessEntityID, ContactID and FinancialEntityID are put back as
// they were, the failure is shown in a message box titled `title` and 0 is returned.
std::int32_t runAsUnit(model::clsDocument& doc, std::string_view title, const std::function<std::int32_t()>& body);

}  // namespace cfdi::party
