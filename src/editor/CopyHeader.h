// The header of a converted document: the copy's docDocument row rewritten from a conversion's
// own table of columns, in the table's order. Every other column keeps what the copier took from
// the source.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class Engine;
class Recordset;
}  // namespace engine

namespace editor {

struct HeaderColumn {
    std::string Name;
    // Empty: the copied value stays.
    rt::Variant Value;
    // When set, the value is made from the copied row as it stands.
    std::function<rt::Variant(const engine::Recordset& row)> FromRow;
};
using HeaderColumns = std::vector<HeaderColumn>;

// The text, or Empty (the copied value stays) when it is empty.
rt::Variant unlessEmpty(const std::string& text);

// The columns every conversion stamps on its copy, in this order: the amount in words of the
// copy's total in the currency, not printed, not validated, no delivery or extra status, to be
// synchronised, created now by the engine's user, and made from the source document.
HeaderColumns conversionStamp(engine::Engine& eng, std::int32_t currencyID, std::int32_t sourceDocumentID);

// Writes the columns on the copy's row; raises when the copy has no row.
void rewriteCopyHeader(engine::Engine& eng, std::int32_t newDocumentID, const HeaderColumns& columns);

}  // namespace editor
