// The extra-fields table of a module: one row per record (IDExtra, the record's id) and one
// column per field, named after the field. Its name is the module parameter TableExtraFields;
// a missing table is created with its key column alone. Names are always quoted as one
// identifier and every value is bound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
class clsValores;
}  // namespace engine

namespace panels {

// The table a TableExtraFields parameter names: "" when the module has none ("" or "0").
std::string extraFieldsTable(std::string_view parameter);
// A table or column name as one quoted identifier of a statement. Raises 5 for a name that
// cannot be quoted (empty, or holding both "]" and "`").
std::string quoteExtraName(std::string_view name);

// LoadValues: creates the table when it is missing, then reads the row of the record into a new
// list in `values` (set before the row is read, so that a failure leaves what was read). A
// yes/no column gives 0 or -1, any other its value as text; the column "IDExtra" is left out.
void loadExtraValues(engine::DataLayer& db, const std::string& table, std::int32_t recordID,
                     std::shared_ptr<engine::clsValores>& values);

// One tagged control of the panel as SaveValues writes it: its Tag, and for an input the value.
struct ExtraValueWrite {
    std::string tag;
    bool input = false;
    rt::Variant value;
};
// SaveValues: writes the inputs into the record's row (added when missing) with IDExtra set to
// the record's id. A tag naming no column is passed over, and its message ("No existe el campo
// '…' en la tabla '…'") is returned, once per control. A value its column cannot take raises,
// naming the column, and nothing is written.
std::vector<std::string> saveExtraValues(engine::DataLayer& db, const std::string& table, std::int32_t recordID,
                                         const std::vector<ExtraValueWrite>& controls);

}  // namespace panels
