/*
 * Turns the quoted lines of a saved customer sale into one production document and, in "TALQ"
 * installations, rewrites the sale's label rows. The entry point first rules out documents that
 * are not customer orders and sales already linked to a live document, then counts quoted lines;
 * only with at least one does it build the document, header from the sale's row and lines from a
 * second query. The new document is saved before the sale is linked to it, because the link needs
 * its id. No transaction is opened here, so a failure midway relies on the caller's to undo
 * earlier writes.
 */
#include "generation/CreateProductionFromQuotation.h"

#include <cmath>
#include <memory>

#include "logistics/clsPackageItem.h"
#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"

namespace generation {

namespace {

using model::RecordsetGuard;
using rt::Variant;

constexpr const char* kNoProductionModule =
    "No hay un módulo de órdenes de producción (tipo de documento 47); no se generó la orden de producción de las "
    "partidas cotizadas.";

// The join keeps the row only when the document is of the order type and its module's recipient is
// the customer, so a nonzero ModuleID is the yes.
bool isCustomerSale(engine::DataLayer& db, std::int32_t documentID) {
    return engine::toId(db.ExecuteScalar(
               "SELECT docDocument.ModuleID FROM docDocument INNER JOIN vwQTVDocumentMainParameters ON "
               "docDocument.ModuleID = vwQTVDocumentMainParameters.ModuleID Where docDocument.DocumentTypeID = " +
                   engine::idText(engine::documentType::kOrder) +
                   " And "
                   "DocRecipient = " +
                   engine::idText(engine::docRecipient::kCustomer) + " And DocumentID=?",
               {Variant(documentID)})) != 0;
}

// Zero and null both count as "nobody" in DeletedBy and CancelledBy, and the matching dates must
// be null as well; one filled mark is enough to make the document not live.
bool isLiveDocument(engine::DataLayer& db, std::int32_t documentID) {
    return engine::toId(db.DLookup("DocumentID", "docDocument",
                                   "(DeletedBy = 0 OR DeletedBy Is Null) AND (DeletedOn Is Null) AND (CancelledBy = 0 "
                                   "Or CancelledBy Is NUll) AND (CancelledOn Is Null) AND DocumentID=?",
                                   {Variant(documentID)})) > 0;
}

// Copies the sale's header fields the production document takes; its folio when its module
// requires one.
void takeHeader(engine::Engine& eng, model::clsDocument& production, engine::Recordset& sale,
                const Variant& folioService) {
    // Expects ModuleID to be set on the production document already. DepotID is copied here first
    // because the folio calls below pass it on.
    for (const char* name : {"BusinessEntityID", "CurrencyID", "DepotID", "LanguageID", "OwnedBusinessEntityID"})
        production.setValue(Variant(name), engine::getValue(sale.value(name)));
    production.DateDocument = sale.value("DateDocument");
    production.CreatedBy = eng.UserID();
    production.CreatedOn = Variant(rt::isoDateTime(rt::Now()));
    production.Title.clear();
    production.StatusExtraID = 0;
    // Only the value 1 asks for a folio here; with anything else the prefix and folio are left
    // untouched.
    if (engine::toId(Variant(eng.GetModuleParameter(production.ModuleID, "FolioMandatory"))) != 1) return;
    const Variant module(production.ModuleID), depot(production.DepotID);
    rt::Args prefixArgs{module, depot};
    production.FolioPrefix = engine::textOf(rt::callMethod(folioService, "GetFolioPrefix", prefixArgs));
    // The prefix has to be fetched before this call, since it is one of the arguments the next
    // folio is drawn with.
    rt::Args folioArgs{module, Variant(production.FolioPrefix), Variant(), depot};
    production.Folio = engine::textOf(rt::callMethod(folioService, "GetNextFolio", folioArgs));
}

void addQuotedLines(engine::DataLayer& db, model::clsDocument& production, std::int32_t saleID) {
    // A null QuotationData fails the <> '' test in SQL, so lines that never had quotation data
    // drop out together with the empty ones.
    RecordsetGuard rs{db, db.GetRecordset("SELECT * FROM docDocumentItem WHERE DocumentID=? AND QuotationData <> '' "
                                          "AND DeletedOn Is Null ORDER BY LineNumber, DocumentItemID",
                                          {Variant(saleID)})};
    engine::requireOpen(db, rs.rs);
    model::clsDocumentItems& lines = *production.DocumentItems();
    for (; !rs->eof(); rs->MoveNext()) {
        // Tests the converted text again, so a value the query let through but that reads as empty
        // gives no production line.
        if (engine::textOf(rs->value("QuotationData")).empty()) continue;
        // Declared inside the loop so that each Add starts from "IDNew", whatever the call before
        // left in the variable.
        std::string key = "IDNew";
        const auto line = lines.Add(key);
        for (const char* name :
             {"CurrencyID", "LineNumber", "ProductID", "Quantity", "TaxTypeID", "UnitPrice", "Total"})
            line->setValue(Variant(name), engine::getValue(rs->value(name)));
        for (const char* name : {"Description", "ProductKey", "Comments"})
            line->setValue(Variant(name), Variant(engine::textOf(rs->value(name))));
    }
}

// Makes the production document and links the sale to it; false when there is no production
// module (nothing written).
bool makeProduction(engine::Engine& eng, std::int32_t saleID, const Variant& folioService) {
    engine::DataLayer& db = eng.db();
    const std::int32_t moduleID =
        engine::toId(db.DLookup("ModuleID", "vwQTVDocumentMainParameters",
                                "DocumentTypeID=" + engine::idText(engine::documentType::kProductionOrder) +
                                    " AND DocRecipient=" + engine::idText(engine::docRecipient::kCompany)));
    // Leaves before anything is written; this is the only false, and the caller turns it into the
    // message for the user.
    if (moduleID <= 0) return false;
    model::clsDocument production;
    {
        // The inner block ends this guard's life before addQuotedLines opens its own recordset on
        // the same data layer.
        RecordsetGuard sale{db, db.GetRecordset("SELECT * FROM docDocument WHERE DocumentID=?", {Variant(saleID)})};
        engine::requireOpen(db, sale.rs);
        // A sale row that cannot be found also ends without writing, but as true, so no message
        // about a missing module is given.
        if (sale->eof()) return true;
        production.ModuleID = moduleID;
        production.DocumentTypeID =
            static_cast<std::int16_t>(engine::toId(Variant(eng.GetModuleParameter(moduleID, "DocumentTypeID"))));
        production.DocRecipientID =
            static_cast<std::int16_t>(engine::toId(Variant(eng.GetModuleParameter(moduleID, "DocRecipient"))));
        takeHeader(eng, production, *sale, folioService);
    }
    addQuotedLines(db, production, saleID);
    production.Save();
    // DocumentID is read after Save. Once the caller passes this link back as destinationID, a
    // later save of the sale stops at the live-document check instead of making a second document.
    db.ExecuteNonQuery("UPDATE docDocument SET DestinationDocumentID=? WHERE DocumentID=?",
                       {Variant(production.DocumentID), Variant(saleID)});
    return true;
}

// Deletes all label rows of the sale and inserts them anew, so changed quantities and removed
// lines leave no old rows behind.
void rebuildLabels(engine::DataLayer& db, std::int32_t saleID) {
    db.ExecuteNonQuery("DELETE FROM docPackageItem WHERE SaleOrderID=?", {Variant(saleID)});
    RecordsetGuard rs{db, db.GetRecordset("SELECT DocumentItemID, ProductID, Description, Quantity, QuotationData FROM "
                                          "docDocumentItem WHERE DocumentID=? AND DeletedOn Is Null ORDER BY "
                                          "LineNumber, DocumentItemID",
                                          {Variant(saleID)})};
    engine::requireOpen(db, rs.rs);
    // Declared outside both loops, so the places run on across lines: a first line of 2 units
    // takes text 50 and 160, and the next line starts at 270, with its barcode at 260.
    std::int32_t textX = 50, barcodeX = 40;
    for (; !rs->eof(); rs->MoveNext()) {
        const std::int32_t productID = engine::toId(rs->value("ProductID"));
        const bool quoted = !engine::textOf(rs->value("QuotationData")).empty();
        const double quantity = engine::toNumber(rs->value("Quantity"));
        // Counts whole units only: a quantity of 2.7 gives units 1 and 2, while 0.5, zero or a
        // negative one gives no label.
        for (std::int32_t unit = 1; unit <= quantity; ++unit) {
            logistics::clsPackageItem label;
            label.ProductCode = packageProductCode(saleID, productID, unit);
            label.DocumentItemID = engine::toId(rs->value("DocumentItemID"));
            label.ItemKeyID = 0;
            label.ProductID = productID;
            label.Description = engine::textOf(rs->value("Description"));
            label.SaleOrderID = saleID;
            // Units of quoted lines start with no end of production; the others are stamped as
            // finished at the moment of the rebuild.
            label.EndProductionOn = quoted ? Variant::null() : Variant(rt::isoDateTime(rt::Now()));
            label.TextPositionX = textX;
            label.BarcodePositionX = barcodeX;
            label.Save();
            textX += 110;
            barcodeX += 110;
        }
    }
}

}  // namespace

// Values that fit their widths give a 13-character code whose parts can be cut out by position: 5,
// 5 and 3.
std::string packageProductCode(std::int32_t saleID, std::int32_t productID, std::int32_t unit) {
    return engine::Pad(Variant(saleID), 5, "0") + engine::Pad(Variant(productID), 5, "0") +
           engine::Pad(Variant(unit), 3, "0");
}

std::string CreateProductionFromQuotation(engine::Engine& eng, std::int32_t documentID, std::int32_t destinationID,
                                          const rt::Variant& folioService) {
    engine::DataLayer& db = eng.db();
    if (documentID <= 0 || !isCustomerSale(db, documentID)) return {};
    if (destinationID > 0 && isLiveDocument(db, destinationID)) return {};
    const std::int32_t quoted =
        engine::toId(db.ExecuteScalar("SELECT COUNT(DocumentItemID) FROM docDocumentItem WHERE DocumentID=? AND "
                                      "QuotationData <> '' AND DeletedOn Is Null",
                                      {Variant(documentID)}));
    // With no quoted lines makeProduction is not called and the labels are still rebuilt below;
    // without a production module the return comes first and the old label rows stay as they were.
    if (quoted > 0 && !makeProduction(eng, documentID, folioService)) return kNoProductionModule;
    if (eng.GetDefaultValue("Application") == "TALQ") rebuildLabels(db, documentID);
    return {};
}

}  // namespace generation
