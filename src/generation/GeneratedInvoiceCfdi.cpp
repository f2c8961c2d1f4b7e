/*
 * Settles the CFDi use and the payment method of an invoice and stores them. It first gathers the
 * sales' use, the customer's defaults and the invoice's balance, then edits the docDocumentCFD
 * row, adding one when the invoice has none, and last copies the use to docDocument. The balance
 * is read back from the table, so a total held only in memory has no effect here.
 */
#include "generation/GeneratedInvoiceCfdi.h"

#include <string>

#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace generation {

namespace {

using rt::Variant;

// Trimmed so that a value made of blanks counts as missing when the fallbacks test for empty.
std::string text(const Variant& v) { return rt::Trim(engine::textOf(v)); }

// The first use of the CFDi a sale holds (its CFDi row's, else its own).
std::string salesUse(engine::DataLayer& db, const std::vector<std::int32_t>& saleIDs) {
    // The order of the sales matters: if the first has no use and the second has G03, the result
    // is G03 and later sales are not read.
    for (const std::int32_t sale : saleIDs) {
        const Variant key(sale);
        std::string use = text(db.DLookup("ReceptorUsoCFDI", "docDocumentCFD", "DocumentID=?", {key}));
        if (use.empty()) use = text(db.DLookup("ReceptorUsoCFDI", "docDocument", "DocumentID=?", {key}));
        if (!use.empty()) return use;
    }
    return {};
}

}  // namespace

void WriteGeneratedInvoiceCfdi(engine::Engine& eng, std::int32_t invoiceID, const std::vector<std::int32_t>& saleIDs) {
    engine::DataLayer& db = eng.db();
    const Variant id(invoiceID);
    const Variant customer = db.DLookup("BusinessEntityID", "docDocument", "DocumentID=?", {id});
    std::string customerUse, customerForm;
    {
        // Defaults are those kept for the current owned entity; with no such row both texts stay
        // empty.
        model::RecordsetGuard rs{db, db.GetRecordset("SELECT ReceptorUsoCFDI, FormaPago FROM orgCustomer WHERE "
                                                     "BusinessEntityID=? AND OwnedBusinessEntityID=?",
                                                     {customer, Variant(eng.OwnedBusinessEntityID())})};
        engine::requireOpen(db, rs.rs);
        if (!rs->eof()) {
            customerUse = text(rs->value("ReceptorUsoCFDI"));
            customerForm = text(rs->value("FormaPago"));
        }
    }
    std::string use = salesUse(db, saleIDs);
    if (use.empty()) use = customerUse;
    if (use.empty()) use = "P01";
    const double balance =
        engine::toNumber(engine::getValue(db.DLookup("Balance", "docDocument", "DocumentID=?", {id})));
    // Rounded to cents first, so a remainder of 0.004 counts as paid while 0.01 is still owing.
    const bool owing = engine::roundValue(balance, 2) > 0;

    model::RecordsetGuard cfd{
        db, db.GetRecordset("SELECT * FROM docDocumentCFD WHERE DocumentID=?", engine::Access::Updatable, {id})};
    engine::requireOpen(db, cfd.rs);
    if (cfd->eof()) {
        // Only a new row gets its DocumentID and a FinancialOperationID of 0; an existing row
        // keeps the values it has.
        cfd->AddNew();
        cfd->setValue("DocumentID", id);
        cfd->setValue("FinancialOperationID", Variant(std::int32_t{0}));
    }
    cfd->setValue("ReceptorUsoCFDI", Variant(use));
    if (owing) {
        cfd->setValue("MetodoPago", Variant("PPD"));
        cfd->setValue("FormaPago", Variant("99"));
    } else {
        // Paid at issue: the form the customer pays with (the copied one when it has none).
        cfd->setValue("MetodoPago", Variant("PUE"));
        if (!customerForm.empty()) cfd->setValue("FormaPago", Variant(customerForm));
    }
    cfd->Update();
    // Keeps docDocument in step with the CFDi row, since salesUse falls back to this column.
    db.ExecuteNonQuery("UPDATE docDocument SET ReceptorUsoCFDI=? WHERE DocumentID=?", {Variant(use), id});
}

}  // namespace generation
