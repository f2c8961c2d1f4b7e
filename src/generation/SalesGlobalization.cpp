/*
 * Turns selected sales into global invoices, one for each run of sales with the same project and
 * customer. globalizationModules checks the selection and finds the modules, salesInRuns groups
 * the sales, and openGlobalInvoice creates a header with zero totals for a run. markGlobalized
 * must come before totalGlobalInvoice, which finds an invoice's sales by the link that
 * markGlobalized writes. finishGlobalization comes last, with the ids of the invoices made.
 */
#include "generation/SalesGlobalization.h"

#include <algorithm>
#include <exception>

#include "generation/CopySaleToInvoice.h"
#include "generation/GeneratedInvoiceCfdi.h"
#include "generation/RecalculateDocumentTotals.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/SaleInvoice.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace generation {

using rt::Variant;

// An empty result means that the caller should just stop: the user has already been told why, or
// the module choice came back negative, which passes without a message.
std::optional<GlobalizationModules> globalizationModules(std::string_view AllIDs, const std::string& caption,
                                                         const GlobalizationServices& services) {
    GlobalizationModules m;
    try {
        m.ids = document::ParseIdList(AllIDs);
    } catch (const std::exception& e) {
        model::showFailure("Globalización", e);
        return std::nullopt;
    }
    // Besides telling the user, this keeps the query below valid, since an IN list with nothing in
    // it is an SQL error.
    if (m.ids.empty()) {
        ui::showInfo("Tiene que seleccionar por lo menos 1 registro en la lista", "Globalización");
        return std::nullopt;
    }
    try {
        engine::DataLayer& db = model::dataLayer();
        // One scalar is taken for the whole selection, so the sales are expected to belong to a
        // single module.
        m.salesModule = engine::toId(engine::getValue(db.ExecuteScalar(
            "SELECT ModuleID FROM docDocument WHERE DocumentID IN (" + document::JoinIds(m.ids) + ")")));
        // The 5 and 1 are the document type and recipient that openGlobalInvoice later writes into
        // the header.
        if (services.copyToModuleID)
            m.invoiceModule = services.copyToModuleID(m.salesModule, "CopyToInvoiceModuleID", caption, 5, 1);
    } catch (const std::exception& e) {
        // The module choice not installed, or the look-up failed: told once, nothing written.
        model::showFailure(kGlobalizedSalesTitle, e);
        return std::nullopt;
    }
    // Negative and zero differ: a negative answer ends the command silently, while zero means that
    // no invoice module was found and is told.
    if (m.invoiceModule < 0) return std::nullopt;
    if (m.invoiceModule == 0) {
        ui::showInfo("No se encontró un módulo de Factura cliente en el sistema", "Error");
        return std::nullopt;
    }
    return m;
}

// The query must return each column read below. Its own order does not matter, because the rows
// are sorted again here.
std::vector<std::vector<GlobalizedSale>> salesInRuns(const std::string& sql) {
    engine::DataLayer& db = model::dataLayer();
    std::vector<GlobalizedSale> sales;
    {
        // The inner block closes the recordset before the sorting starts.
        model::RecordsetGuard rs{db, db.GetRecordset(sql)};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext()) {
            GlobalizedSale s;
            s.DocumentID = engine::toId(rs->value("DocumentID"));
            s.ProjectID = engine::toId(engine::getValue(rs->value("ProjectID")));
            s.BusinessEntityID = engine::toId(engine::getValue(rs->value("BusinessEntityID")));
            s.DepotID = engine::toId(engine::getValue(rs->value("DepotID")));
            s.PaymentRefCustomer = rs->value("PaymentRefCustomer");
            // Any value other than zero counts as true; markGlobalized writes -1.
            s.Globalized = engine::toNumber(engine::getValue(rs->value("Globalized"))) != 0;
            const double rate = engine::toNumber(engine::getValue(rs->value("Rate")));
            // A missing, zero or negative rate is taken as 1, so the Rate handed on is always
            // above zero.
            s.Rate = rate > 0 ? rate : 1;
            s.DiscountGlobalPerc = engine::toNumber(engine::getValue(rs->value("DiscountGlobalPerc")));
            sales.push_back(s);
        }
    }
    // Project read as a number (Null is 0), so that Null and 0 share a run.
    std::stable_sort(sales.begin(), sales.end(), [](const GlobalizedSale& a, const GlobalizedSale& b) {
        // Brings equal project and customer pairs next to each other, which the grouping below
        // depends on, and puts the sales of a run in ascending document order.
        if (a.ProjectID != b.ProjectID) return a.ProjectID < b.ProjectID;
        if (a.BusinessEntityID != b.BusinessEntityID) return a.BusinessEntityID < b.BusinessEntityID;
        return a.DocumentID < b.DocumentID;
    });
    std::vector<std::vector<GlobalizedSale>> runs;
    for (const GlobalizedSale& s : sales) {
        // Only the last run is compared, which is enough after the sort. Pairs (0,7), (2,7), (0,7)
        // sort to (0,7), (0,7), (2,7) and give two runs. A new run gets its first sale at once, so
        // front() always has an element.
        if (runs.empty() || runs.back().front().ProjectID != s.ProjectID ||
            runs.back().front().BusinessEntityID != s.BusinessEntityID)
            runs.emplace_back();
        runs.back().push_back(s);
    }
    return runs;
}

