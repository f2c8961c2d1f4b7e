// The conversions of the open document into a sale or purchase (CopyToSale) and into an order or
// purchase order (CopyToOrder): one procedure with the texts, keys and document type of each.
//
// The questions come first: the confirmation, the panels' validation, the window's save (a failed
// save ends the conversion), the destination, an earlier copy, credit and overdue invoices, an
// invoice already made from the document, the stock of its lines and (sale only) the per-line
// depot switch of the destination. Then folio, copy, header, extra data and the lines to deliver
// are written as one transaction: the first failure rolls all of it back (the folio stays free)
// and is shown titled with the command's name. The new window opens after the commit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/ConversionSource.h"

namespace editor {

// The services of the window and the library a sale or order conversion uses.
struct SaleConversionServices : ConversionServices {
    // Every loaded panel valid (the panels show their own messages).
    std::function<bool()> validPanels;
    // The window's save; false when it failed (and has said why).
    std::function<bool()> save;
    // The delivery date and time ("" for none) of an order placed at the given date and time, as
    // the window proposes it. Without it the copy keeps the source's delivery date.
    std::function<std::string(double orderDate)> deliveryDate;
};

// Each returns the new DocumentID, 0 when nothing was made.
std::int32_t CopyToSale(const ConversionSource& source, const SaleConversionServices& services);
std::int32_t CopyToOrder(const ConversionSource& source, const SaleConversionServices& services);

}  // namespace editor
