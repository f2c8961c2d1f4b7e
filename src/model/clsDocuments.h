// The ordered, keyed collection of document records that multi-document operations work on
// (CFDi import, cancellations, opening balances, account statements ...), with two steps of the
// received-XML import: products for the lines that have none, and links from supplier invoices
// to the supplier's open purchase orders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/RecordList.h"
#include "model/StatementRowOrder.h"
#include "model/clsDocument.h"
#include "platform/engine/DataLayer.h"

namespace model {

class clsDocuments : public RecordList<clsDocument> {
public:
    // Creates an empty record under the key ("IDNew" takes "ID" followed by the first free
    // number from Count + 1, written back) and places it: at the end without DateOperation
    // ("YYYYMMDD"); otherwise right after the last record of the same document (AltID =
    // DocumentID, when DocumentID > 0) or of the same business entity (when BusinessEntityID > 0)
    // dated on or before DateOperation, else at the end. A key already held fails (457). Those
    // rows are found through an index that reads a record's ids and date when the next dated
    // record is placed: set them right after Add.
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

    // Account statement rows ("INIT", "DETALLE", "PAGO") of the customers (TipoRecipiente
    // "Cliente") or suppliers (any other text) in FilterBusinessEntities ("*": all; else ids joined
    // by ","), for the period FilterDateFrom..FilterDateTo ("YYYYMMDD" or empty), added to the
    // list. False when the user cancelled in the progress window; the rows made so far stay.
    bool LoadEstadoDeCuentaPorFecha(const std::string& TipoRecipiente, const std::string& FilterBusinessEntities,
                                    const std::string& FilterDateFrom, const std::string& FilterDateTo,
                                    bool SoloDocConSaldo);
    // The same by document: what was applied to a document follows it.
    bool LoadEstadoDeCuentaPorDocumento(const std::string& TipoRecipiente, const std::string& FilterBusinessEntities,
                                        const std::string& FilterDateFrom, const std::string& FilterDateTo,
                                        bool SoloDocConSaldo);
    // The older form: documents joined with the payments applied to them, of the company only.
    void LoadEstadoDeCuentaOLD(const std::string& Tipo, const std::string& FilterBusinessEntities,
                               const std::string& FilterDateFrom, const std::string& FilterDateTo);
    // Puts these rows, in this order, in place of the rows held (each under its Key).
    void replaceRows(const std::vector<std::shared_ptr<clsDocument>>& rows);

    std::shared_ptr<clsDocument> addLoaded(std::string& key) override { return Add(key); }

    std::string className() const override { return "clsDocuments"; }
    const rt::MemberTable& memberTable() const override;

protected:
    void removed(clsDocument&) noexcept override { orderValid_ = false; }
    void clearing() noexcept override { orderValid_ = false; }

private:
    // The rows held, in list order, with their indexes for Add's placement; rebuilt from the list
    // after a removal.
    StatementRowOrder order_;
    bool orderValid_ = false;
};

}  // namespace model
