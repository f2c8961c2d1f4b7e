/*
 * Turns the rows that still have a quantity to buy into saved purchase documents, grouped by
 * supplier. GenerateBuyOrders picks the purchases module, fixes one timestamp for the run and
 * opens a transaction; for each row to order, GetSupplierOrderKey finds or creates the supplier's
 * document, to which a line is added. A second pass then writes the agenda rows and applies the
 * stock effect before the commit. GetSupplierOrderKey works from module_, now_ and
 * GeneratedOrders, so it relies on GenerateBuyOrders having prepared them.
 */
#include "panels/BuyOrderGenerator.h"

#include <exception>

#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"

namespace panels {

namespace {

using rt::Variant;

// Lets a run with nothing to order end before any query, with 0 documents and an empty message.
bool buyOrderHasBalance(const clsBuyOrderProducts& rows) {
    for (const auto& r : rows)
        if (r->Balance > 0) return true;
    return false;
}

}  // namespace

BuyOrderGenerator::BuyOrderGenerator(std::int32_t SourceDocumentID) : source_(SourceDocumentID) {}

std::string BuyOrderGenerator::message(std::int32_t documents) {
    if (documents == 1) return "Se generó una orden de compra";
    return "Se generaron " + std::to_string(documents) + " ordenes de compra";
}

std::vector<std::pair<std::int32_t, std::string>> BuyOrderGenerator::LoadSupplierList() {
    std::vector<std::pair<std::int32_t, std::string>> out;
    model::RecordsetGuard rs = model::openQuery(
        "SELECT orgSupplier.BusinessEntityID, OfficialName FROM orgBusinessEntity INNER JOIN orgSupplier ON "
        "orgBusinessEntity.BusinessEntityID = orgSupplier.BusinessEntityID Where orgSupplier.DeletedOn is null AND "
        "orgSupplier.OwnedBusinessEntityID = ? ORDER BY OfficialName;",
        {Variant(model::currentEngine().OwnedBusinessEntityID())});
    engine::requireOpen(model::dataLayer(), rs.rs);
    for (; !rs->eof(); rs->MoveNext()) out.emplace_back(engine::toId(rs->value(0)), engine::textOf(rs->value(1)));
    return out;
}

// Searches the run's own documents first, so a later row for the same supplier reuses the document
// of the earlier one. Rows for suppliers 7, 9 and 7 give two documents, and the third row adds its
// line to the first.
std::string BuyOrderGenerator::GetSupplierOrderKey(std::int32_t BusinessEntityID) {
    for (const auto& d : *GeneratedOrders)
        if (d->BusinessEntityID == BusinessEntityID) return d->Key;

    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    std::string key = "IDNew";
    const auto doc = GeneratedOrders->Add(key, 0, 0, {});
    doc->ModuleID = module_.ModuleID;
    doc->DocumentTypeID = static_cast<std::int16_t>(module_.DocumentTypeID);
    doc->DocRecipientID = static_cast<std::int16_t>(module_.DocRecipient);
    doc->BusinessEntityID = BusinessEntityID;
    doc->CreatedBy = eng.UserID();
    doc->CreatedOn = Variant(now_);
    doc->DateDocument = Variant(now_);
    doc->DepotID = 0;
    // The supplier's currency; the national one, at rate 1, when it has none.
    const std::int32_t national = engine::toId(engine::getValue(Variant(eng.GetDefaultValue("CurrencyID"))));
    std::int32_t currency = engine::toId(engine::getValue(
        db.DLookup("CurrencyID", "orgSupplier", "DeletedOn Is Null AND BusinessEntityID=? AND OwnedBusinessEntityID=?",
                   {Variant(BusinessEntityID), Variant(eng.OwnedBusinessEntityID())})));
    // Covers a supplier for which the lookup yields no positive currency id.
    if (currency <= 0) currency = national;
    doc->CurrencyID = currency;
    // The engine is asked for a rate only when the currency differs from the national one.
    doc->Rate = currency == national ? 1.0 : eng.getcurrencyRate(currency);
    // Documents need a positive rate. Raising here, inside the caller's transaction, also undoes
    // the documents already written for earlier suppliers.
    if (doc->Rate <= 0)
        rt::raise(rt::err::InvalidProcedureCall,
                  "La moneda " + std::to_string(currency) + " del proveedor no tiene tipo de cambio");
    // A folio is drawn only when the module's FolioMandatory parameter is not 0. The prefix is
    // fetched first because GetNextFolio takes it as an argument.
    if (engine::toNumber(engine::getValue(Variant(eng.GetModuleParameter(module_.ModuleID, "FolioMandatory")))) != 0) {
        const Variant folios(document::folioService());
        doc->FolioPrefix = engine::textOf(rt::callMethod(folios, "GetFolioPrefix", {Variant(module_.ModuleID)}));
        doc->Folio = engine::textOf(
            rt::callMethod(folios, "GetNextFolio", {Variant(module_.ModuleID), Variant(doc->FolioPrefix), Variant(0)}));
    }
    doc->OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
    doc->SourceDocumentID = source_;
    doc->Save();
    // Read from the document after Save, not from the local variable that began as the provisional
    // "IDNew", because the caller looks the document up by this key.
    return doc->Key;
}

BuyOrderGenerator::Result BuyOrderGenerator::GenerateBuyOrders(const clsBuyOrderProducts& rows) {
    // Replaced before anything else, so the early returns below leave an empty list and not the
    // documents of the previous run.
    GeneratedOrders = std::make_shared<model::clsDocuments>();
    if (!buyOrderHasBalance(rows)) return {};
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();

    // Only the first row is read, so when several modules match, the ordering makes the lowest
    // ModuleID win.
    model::RecordsetGuard found = model::openQuery(
        "SELECT ModuleID, DocumentTypeID, DocRecipient FROM vwQTVDocumentMainParameters WHERE DocumentTypeID=" +
        engine::idText(engine::documentType::kOrder) +
        " AND "
        "DocRecipient=" +
        engine::idText(engine::docRecipient::kSupplier) + " ORDER BY ModuleID");
    engine::requireOpen(db, found.rs);
    if (found->eof()) return {0, kBuyOrderNoPurchasesModule};
    module_ = {engine::toId(found->value(0)), engine::toId(found->value(1)), engine::toId(found->value(2))};
    // Taken once, so the documents and agenda rows of a run carry the same moment. NN stands for
    // the minutes, MM being the month.
    now_ = rt::Format(Variant::date(rt::Now()), "YYYY-MM-DD HH:NN:SS");
    const std::int32_t owned = eng.OwnedBusinessEntityID();
    const Variant user(eng.UserID());

    try {
        // Lives inside the try block, so an exception destroys it uncommitted before the handler
        // below runs.
        engine::Transaction unit(db);
        for (const auto& row : rows) {
            // The same test as in buyOrderHasBalance, so having passed that one guarantees at
            // least one document here.
            if (!(row->Balance > 0)) continue;
            const std::string key = GetSupplierOrderKey(row->BusinessEntityID);
            const auto doc = GeneratedOrders->item(key);
            std::string lineKey = "IDNew";
            const auto line = doc->DocumentItems()->Add(lineKey, 0);
            line->Description = row->Description;
            line->ProductID = row->ProductID;
            line->ProductKey = row->ProductKey;
            line->Quantity = row->Balance;
            // The join is needed because orgProductSupplier refers to the supplier by SupplierID,
            // while the row names it by BusinessEntityID.
            line->UnitPrice = engine::toNumber(engine::getValue(db.ExecuteScalar(
                "SELECT CostPrice FROM orgProductSupplier INNER JOIN orgSupplier ON orgProductSupplier.SupplierID = "
                "orgSupplier.SupplierID Where ProductID=? And BusinessEntityID=? And OwnedBusinessEntityID=?",
                {Variant(row->ProductID), Variant(row->BusinessEntityID), Variant(owned)})));
            line->TaxTypeID = static_cast<std::int16_t>(row->TaxTypeID);
            // Computed from Quantity and UnitPrice, so both must be set before this step.
            line->Total =
                model::TotalsCalculator::StoredLineTotal(line->Quantity, line->UnitPrice, module_.DocRecipient);
            line->MustBeDelivered = true;
            // Saves the document again with the line just added; the agenda rows below refer to
            // the line by its DocumentItemID.
            doc->Save();
        }
        // A separate pass, so the stock effect is applied once per document with its lines
        // complete: a supplier with three rows gets one AffectStock call, not three.
        for (const auto& doc : *GeneratedOrders) {
            const Variant id(doc->DocumentID);
            for (const auto& line : *doc->DocumentItems())
                db.ExecuteNonQuery(
                    "INSERT INTO docDocumentDeliveryAgenda (DocumentID, DocumentItemID, ProductID, Quantity, "
                    "QtyDelivered, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?, 0, ?, ?)",
                    {id, Variant(line->DocumentItemID), Variant(line->ProductID), Variant(line->Quantity),
                     Variant(now_), user});
            eng.AffectStock(doc->DocumentID);
        }
        unit.commit();
    } catch (...) {
        // The documents in memory describe rows that were not committed, so they are dropped
        // before the error goes on to the caller.
        GeneratedOrders = std::make_shared<model::clsDocuments>();
        throw;
    }
    const std::int32_t n = GeneratedOrders->Count();
    // Reached only after the commit, so a failed run does not ask for a list refresh.
    document::moduleState().MustRefreshList = -1;
    return {n, message(n)};
}

}  // namespace panels