// The first sale of a run gives the invoice its customer, project and depot. Customer and project
// are the same throughout the run, but the depot can differ between its sales.
std::int32_t openGlobalInvoice(engine::Engine& eng, const GlobalizationModules& m, const GlobalizedSale& first,
                               const GlobalizationServices& services) {
    engine::DataLayer& db = eng.db();
    std::string series;
    // The series belongs to a module and depot together. Without a depot, or without an entry for
    // the pair, it stays empty and FolioPrefix is not written.
    if (first.DepotID > 0)
        series = engine::textOf(db.DLookup("Serie", "engDocumentFolio", "ModuleID=? AND DepotID=?",
                                           {Variant(m.invoiceModule), Variant(first.DepotID)}));
    const std::string folio = services.nextFolio ? services.nextFolio(m.invoiceModule, series, 0, first.DepotID) : "";
    const std::string now = rt::isoDateTime(rt::Now());
    const std::string moduleName =
        engine::textOf(db.DLookup("ModuleName", "engModule", "ModuleID=?", {Variant(m.salesModule)}));
    std::int32_t id = 0;
    {
        // The condition matches no existing document, so this opens an empty updatable recordset
        // that serves only to add the new row.
        model::RecordsetGuard row{
            db, db.GetRecordset("SELECT * FROM docDocument WHERE DocumentID is Null", engine::Access::Updatable)};
        engine::requireOpen(db, row.rs);
        row->AddNew();
        row->setValue("OwnedBusinessEntityID", Variant(eng.OwnedBusinessEntityID()));
        row->setValue("BusinessEntityID", Variant(first.BusinessEntityID));
        row->setValue("ModuleID", Variant(m.invoiceModule));
        row->setValue("DocumentTypeID", Variant(std::int16_t{5}));
        row->setValue("DocRecipientID", Variant(std::int16_t{1}));
        row->setValue("DepotID", Variant(first.DepotID));
        row->setValue("ProjectID", Variant(first.ProjectID));
        if (!series.empty()) row->setValue("FolioPrefix", Variant(series));
        row->setValue("Folio", Variant(folio));
        row->setValue("DateDocument", Variant(now));
        row->setValue("Title", Variant("Globalización de " + moduleName));
        row->setValue("LanguageID", Variant(std::int32_t{3}));
        row->setValue("CurrencyID", Variant(std::int32_t{3}));
        row->setValue("Rate", Variant(1.0));
        // The invoice has no lines yet; totalGlobalInvoice puts the real totals in once they are
        // there.
        for (const char* total : {"SubTotal", "TotalTax", "Total", "TotalRetention", "TotalDiscount", "TotalCost"})
            row->setValue(total, Variant(0.0));
        row->setValue("TotalLetter", Variant::null());
        row->setValue("CreatedOn", Variant(now));
        row->setValue("CreatedBy", Variant(eng.UserID()));
        row->Update();
        // Read after Update, when the row has been written and has its key, and before the guard
        // lets go of the recordset.
        id = engine::toId(row->value("DocumentID"));
    }
    if (id <= 0) rt::raise(rt::err::InvalidProcedureCall, "No se pudo crear la factura globalizada.");
    model::RecordsetGuard cfd{db, db.GetRecordset("SELECT * FROM docDocumentCFD WHERE DocumentID=?",
                                                  engine::Access::Updatable, {Variant(id)})};
    engine::requireOpen(db, cfd.rs);
    // Reuses the document's row when there is one, so the invoice does not get a second.
    if (cfd->eof()) cfd->AddNew();
    cfd->setValue("DocumentID", Variant(id));
    cfd->setValue("FinancialOperationID", Variant(std::int32_t{0}));
    cfd->setValue("CFDMetodoDePago", Variant("99"));
    cfd->Update();
    return id;
}

