/*
 * Turns the open document into a purchase order. CopyToPurchaseOrder settles the destination
 * module, lets orderMayBeMade run the checks and questions, and hands writeOrder to a single
 * transaction. writeOrder picks between grouping the source lines and copying them one by one,
 * then writes the header first, because the lines need its new id. Both line writers feed each
 * finished line to a RunningSums, and writeTotals puts its result on the header last. The new
 * window opens only after the transaction has returned an id.
 */
#include "editor/CopyToPurchaseOrder.h"

#include <exception>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/ConversionSteps.h"
#include "editor/GetCopyToModuleID.h"
#include "editor/RowColumns.h"
#include "model/DocumentKinds.h"
#include "model/DocumentTotals.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/RecordColumns.h"
#include "model/RecordStore.h"
#include "model/TotalsCalculator.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineTaxCatalogue.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace editor {

namespace {

using model::RecordsetGuard;

constexpr const char* kPurchaseOrderTitle = "Copiar a Orden de compra";
constexpr std::int16_t kPurchaseOrderType = engine::documentType::kPurchaseOrder;
// One value with several uses: it is stored as the order's DocRecipientID, compared with the
// source's recipient to skip the supplier check, and passed on to the destination lookup and the
// line total calculation.
constexpr std::int32_t kSupplierRecipient = 2;
// Compared with the source's DocumentTypeID; a match selects the grouped path in writeOrder,
// whatever the recipient.
constexpr std::int32_t kGroupedSourceType = engine::documentType::kGroupedDocument;

// The company's live suppliers of a product: a line is supplied when one of them lists it.
constexpr const char* kCompanySupplierLink =
    "orgProductSupplier INNER JOIN orgSupplier ON orgProductSupplier.SupplierID = orgSupplier.SupplierID";

// The order's lines as its totals take them: each line's amount, its own discount, whether it
// takes the order's global discount, and its tax type's taxes from the catalogue (read once per
// type), so that the stored totals are the line arithmetic's.
class RunningSums {
public:
    // Keeps a reference to the data layer, so the object must not outlive it; writeOrder uses it
    // within one call.
    explicit RunningSums(engine::DataLayer& db) : db_(db) {}
    // Reads the new line's own columns, so the caller must have set price, quantity, discount
    // flag, tax type and Total on the row before calling.
    void add(const engine::Recordset& line) {
        model::TotalsLine l;
        l.Total = engine::toNumber(line.value("Total"));
        l.Quantity = engine::toNumber(line.value("Quantity"));
        l.DiscountPerc = engine::toNumber(line.value("DiscountPerc"));
        l.ApplyGlobalDiscount = engine::toNumber(line.value("ApplyGlobalDiscount")) != 0;
        // A missing or zero CoefUnit counts as 1, so the units never collapse to zero because of
        // it: quantity 5 with CoefUnit 12 gives 60 units, and with CoefUnit 0 gives 5.
        const double coefUnit = line.hasField("CoefUnit") ? engine::toNumber(line.value("CoefUnit")) : 0;
        l.units = l.Quantity * (coefUnit != 0 ? coefUnit : 1.0);
        const std::int32_t taxType = engine::toId(line.value("TaxTypeID"));
        // The map is a cache: ten lines sharing a tax type cost one catalogue read. A type without
        // taxes is cached too, as an empty list.
        auto items = taxes_.find(taxType);
        if (items == taxes_.end()) items = taxes_.emplace(taxType, engine::readLineTaxItems(db_, taxType)).first;
        // Copied rather than moved, because the cached list must stay intact for the next line of
        // the same type.
        l.taxes = items->second;
        lines_.push_back(std::move(l));
    }
    // Computes from the collected lines on each call and changes nothing; the discount is passed
    // here because it belongs to the header and not to a line.
    model::DocumentTotals totals(double discountGlobalPerc) const {
        return model::computeDocumentTotals(lines_, discountGlobalPerc);
    }

private:
    engine::DataLayer& db_;
    std::unordered_map<std::int32_t, std::vector<engine::LineTaxItem>> taxes_;
    std::vector<model::TotalsLine> lines_;
};

// The live lines whose product no live supplier of the company lists (lines without a product
// included), as "key - description" lines sorted by description; "" when every line has one.
std::string linesWithoutSupplier(engine::Engine& eng, std::int32_t documentID) {
    // The left join leaves Supplied.ProductID null for a line that finds no supplied product, and
    // the last condition keeps just those lines. The company parameter comes before the document
    // because its placeholder sits in the inner query.
    engine::DataLayer& db = eng.db();
    // The supplied products are gathered once and joined, not looked up line by line.
    RecordsetGuard rs{db,
                      db.GetRecordset(std::string("SELECT docDocumentItem.ProductKey, docDocumentItem.Description FROM "
                                                  "docDocumentItem LEFT JOIN (SELECT DISTINCT "
                                                  "orgProductSupplier.ProductID FROM ") +
                                          kCompanySupplierLink +
                                          " WHERE orgSupplier.DeletedOn is Null AND "
                                          "orgSupplier.OwnedBusinessEntityID=?) AS Supplied ON "
                                          "docDocumentItem.ProductID = Supplied.ProductID WHERE "
                                          "docDocumentItem.DocumentID=? AND docDocumentItem.DeletedOn is Null AND "
                                          "Supplied.ProductID Is Null ORDER BY docDocumentItem.Description",
                                      {rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(documentID)})};
    // Each row adds at least the separator and a line break, so the text is empty only when no row
    // came back, and the caller can use it as the test itself.
    std::string list;
    for (; !rs->eof(); rs->MoveNext())
        list += engine::textOf(rs->value("ProductKey")) + " - " + engine::textOf(rs->value("Description")) + "\n";
    return list;
}

// The company's supplier of most live lines of the document: each line counts once for each
// supplier entity that lists its product; among equal counts the lowest entity wins. 0 when none.
std::int32_t chosenSupplierEntity(engine::Engine& eng, std::int32_t documentID) {
    // The scalar is the first column of the first row, so the ordering makes the choice. The inner
    // DISTINCT stops a supplier that lists a product twice from getting two votes for one line.
    // With lines A, B and C, entity 7 listing A and B and entity 4 listing B and C, both have two
    // votes and 4 is chosen.
    return engine::toId(eng.db().ExecuteScalar(
        std::string("SELECT BusinessEntityID FROM (SELECT DISTINCT docDocumentItem.DocumentItemID, "
                    "orgSupplier.BusinessEntityID FROM docDocumentItem INNER JOIN (") +
            kCompanySupplierLink +
            ") ON docDocumentItem.ProductID = orgProductSupplier.ProductID WHERE docDocumentItem.DocumentID=? AND "
            "docDocumentItem.DeletedOn is Null AND orgSupplier.DeletedOn is Null AND "
            "orgSupplier.OwnedBusinessEntityID=?) AS Votes GROUP BY BusinessEntityID ORDER BY Count(*) DESC, "
            "BusinessEntityID",
        {rt::Variant(documentID), rt::Variant(eng.OwnedBusinessEntityID())}));
}

// The order's header row; its new DocumentID.
std::int32_t writeHeader(engine::Engine& eng, const PurchaseOrderSource& s, std::int32_t destination, bool grouped,
                         bool customer, std::int32_t entity, double discountGlobalPerc) {
    engine::DataLayer& db = eng.db();
    // Opened for its columns, to add one row; the condition on a null key avoids loading existing
    // documents.
    RecordsetGuard row{
        db, db.GetRecordset("SELECT * FROM docDocument WHERE DocumentID is Null", engine::Access::Updatable)};
    row->AddNew();
    const auto set = [&](const char* column, const rt::Variant& value) { row->setValue(column, value); };
    // An entry with nothing selected leaves the column untouched instead of writing 0. With
    // mustBeVisible, a selection in a hidden list is ignored as well.
    const auto choice = [&](const char* column, const HeaderChoice& c, bool mustBeVisible) {
        if (c.Value != 0 && (c.Visible || !mustBeVisible)) set(column, rt::Variant(c.Value));
    };
    // Taken once, so that DateDocument and CreatedOn hold the same instant.
    const std::string now = rt::isoDateTime(rt::Now());
    // Empty text is stored as Null, not as an empty string.
    const auto textOrNull = [](const std::string& text) {
        return text.empty() ? rt::Variant::null() : rt::Variant(text);
    };
    set("ModuleID", rt::Variant(destination));
    set("DocumentTypeID", rt::Variant(kPurchaseOrderType));
    set("DocRecipientID", rt::Variant(kSupplierRecipient));
    set("BusinessEntityID", rt::Variant(customer ? entity : s.BusinessEntityID));
    set("FolioPrefix", rt::Variant::null());
    set("Folio", rt::Variant::null());
    set("DepotID", s.Depot.Value != 0 ? rt::Variant(s.Depot.Value) : rt::Variant::null());
    // A grouped order takes the window's currency; a copied one takes the header list's selection,
    // even when that list is hidden.
    if (grouped)
        set("CurrencyID", rt::Variant(s.CurrencyID));
    else
        choice("CurrencyID", s.Currency, false);
    set("DateDocument", rt::Variant(now));
    set("DateDocDelivery", rt::Variant::null());
    // The sale by its folio; by its key only without one.
    set("Title", grouped || customer ? rt::Variant("Venta " + engine::documentReference(db, s.DocumentID, "ID"))
                                     : textOrNull(s.Title));
    set("PrintedOn", rt::Variant::null());
    set("ValidatedOn", rt::Variant::null());
    set("PrintedBy", rt::Variant(std::int32_t{0}));
    set("ValidatedBy", rt::Variant(std::int32_t{0}));
    set("Comments", grouped ? textOrNull(s.Comments) : rt::Variant::null());
    set("StatusExtraID", rt::Variant(std::int32_t{0}));
    set("MustBeSynchronized", rt::Variant(std::int32_t{-1}));
    // The visibility rule depends on the path: with project 12 selected in a hidden list, a
    // grouped order still gets 12 while a copied order leaves the column unset. Cost centre and
    // sales representative follow the same rule.
    choice("ProjectID", s.Project, !grouped);
    choice("CostCenterID", s.CostCenter, !grouped);
    choice("SalesRepContactID", s.SalesRep, !grouped);
    // A grouped order gets neither campaign nor vehicle.
    if (!grouped) {
        choice("CampaignID", s.Campaign, true);
        choice("VehicleID", s.Vehicle, true);
    }
    set("CreatedOn", rt::Variant(now));
    set("CreatedBy", rt::Variant(eng.UserID()));
    set("SourceDocumentID", rt::Variant(s.DocumentID));
    set("DiscountGlobalPerc", rt::Variant(discountGlobalPerc));
    row->Update();
    // Read back after Update, from the row just saved; writeOrder treats 0 as a failed creation.
    return engine::toId(row->value("DocumentID"));
}

// One order line per group of live source lines alike in product, price, key, description,
// matrix keys and comments, in the order of each group's first line.
void writeGroupedLines(engine::Engine& eng, const PurchaseOrderSource& s, std::int32_t newID, RunningSums& sums) {
    engine::DataLayer& db = eng.db();
    // Two lines of one product at price 10 with quantities 3 and 2 become one line of 5; a third
    // at price 12 stays apart. GROUP BY puts Null values together, so lines without comments or
    // matrix keys still merge.
    RecordsetGuard groups{
        db, db.GetRecordset("SELECT Sum(Quantity) AS QtyTotal, UnitPrice, ProductID, ProductKey, Description, "
                            "MatrixKey1, MatrixKey2, Comments, Min(LineNumber) AS MinLineNumber FROM docDocumentItem "
                            "WHERE DocumentID=? AND DeletedOn is Null GROUP BY ProductID, UnitPrice, ProductKey, "
                            "Description, MatrixKey1, MatrixKey2, Comments ORDER BY Min(LineNumber)",
                            {rt::Variant(s.DocumentID)})};
    if (groups->eof()) return;
    RecordsetGuard target{
        db, db.GetRecordset("SELECT * FROM docDocumentItem WHERE DocumentItemID is Null", engine::Access::Updatable)};
    // Worked out once and reused for every group. The summed quantity and the lowest line number
    // carry aliases, so Quantity and LineNumber are set by hand in the loop.
    const auto pairs = columnPairs(*groups, *target, "DocumentItemID");
    // The supplier's listing (its first row per product) and the products' tax and unit, read once.
    struct Listing {
        // Becomes the order line's ProductSupplierKey.
        rt::Variant RefSupplier;
        // Used as the price only when the source line's unit price is 0.
        double CostPrice = 0;
    };
    struct ProductTax {
        double TaxPerc = 0;
        std::int32_t TaxTypeID = 0;
        rt::Variant Unit;
    };
    std::unordered_map<std::int32_t, Listing> listings;
    {
        RecordsetGuard rs{db, db.GetRecordset("SELECT ProductID, RefSupplier, CostPrice FROM orgProductSupplier WHERE "
                                              "SupplierID=?",
                                              {rt::Variant(s.SupplierID)})};
        // try_emplace does nothing for a product already in the map, which is what keeps the first
        // row when a supplier lists a product more than once.
        for (; !rs->eof(); rs->MoveNext())
            listings.try_emplace(engine::toId(rs->value("ProductID")),
                                 Listing{rs->value("RefSupplier"), engine::toNumber(rs->value("CostPrice"))});
    }
    // Keyed by product; a group whose product is not found here gets zero tax and a Null unit.
    std::unordered_map<std::int32_t, ProductTax> products;
    {
        RecordsetGuard rs{
            db, db.GetRecordset("SELECT ProductID, TaxPerc, TaxTypeID, Unit FROM orgProduct WHERE ProductID IN "
                                "(SELECT ProductID FROM docDocumentItem WHERE DocumentID=?)",
                                {rt::Variant(s.DocumentID)})};
        for (; !rs->eof(); rs->MoveNext())
            products.try_emplace(engine::toId(rs->value("ProductID")),
                                 ProductTax{engine::toNumber(rs->value("TaxPerc")),
                                            engine::toId(rs->value("TaxTypeID")), rs->value("Unit")});
    }
    // Lines are renumbered from 1 without gaps: groups whose first lines were 2, 5 and 9 become 1,
    // 2 and 3.
    std::int32_t lineNumber = 0;
    for (; !groups->eof(); groups->MoveNext()) {
        target->AddNew();
        // Must come before the setValue calls below, which replace some of the copied values, the
        // unit price among them.
        copyColumns(*groups, *target, pairs);
        const std::int32_t productID = engine::toId(groups->value("ProductID"));
        double price = engine::toNumber(groups->value("UnitPrice"));
        // A line without a product keeps its source price and gets no supplier key.
        if (productID > 0) {
            const auto link = listings.find(productID);
            const bool listed = link != listings.end();
            // A source price of 0 with a listed cost of 45 gives 45; a source price of 30 stays 30
            // whatever the listed cost.
            if (price == 0 && listed) price = link->second.CostPrice;
            target->setValue("ProductSupplierKey", listed ? link->second.RefSupplier : rt::Variant::null());
        }
        const auto product = products.find(productID);
        const bool known = product != products.end();
        const double quantity = engine::toNumber(groups->value("QtyTotal"));
        target->setValue("DocumentID", rt::Variant(newID));
        target->setValue("UnitPrice", rt::Variant(price));
        target->setValue("Quantity", rt::Variant(quantity));
        target->setValue("DiscountPerc", rt::Variant(0.0));
        // The supplier's discount on the header is the order's global discount: its lines take it.
        target->setValue("ApplyGlobalDiscount", rt::Variant(std::int32_t{-1}));
        target->setValue("RetentionPerc", rt::Variant(0.0));
        target->setValue("CostPrice", rt::Variant(0.0));
        target->setValue("TaxPerc", rt::Variant(known ? product->second.TaxPerc : 0.0));
        target->setValue("TaxTypeID", rt::Variant(known ? product->second.TaxTypeID : 0));
        target->setValue("Unit", known ? product->second.Unit : rt::Variant::null());
        // Uses the price settled above, not the source's, and needs no discount because
        // DiscountPerc is set to 0 on these lines.
        target->setValue("Total",
                         rt::Variant(model::TotalsCalculator::StoredLineTotal(quantity, price, kSupplierRecipient)));
        target->setValue("MustBeDelivered", rt::Variant(std::int32_t{-1}));
        target->setValue("LineNumber", rt::Variant(++lineNumber));
        // Comes after the last setValue that the sums depend on, so that they see the same figures
        // that are stored.
        sums.add(*target);
        target->Update();
    }
}

// The live source lines copied as they are (line numbers included); a customer document's lines
// at the chosen supplier's costs, 0 where it does not list the product.
void writeCopiedLines(engine::Engine& eng, const PurchaseOrderSource& s, std::int32_t newID, bool customer,
                      std::int32_t entity, RunningSums& sums) {
    engine::DataLayer& db = eng.db();
    // The votes chose a business entity, but the price list is keyed by SupplierID, so the entity
    // is translated within the current company. For other sources the 0 is never used, as the cost
    // lookup runs only for customer documents.
    const std::int32_t supplierID =
        customer ? engine::toId(db.DLookup("SupplierID", "orgSupplier",
                                           "DeletedOn is Null AND BusinessEntityID=? AND OwnedBusinessEntityID=?",
                                           {rt::Variant(entity), rt::Variant(eng.OwnedBusinessEntityID())}))
                 : 0;
    // The callback adjusts each new line beside its source row; what it does not set stays as
    // copied.
    copyDetailRows(
        db, "docDocumentItem", "DocumentItemID", s.DocumentID, newID,
        [&](const engine::Recordset& source, engine::Recordset& line) {
            // A customer document carries sale prices, which must not reach the supplier's order,
            // so price and Total are both replaced. A line of 4 sold at 20 and listed at 12.5 is
            // totalled from 4 and 12.5. Other sources keep their own price and Total.
            if (customer) {
                const double cost =
                    engine::toNumber(db.DLookup("CostPrice", "orgProductSupplier", "ProductID=? AND SupplierID=?",
                                                {source.value("ProductID"), rt::Variant(supplierID)}));
                line.setValue("UnitPrice", rt::Variant(cost));
                line.setValue("Total", rt::Variant(model::TotalsCalculator::StoredLineTotal(
                                           engine::toNumber(source.value("Quantity")), cost, kSupplierRecipient)));
            }
            line.setValue("MustBeDelivered", rt::Variant(std::int32_t{-1}));
            // Placed after the cost replacement; adding the line earlier would total a customer
            // document at its sale prices.
            sums.add(line);
        },
        true);
}

// The zone of a copied order on its extra row.
void writeZone(engine::DataLayer& db, std::int32_t newID, std::int32_t zoneID) {
    RecordsetGuard extra{db, db.GetRecordset("SELECT * FROM docDocumentExtra WHERE DocumentID=?",
                                             engine::Access::Updatable, {rt::Variant(newID)})};
    // Reuses the order's extra row when there is one, so that a second is not added.
    if (extra->eof()) extra->AddNew();
    extra->setValue("DocumentID", rt::Variant(newID));
    extra->setValue("ZoneID", rt::Variant(zoneID));
    extra->Update();
}

// The totals by the line arithmetic (each line's taxes on its net amount, the withholdings taken
// off the total), unrounded but at the stored precision of an amount, and the amount in words in
// the window's currency.
void writeTotals(engine::Engine& eng, std::int32_t newID, std::int32_t currencyID, double discount,
                 const RunningSums& sums) {
    const model::DocumentTotals t = sums.totals(discount);
    // With a subtotal of 1000, discount 100, tax 144 and withholding 40, the total is 1004. The
    // same value goes to the Total column and into the amount in words, so the two agree.
    const double total = model::storedAmount(t.SubTotal - t.TotalDiscount + t.TotalTax - t.TotalRetention);
    eng.db().ExecuteNonQuery(
        "UPDATE docDocument SET TotalDiscount=?, SubTotal=?, TotalTax=?, TotalRetention=?, Total=?, TotalLetter=? "
        "WHERE DocumentID=?",
        {rt::Variant(t.TotalDiscount), rt::Variant(t.SubTotal), rt::Variant(t.TotalTax), rt::Variant(t.TotalRetention),
         rt::Variant(total), rt::Variant(eng.GetTotalLetter(total, currencyID)), rt::Variant(newID)});
}

// Runs inside the caller's transaction, so an exception from any step undoes the header and lines
// already written.
std::int32_t writeOrder(engine::Engine& eng, const PurchaseOrderSource& s, std::int32_t destination) {
    engine::DataLayer& db = eng.db();
    const bool grouped = s.DocumentTypeID == kGroupedSourceType;
    // Grouping wins over the recipient: a grouped source addressed to a customer still goes to its
    // own party and is not put to the supplier vote.
    const bool customer = !grouped && s.DocRecipient == model::Recipient::Customer;
    // orderMayBeMade has already required a product line and a supplier for every line of such a
    // document, so the vote has candidates.
    const std::int32_t entity = customer ? chosenSupplierEntity(eng, s.DocumentID) : 0;
    // The supplier's discount is stored as a percentage and the order's as a fraction, hence the
    // division: 10 becomes 0.10. The source document's own value is already in the order's form
    // and passes unchanged.
    const double discount =
        grouped
            ? engine::toNumber(db.DLookup("Discount", "orgSupplier", "SupplierID=?", {rt::Variant(s.SupplierID)})) / 100
            : s.DiscountGlobalPerc;
    const std::int32_t newID = writeHeader(eng, s, destination, grouped, customer, entity, discount);
    if (newID == 0) rt::raise(rt::err::InvalidProcedureCall, "No se pudo crear la orden de compra");
    // The order's lines and totals move its version once.
    model::DocumentVersionHold version(db, newID);
    RunningSums sums(db);
    if (grouped) {
        writeGroupedLines(eng, s, newID, sums);
    } else {
        // The zone is written only for a copied order, and only when it is selected in a visible
        // list.
        if (s.Zone.Value != 0 && s.Zone.Visible) writeZone(db, newID, s.Zone.Value);
        writeCopiedLines(eng, s, newID, customer, entity, sums);
    }
    writeTotals(eng, newID, s.CurrencyID, discount, sums);
    // Released after writeTotals, so that the totals fall under the same hold as the lines.
    version.release();
    return newID;
}

// The checks and questions ahead of the order; false when one of them ends the run.
bool orderMayBeMade(engine::Engine& eng, const PurchaseOrderSource& s, std::int32_t destination) {
    // The checks that can end the run without asking anything come first, and the final
    // confirmation is last, so the user is not asked to confirm an order that would then be
    // refused.
    engine::DataLayer& db = eng.db();
    if (!groupMayAdd(eng, destination)) {
        ui::showInfo("El usuario no tiene permisos para crear una orden de compra", "Documento");
        return false;
    }
    // Finds earlier orders through the SourceDocumentID that writeHeader stores. Only the
    // destination module is searched, and a deleted order does not block a new one.
    if (engine::toId(db.DLookup("DocumentID", "docDocument", "ModuleID=? AND DeletedOn is Null AND SourceDocumentID=?",
                                {rt::Variant(destination), rt::Variant(s.DocumentID)})) >= 1) {
        ui::showInfo("Ya existe una o varias ordenes de compra en relación con este documento", kPurchaseOrderTitle);
        return false;
    }
    if (engine::toId(db.DLookup("DocumentItemID", "docDocumentItem",
                                "ProductID>0 AND DeletedOn is Null AND DocumentID=?", {rt::Variant(s.DocumentID)})) ==
        0) {
        ui::showInfo("No hay productos en relación a este documento", kPurchaseOrderTitle);
        return false;
    }
    // A line without a product counts as unsupplied, so a single one stops the run for any source
    // that is not a supplier document.
    if (s.DocRecipient != kSupplierRecipient) {
        const std::string missing = linesWithoutSupplier(eng, s.DocumentID);
        if (!missing.empty()) {
            ui::showInfo(
                "No se puede generar la orden de compra hasta que todos los productos tengan por lo menos un "
                "proveedor asignado. Revise la lista de productos:\n" +
                    missing,
                kPurchaseOrderTitle);
            return false;
        }
    }
    // The depot check takes a ConversionSource, a different type from this function's source, so
    // one is built with just the document and module ids.
    ConversionSource depotSource;
    depotSource.DocumentID = s.DocumentID;
    depotSource.ModuleID = s.ModuleID;
    if (!depotColumnReady(eng, depotSource, destination,
                          "La columna de almacén por partida tiene que estar activada en el documento destino para "
                          "poder generar la orden de compra. ¿Desea activarla?"))
        return false;
    return ui::askYesNo("¿Está seguro de querer crear las ordenes de compra involucradas con este documento?", "");
}

}  // namespace

