// The purchase order made from the open document (CopyToPurchaseOrder), run by the window's
// command once every panel is valid and the window is saved.
//
// The checks come first: destination, right to add, no live order already made from the document,
// at least one live product line, a supplier of the company for every line (unless the window
// serves suppliers), the per-line depot switch and the confirmation. Then, under the busy pointer,
// the order is written in one transaction: a source of type 49 becomes an order to its own party
// with its lines grouped; any other source is copied line by line, and a customer document goes to
// the company's supplier of most of its lines at that supplier's costs. A failure rolls all of it
// back and is shown titled "Copiar a Orden de compra". The new window opens after the commit.
#pragma once

#include <cstdint>
#include <string>

#include "editor/ConversionSource.h"

namespace editor {

// A list of the editor's header: the selected entry's item data (0 when none is selected) and
// whether the editor shows the list.
struct HeaderChoice {
    std::int32_t Value = 0;
    bool Visible = true;
};

// What the purchase order reads of the window and the editor.
struct PurchaseOrderSource {
    // The window.
    std::int32_t DocumentID = 0;
    std::int32_t ModuleID = 0;
    std::int32_t DocumentTypeID = 0;
    std::int32_t DocRecipient = 0;
    std::int32_t CurrencyID = 0;
    // The editor.
    std::int32_t BusinessEntityID = 0;
    std::int32_t SupplierID = 0;
    double DiscountGlobalPerc = 0;
    HeaderChoice Depot, Currency, Project, CostCenter, SalesRep, Campaign, Vehicle, Zone;
    std::string Title;
    std::string Comments;
};

// The new order's DocumentID, 0 when none was made.
std::int32_t CopyToPurchaseOrder(const PurchaseOrderSource& source, const ConversionServices& services);

}  // namespace editor