// Call it when the invoice has its lines and its sales are marked; the totals and the CFDi data
// are worked out from what is stored by then.
void totalGlobalInvoice(engine::Engine& eng, std::int32_t invoiceID) {
    engine::DataLayer& db = eng.db();
    model::RecordsetGuard row{db, db.GetRecordset("SELECT * FROM docDocument WHERE DocumentID=?",
                                                  engine::Access::Updatable, {Variant(invoiceID)})};
    engine::requireOpen(db, row.rs);
    if (row->eof()) rt::raise(rt::err::InvalidProcedureCall, "No se encontró la factura globalizada.");
    // The order matters: the amount in words is made from the Total just recalculated, and the row
    // is saved before UpdateDocumentPaidInfo, which receives only the id.
    RecalculateDocumentTotals(*row);
    row->setValue("TotalLetter",
                  Variant(eng.GetTotalLetter(engine::toNumber(engine::getValue(row->value("Total"))), 3)));
    row->Update();
    // Owed in full until paid: its balance and paid status as the paid-status rebuild gives them.
    eng.UpdateDocumentPaidInfo(invoiceID);
    // The use and method of its CFDi, from the sales globalized into it.
    std::vector<std::int32_t> sales;
    {
        // Finds the sales through both fields that markGlobalized sets, so a sale not marked yet
        // would be missing from the CFDi data.
        model::RecordsetGuard rs{db, db.GetRecordset("SELECT DocumentID FROM docDocument WHERE DestinationDocumentID=? "
                                                     "AND Globalized<>0 ORDER BY DocumentID",
                                                     {Variant(invoiceID)})};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext()) sales.push_back(engine::toId(rs->value(0)));
    }
    WriteGeneratedInvoiceCfdi(eng, invoiceID, sales);
}

// True means that the sale already has a live invoice and must be skipped. Its name and the
// invoice's are added to leftOut, which collects entries over several calls for tellLeftOut.
bool leftOutInvoiced(engine::DataLayer& db, const GlobalizedSale& sale, std::string& leftOut) {
    const auto invoice = model::liveInvoiceOfSale(db, sale.DocumentID, 1);
    if (!invoice) return false;
    leftOut += "\r\n" + model::documentName(db, sale.DocumentID) + ": " + invoice->name();
    return true;
}

void tellLeftOut(const std::string& leftOut) {
    if (leftOut.empty()) return;
    // The heading ends with a line break and each entry starts with one, so a blank line separates
    // the heading from the list.
    ui::showInfo("No se tomaron en cuenta estos documentos porque su venta ya está facturada:\r\n" + leftOut,
                 "Globalización a factura");
}

void markGlobalized(engine::Engine& eng, std::int32_t saleID, std::int32_t invoiceID) {
    eng.db().ExecuteNonQuery("UPDATE docDocument SET Globalized=-1, DestinationDocumentID=? WHERE DocumentID=?",
                             {Variant(invoiceID), Variant(saleID)});
}

void finishGlobalization(const std::vector<std::int32_t>& invoices, std::int32_t invoiceModule,
                         const GlobalizationServices& services) {
    // With no invoice made there is nothing to refresh, stamp or open.
    if (invoices.empty()) return;
    // Set before stamping and opening, so the list is still marked for refresh if one of them
    // fails.
    document::moduleState().MustRefreshList = -1;
    // The conditions run from left to right, so a company that does not issue CFDi is not asked.
    // All the invoices go to the stamping in one call, and they are opened one by one only after
    // it.
    if (CompanyIssuesCFDi() && ui::askYesNo("¿Desea timbrar la factura?", "") && services.stamp)
        services.stamp(5, document::JoinIds(invoices), false);
    if (services.openDocument)
        for (const std::int32_t id : invoices) services.openDocument(invoiceModule, id);
}

}  // namespace generation
