// The ordered, keyed collection of document records that multi-document operations work on
// (CFDi import, cancellations, opening balances, account statements ...), with two steps of the
// received-XML import: products for the lines that have none, and links from supplier invoices
// to the supplier's open purchase orders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/RecordList.h"
#include "model/clsDocument.h"
#include "platform/engine/DataLayer.h"

namespace model {

class clsDocuments : public RecordList<clsDocument> {
public:
    // Creates an empty record under the key ("IDNew" takes "ID" followed by the first free
    // number from Count + 1, written back) and places it: at the end without DateOperation
    // ("YYYYMMDD"); otherwise right after the last record of the same document (AltID =
    // DocumentID, when DocumentID > 0) or of the same business entity (when BusinessEntityID > 0)
    // dated on or before DateOperation, else at the end. A key already held fails (457).
    std::shared_ptr<clsDocument> Add(std::string& Key, std::int32_t BusinessEntityID = 0, std::int32_t DocumentID = 0,
                                     const std::string& DateOperation = {});
    // Appends the document row with this DocumentID under "ID" + its id (nothing for 0 or less).
    void Load(std::int32_t ID);
    // Saves every record in order, each as its own unit; the first failure raises.
    void Save();
    // Deletes the stored document of every record held; the records stay.
    void RemoveDeleted();
    // The ModuleID of every record, in order, joined with ",".
    std::string GetModuleIDs() const;
    // Gives products to the SAT register lines that have none (by the issuer's supplier
    // products' key, then name), then to the product-less lines of the supplier documents held
    // (type 10, or supplier invoices); true when some line is still without a product.
    bool ProductosSinID();
    // Lets the user link each received supplier invoice to one of the supplier's open purchase
    // orders (SourceDocumentID) through the OrderChooserService; false as soon as the user
    // cancels a choice.
    bool AsignarDocAOrdenDecompra();

    std::shared_ptr<clsDocument> addLoaded(std::string& key) override { return Add(key); }

    std::string className() const override { return "clsDocuments"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