std::int32_t CopyToPurchaseOrder(const PurchaseOrderSource& s, const ConversionServices& services) {
    // Both ids are declared outside the try because the opening step after it needs them.
    std::int32_t newID = 0;
    std::int32_t destination = 0;
    try {
        engine::Engine& eng = model::currentEngine();
        destination = GetCopyToModuleID(s.ModuleID, "CopyToPurchaseOrderModuleID",
                                        "ID Módulo (Copiar a Orden de compra)", kPurchaseOrderType, kSupplierRecipient);
        // A destination of 0 is taken as a cancelled choice: the user is told and nothing is
        // written.
        if (destination == 0) {
            ui::showInfo("Se canceló la solicitud de copia a Orden de compra. No se realizará ningun acción.", "Error");
            return 0;
        }
        if (!orderMayBeMade(eng, s, destination)) return 0;
        // Set only once the questions are over, so that the dialogs do not appear under the busy
        // pointer; it lasts until the try block ends.
        ui::BusyCursor busy;
        // Lets pending window messages run, such as the repaint after the last dialog, before the
        // write occupies the thread.
        ui::DoEvents();
        // The lambda's result, the new id, is passed out through the transaction helper; an
        // exception inside skips this assignment and lands in the handler below.
        newID = writeInOneTransaction(eng.db(), [&] { return writeOrder(eng, s, destination); });
    } catch (const std::exception& e) {
        model::showFailure(kPurchaseOrderTitle, e);
        return 0;
    }
    // Outside the try on purpose of order: the handler that returns 0 covers the making of the
    // order, while an order already committed keeps its id for the caller.
    if (newID != 0) openCommitted(kPurchaseOrderTitle, services, destination, newID);
    return newID;
}

}  // namespace editor
