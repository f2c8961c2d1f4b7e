/*
 * Invoices the instalments of the selected sales that a view reports as ready. The instalments are
 * first read completely into memory, then each is handled in its own transaction: a check that the
 * sale has no other live invoice, the invoice itself, the mark on the instalment and the CFDi. A
 * refused instalment is noted and the loop goes on, while an exception leaves the function and
 * ends the work. Messages to the user are held back until the loop is over.
 */
#include "generation/InvoicePaymentCalendar.h"

#include <string>
#include <vector>

#include "generation/GeneratedInvoiceCfdi.h"
#include "host/IdList.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/SaleInvoice.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"

namespace generation {

namespace {

using rt::Variant;

// A detached copy of one row: the recordset is closed before the first invoice is written, so
// marking instalments cannot disturb the list being walked.
struct Instalment {
    std::int32_t saleID = 0;
    std::int32_t customer = 0;
    std::int32_t currency = 0;
    std::int32_t depot = 0;
    std::int32_t language = 0;
    std::string saleFolio;
    std::int32_t agendaID = 0;
    Variant partiality;
    // Includes tax; the tax is taken out when the invoice line is built.
    double amount = 0;
    // Carries no tax and goes on a line of its own; 0 means no such line.
    double interest = 0;
    Variant totalPerc;
};

// Columns are read by position, 0 to 11, so the select list and the indexes below must change
// together. The caller passes at least one sale, which keeps the IN list from being empty.
std::vector<Instalment> readyInstalments(engine::DataLayer& db, const std::vector<std::int32_t>& sales) {
    model::RecordsetGuard rs{
        db, db.GetRecordset("SELECT docDocument.DocumentID, BusinessEntityID, CurrencyID, DepotID, LanguageID, "
                            "FolioPrefix, Folio, vwQTVDocPaymentReadyToInvoice.DocumentPaymentAgendaID, Partiality, "
                            "Amount, InterestAmount, TotalPerc FROM docDocument INNER JOIN "
                            "vwQTVDocPaymentReadyToInvoice ON docDocument.DocumentID = "
                            "vwQTVDocPaymentReadyToInvoice.DocumentID WHERE docDocument.DocumentID In (" +
                            document::JoinIds(sales) +
                            ") ORDER BY docDocument.DocumentID, Partiality, "
                            "vwQTVDocPaymentReadyToInvoice.DocumentPaymentAgendaID")};
    engine::requireOpen(db, rs.rs);
    std::vector<Instalment> out;
    for (; !rs->eof(); rs->MoveNext()) {
        Instalment i;
        i.saleID = engine::toId(rs->value(0));
        i.customer = engine::toId(engine::getValue(rs->value(1)));
        i.currency = engine::toId(engine::getValue(rs->value(2)));
        i.depot = engine::toId(engine::getValue(rs->value(3)));
        i.language = engine::toId(engine::getValue(rs->value(4)));
        // Prefix and number are joined without a separator: "A" and "15" read as "A15" in the
        // invoice title.
        i.saleFolio = engine::textOf(rs->value(5)) + engine::textOf(rs->value(6));
        i.agendaID = engine::toId(rs->value(7));
        i.partiality = rs->value(8);
        i.amount = engine::toNumber(engine::getValue(rs->value(9)));
        i.interest = engine::toNumber(engine::getValue(rs->value(10)));
        i.totalPerc = rs->value(11);
        out.push_back(std::move(i));
    }
    return out;
}

// The invoice of one instalment with its mark, in the caller's transaction; its DocumentID.
std::int32_t invoiceInstalment(engine::Engine& eng, std::int32_t module, const Instalment& i,
                               const FolioServices& folios) {
    engine::DataLayer& db = eng.db();
    // Taken once, so the creation time and the document date are identical.
    const std::string now = rt::isoDateTime(rt::Now());
    model::clsDocument doc;
    doc.ModuleID = module;
    doc.DocumentTypeID = engine::documentType::kInvoice;
    doc.DocRecipientID = model::Recipient::Customer;
    doc.BusinessEntityID = i.customer;
    doc.CurrencyID = i.currency;
    doc.DepotID = i.depot;
    doc.LanguageID = i.language;
    doc.OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
    doc.CreatedBy = eng.UserID();
    doc.CreatedOn = Variant(now);
    doc.DateDocument = Variant(now);
    doc.Title = "Parcialidad " + rt::Format(i.partiality) + " de la venta " + i.saleFolio;
    // A folio is assigned only when the module demands one. The prefix is settled first because
    // the next number is asked for within it, and a service that is not set gives empty text.
    if (engine::toNumber(engine::getValue(Variant(eng.GetModuleParameter(module, "FolioMandatory")))) != 0) {
        doc.FolioPrefix = folios.folioPrefix ? folios.folioPrefix(module, i.depot) : std::string();
        doc.Folio = folios.nextFolio ? folios.nextFolio(module, doc.FolioPrefix, 0, i.depot) : std::string();
    }
    model::clsDocumentItems& lines = *doc.DocumentItems();
    std::string key = "IDNew";
    const auto line = lines.Add(key);
    line->Description = doc.Title;
    line->LineNumber = 1;
    line->Quantity = 1;
    // The sale it is an instalment of: what makes it a concept of the CFDi without a product.
    line->SourceDocumentID = i.saleID;
    {
        // The tax of the sale's first line; the instalment is net of it.
        model::RecordsetGuard first{db, db.GetRecordset("SELECT TOP 1 TaxPerc, TaxTypeID FROM docDocumentItem WHERE "
                                                        "DocumentID=? ORDER BY LineNumber, DocumentItemID",
                                                        {Variant(i.saleID)})};
        engine::requireOpen(db, first.rs);
        if (!first->eof()) {
            line->TaxPerc = engine::getValue(first->value(0), 2);
            line->TaxTypeID = static_cast<std::int16_t>(engine::toId(engine::getValue(first->value(1))));
            // The rate is a fraction, so 1160 at 0.16 becomes 1160 / 1.16 = 1000.00, and 100
            // becomes 86.21. With a quantity of 1 the line total equals this price.
            line->UnitPrice = engine::roundValue(i.amount / (line->TaxPerc + 1), 2);
            line->Total = line->UnitPrice;
        }
    }
    // The interest is taken whole and no tax fields are set on its line. It names the same source
    // sale as the first line.
    if (i.interest > 0) {
        key = "IDNew";
        const auto interest = lines.Add(key);
        interest->Description = "Intereses " + rt::Format(i.totalPerc) + "%";
        interest->LineNumber = 2;
        interest->Quantity = 1;
        interest->SourceDocumentID = i.saleID;
        interest->UnitPrice = engine::roundValue(i.interest, 2);
        interest->Total = interest->UnitPrice;
    }
    // Saving comes first because the paid status, the mark and the CFDi all need the new
    // DocumentID. Without a valid one the error below leaves before the caller can commit.
    doc.Save();
    if (doc.DocumentID <= 0) rt::raise(rt::err::InvalidProcedureCall, "No se pudo guardar la factura.");
    // Owed in full until paid: its balance and paid status as the paid-status rebuild gives them.
    eng.UpdateDocumentPaidInfo(doc.DocumentID);
    // Ties the instalment to its invoice in the same transaction, so neither is kept without the
    // other.
    db.ExecuteNonQuery("UPDATE docDocumentPaymentAgenda SET PaidWithDocumentID=? WHERE DocumentPaymentAgendaID=?",
                       {Variant(doc.DocumentID), Variant(i.agendaID)});
    WriteGeneratedInvoiceCfdi(eng, doc.DocumentID, {i.saleID});
    return doc.DocumentID;
}

}  // namespace

// Returns the number of invoices made, 0 when there was nothing to do. Exceptions are not caught
// here, so after a failure neither the refusals nor the count are shown.
std::int32_t InvoicePaymentCalendar(std::string_view AllIDs, const FolioServices& folios) {
    const std::vector<std::int32_t> sales = document::ParseIdList(AllIDs);
    if (sales.empty()) return 0;
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    const std::int32_t module = engine::toId(
        engine::getValue(db.DLookup("ModuleID", "vwQTVDocumentMainParameters",
                                    "DocumentTypeID=" + engine::idText(engine::documentType::kInvoice) +
                                        " AND DocRecipient=" + engine::idText(engine::docRecipient::kCustomer))));
    // An id of 0 or less counts as no module, and the function stops before a transaction is
    // opened.
    if (module <= 0) {
        ui::showInfo("No existe un módulo de facturas de clientes. No se generaron facturas.", kPaymentCalendarTitle);
        return 0;
    }
    std::int32_t count = 0;
    std::string refused;
    for (const Instalment& i : readyInstalments(db, sales)) {
        engine::Transaction unit(db);
        // One sale, one invoice: its other instalments may be invoiced, nothing else of its chain.
        if (const auto invoiced = model::liveInvoiceOfSale(db, i.saleID, 1, {i.agendaID})) {
            // Gathered here and shown in one message after the loop, so a long selection does not
            // stop at each refusal.
            refused += "\r\nParcialidad " + rt::Format(i.partiality) + " de " + model::documentName(db, i.saleID) +
                       ": " + invoiced->reason();
            // Nothing has been written for this instalment; its transaction is closed before the
            // next one opens its own.
            unit.rollback();
            continue;
        }
        invoiceInstalment(eng, module, i, folios);
        // Committed one instalment at a time, so a later failure does not undo this invoice.
        unit.commit();
        ++count;
    }
    if (!refused.empty())
        ui::showInfo("No se generó la factura de estas parcialidades porque su venta ya está facturada:\r\n" + refused,
                     kPaymentCalendarTitle);
    // Shown also when every instalment was refused, as "0 facturas generadas".
    ui::showInfo(count == 1 ? std::string("Una factura generada") : std::to_string(count) + " facturas generadas",
                 kPaymentCalendarTitle);
    return count;
}

}  // namespace generation
