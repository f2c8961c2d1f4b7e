// The line a lot or serial row belongs to, by its DocumentItemID: the line keyed "ID" and that
// number (a line not saved yet, or a loaded one), else, once a new line has been saved and kept
// its provisional key, the line holding that saved id.
#pragma once

#include <cstdint>
#include <memory>

#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"

namespace logistics {

inline std::shared_ptr<model::clsDocumentItem> lineOfRow(const model::clsDocumentItems& lines,
                                                         std::int32_t DocumentItemID) {
    if (auto line = lines.item(model::idKey(DocumentItemID))) return line;
    if (DocumentItemID <= 0) return {};
    for (const auto& line : lines)
        if (line->DocumentItemID == DocumentItemID) return line;
    return {};
}

}  // namespace logistics
