// Lookups over the data layer: single values by expression, domain and criteria, and questions
// about tables, views and recordset columns.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/DataLayer.h"

namespace engine {

// SELECT expression FROM domain [WHERE criteria]: the first row's first column, Null when no
// row matches. Callers hand in finished SQL text; `params` bind its "?" placeholders.
rt::Variant DLookup(DataLayer& db, std::string_view expression, std::string_view domain, std::string_view criteria = {},
                    const Params& params = {});
// As DLookup, but 0 when no row matches and when the value found is Null.
rt::Variant Dlookupvalue(DataLayer& db, std::string_view expression, std::string_view domain,
                         std::string_view criteria = {}, const Params& params = {});

// True when a table or a view of that name exists (case ignored).
bool TableExists(DataLayer& db, std::string_view name);
// True when the table or view has the column (case ignored). Column first, as callers pass it.
bool FieldExistsInTable(DataLayer& db, std::string_view column, std::string_view table);
// True when the recordset (a data layer recordset or any object with a Fields list) has the
// column (case ignored); false for Nothing.
bool FieldExists(std::string_view column, const rt::Variant& recordset);

// The engine's own field type codes (not the recordset's Type codes).
enum class EngineFieldType : std::int32_t { Unknown = 0, YesNo = 1, Integer = 2, Floating = 3, Text = 4, Date = 5 };
// Engine code of a recordset Type code: 11 -> 1, integers -> 2, floating -> 3, texts -> 4,
// dates -> 5, others 0.
EngineFieldType engineFieldType(std::int32_t recordsetType);
// Type code of a recordset column; 0 when the recordset lacks it.
std::int32_t GetFieldType(const rt::Variant& recordset, std::string_view column);

}  // namespace engine
