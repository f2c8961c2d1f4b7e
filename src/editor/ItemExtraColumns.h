// The item grid's extra line columns and its two small column routines:
// - LoadItemExtraFields: the window module's extra line column definitions (engDocumentExtraField)
//   become the module's definitions for its lines and one grid column each, then the six hidden
//   addenda placeholder columns Addenda1 to Addenda6 follow (the lines' own fields);
// - AutoSizeGridColumn: a column takes the width the other shown columns leave;
// - SetUnitPriceFormat: the unit price column's decimals from the installation default.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/ItemGridColumns.h"

namespace engine {
class DataLayer;
}

namespace editor {

// An information message: its text and its title.
using ShowMessage = std::function<void(const std::string& text, const std::string& title)>;

// Fills the definitions of `moduleID` only (another module's open windows keep theirs) and adds
// their columns to `columns`. A value list whose statement cannot run shows a message titled
// "Error" and leaves the column with its value-list flag and no items. Columns beyond the
// twentieth, which a line cannot store, are read-only and named in one warning per module. Any
// other failure shows its description titled "Campos Extra" and ends the step: what was added
// stays, the placeholders are not added.
void LoadItemExtraFields(ItemGridColumns& columns, engine::DataLayer& db, std::int32_t moduleID,
                         const ShowMessage& show);

// Sets the width of column `key` to the grid's width less the other shown columns and 600
// twips, at least 1800.
void AutoSizeGridColumn(ItemGridColumns& columns, std::string_view key, std::int32_t gridWidth);

// "DocSalesUnitPriceDecimals" as given by the installation defaults (empty when missing): 0 or
// empty reads 2, which keeps the designed "Standard"; n gives "#,###,###." and n zeros.
void SetUnitPriceFormat(ItemGridColumns& columns, const std::string& defaultDecimals);

}  // namespace editor
