// The lines of a delivery document made from an order: the order's lines with quantities still
// to deliver replace the document's lines (which wait as removal stubs until the save); choosing
// again the order the document already comes from keeps its lines.
#pragma once

#include <cstdint>

namespace engine {
class DataLayer;
}
namespace model {
class clsDocumentItems;
}

namespace editor {

struct ItemsToDeliverFacts {
    std::int32_t BusinessEntityID = 0;  // the party
    std::int32_t OrderID = 0;           // the order chosen
    std::int32_t SourceDocumentID = 0;  // the order the document comes from (0 none)
    std::int32_t SupplierID = 0;        // a supplier document's supplier: the product keys of its own
    std::int32_t DepotID = 0;           // the header's depot (0 none)
    std::int32_t UserID = 0;
};

// Replaces `lines` by the order's pending lines ("P" + product: the product, unit, tax and matrix
// keys; other lines linked through DeliverDocumentItemID); saved lines go to `removed` as stubs.
// Returns false when the document already comes from the order and keeps its lines.
bool LoadItemsToDeliver(engine::DataLayer& db, model::clsDocumentItems& lines, model::clsDocumentItems& removed,
                        const ItemsToDeliverFacts& facts);

}  // namespace editor
