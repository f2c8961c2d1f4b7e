// The rules by which the parameter step shows or hides the item grid's columns: the item rule of
// a row whose key begins with "item" (in any case), and the closing column steps that run once
// after the last row. Some item rules also set footer labels, the line-discount flag and the
// taxes flag.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/EditorControls.h"
#include "editor/ItemGridColumns.h"
#include "editor/ParameterRow.h"
#include "editor/ParameterRules.h"

namespace engine {
class DataLayer;
}

namespace editor {

// What the item rules read of the document window and the engine.
struct ItemGridContext {
    bool UseLot = false;
    bool UseSerialNumber = false;
    bool UseConsignation = false;
    bool UseProductUnit = false;
    bool UseProductImport = false;
    std::int32_t DocumentTypeID = 0;
    std::int32_t DocRecipient = 0;
    std::int32_t ID = 0;                     // the open document; 0 for a new one
    bool NF = false;                         // the engine's NF
    std::int32_t OwnedBusinessEntityID = 0;  // the company
    std::int32_t GridWidth = 0;              // twips, for the auto-size step
};

// The general item rule, then the special rule of the key (matched exactly).
void applyItemRule(ItemGridColumns& columns, EditorControls& c, const ParameterRow& row, bool on,
                   const ItemGridContext& ctx, ParameterState& state);

// The closing column steps, in order; an error in a step is reported and the next step follows.
void closeItemColumns(ItemGridColumns& columns, const ItemGridContext& ctx, engine::DataLayer& db,
                      const ParameterState& state, const std::function<void(const std::string&)>& report);

}  // namespace editor
