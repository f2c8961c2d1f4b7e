/*
 * Turns staged stock counts into one inventory count document per depot, whose lines carry the
 * difference between the counted quantity and the kardex. The rows are first gathered in memory by
 * depot and product, then the module for the documents is looked up, then each depot's document is
 * written with its lines and totals, and last the engine is told to apply the stock of each
 * document. Depots and products that are not found are created on the way. The module lookup must
 * come before any document, and products resolved for one depot are reused for the next.
 */
#include "finance/ApplyInventoryOpeningBalances.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/DocumentTotals.h"
#include "model/DocumentVersionHold.h"
#include "model/TotalsCalculator.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineTaxCatalogue.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace finance {

namespace {

constexpr std::int32_t kInventoryCountType = engine::documentType::kInventoryCount;

rt::Variant stockNow() { return rt::Variant(rt::isoDateTime(rt::Now())); }

struct StockLine {
    // The id as staged, which may match no live product. The id written on the document line is
    // StockProduct's ProductID, and the two differ when the product had to be created.
    std::int32_t stagedProductID = 0;
    std::string Descripcion;
    // Cantidad adds up over the product's rows in the depot, while Costo stays that of the first
    // row.
    double Cantidad = 0, Costo = 0;
    std::string date;  // "YYYY-MM-DD" of the product's first row
};

struct StockDepot {
    std::string Almacen;
    std::string date;  // of the depot's first row
    std::vector<StockLine> lines;
    // Staged product id to its position in lines. A position stays valid when the vector grows,
    // which a pointer to a line would not.
    std::map<std::int32_t, std::size_t> byProduct;
};

struct StockProduct {
    std::int32_t ProductID = 0;
    std::string ProductName;
    std::int32_t TaxTypeID = 0;
    double TaxPerc = 0;
    std::vector<engine::LineTaxItem> taxes;  // the tax type's, from the catalogue
};

// One instance serves one run. countModule fills moduleID_ and recipientID_ once and writeDocument
// reads them for each depot, while products_ carries resolved products from one document to the
// next.
class InventoryOpeningBalances {
public:
    explicit InventoryOpeningBalances(engine::Engine& eng) : eng_(eng), db_(eng.db()) {}

    void run() {
        const std::vector<StockDepot> depots = stagedDepots();
        if (depots.empty()) return;
        // Called only when there are rows to write, so an empty sheet needs no count module, and
        // before the first insert, so a missing module raises with nothing written here.
        countModule();
        std::vector<std::int32_t> documents;
        for (const StockDepot& depot : depots) documents.push_back(writeDocument(depot));
        // A separate loop, so that every kardex sum in writeDocument is read before the stock of
        // any of these counts is applied.
        for (const std::int32_t id : documents) eng_.AffectStockNew(id);
    }

private:
    // The staged rows by depot (a change of the exact name starts another depot), a product's
    // rows of one depot gathered in one line.
    std::vector<StockDepot> stagedDepots() {
        std::vector<StockDepot> depots;
        // Sorting by depot name puts a depot's rows next to each other, which the comparison with
        // the last depot below depends on. The rowid keeps the staged order within a depot, and so
        // settles which row is the first.
        engine::RecordsetRef rs = db_.GetRecordset(
            "SELECT Almacen, ProductID, Descripcion, Cantidad, Costo, FechaSaldo FROM ImportSaldosInicialesInventario "
            "WHERE ProductID > 0 ORDER BY Almacen, rowid");
        engine::requireOpen(db_, rs);
        for (; !rs->eof(); rs->MoveNext()) {
            const std::string Almacen = engine::textOf(rs->value(0));
            const std::int32_t product = engine::toId(rs->value(1));
            const std::string date = engine::textOf(rs->value(5));
            if (date.empty())
                rt::raise(rt::err::InvalidProcedureCall, "El producto " + std::to_string(product) + " del almacén \"" +
                                                             Almacen + "\" en la hoja \"Inventarios\" no tiene fecha.");
            if (depots.empty() || depots.back().Almacen != Almacen) depots.push_back({Almacen, date, {}, {}});
            StockDepot& depot = depots.back();
            // emplace leaves an existing entry alone, so added tells a product's first row from a
            // repeat. Rows of 5 and 3 for one product give a single line of 8, with the first
            // row's description, cost and date.
            const auto [it, added] = depot.byProduct.emplace(product, depot.lines.size());
            if (added) {
                depot.lines.push_back({product, engine::textOf(rs->value(2)), engine::toNumber(rs->value(3)),
                                       engine::toNumber(rs->value(4)), date});
            } else {
                depot.lines[it->second].Cantidad += engine::toNumber(rs->value(3));
            }
        }
        db_.Dispose(rs);
        return depots;
    }

    // With several live modules for the document type, the lowest ModuleID is taken. Its recipient
    // goes on each document and also decides the unit price decimals in writeDocument.
    void countModule() {
        engine::RecordsetRef rs = db_.GetRecordset(
            "SELECT p.ModuleID, p.DocRecipient FROM vwQTVDocumentMainParameters AS p INNER JOIN engModule AS m ON "
            "m.ModuleID = p.ModuleID WHERE p.DocumentTypeID = ? AND m.DeletedOn Is Null ORDER BY p.ModuleID",
            {rt::Variant(kInventoryCountType)});
        engine::requireOpen(db_, rs);
        if (!rs->eof()) {
            moduleID_ = engine::toId(rs->value(0));
            recipientID_ = engine::toId(rs->value(1));
        }
        db_.Dispose(rs);
        if (moduleID_ == 0)
            rt::raise(rt::err::InvalidProcedureCall,
                      "No hay un módulo de inventario físico (tipo de documento 19): los conteos de la hoja "
                      "\"Inventarios\" no tienen dónde registrarse.");
    }

    // Finds a live depot by exact name, the lowest id winning among several, or creates one owned
    // by the company. A depot created here is found by the same query if the name comes up again.
    std::int32_t depotOf(const std::string& name) {
        const std::int32_t found = engine::toId(
            db_.ExecuteScalar("SELECT DepotID FROM orgDepot WHERE DeletedOn Is Null AND DepotName = ? ORDER BY DepotID",
                              {rt::Variant(name)}));
        if (found != 0) return found;
        const std::int32_t id = db_.reserveKey("orgDepot");
        db_.ExecuteNonQuery(
            "INSERT INTO orgDepot (DepotID, OwnedBusinessEntityID, DepotTypeID, DepotName, BusinessEntityID, "
            "CreatedOn, "
            "CreatedBy) VALUES (?, ?, 2, ?, ?, ?, ?)",
            {rt::Variant(id), rt::Variant(eng_.OwnedBusinessEntityID()), rt::Variant(name),
             rt::Variant(eng_.OwnedBusinessEntityID()), stockNow(), rt::Variant(eng_.UserID())});
        return id;
    }

    double taxRate(std::int32_t taxType) {
        if (taxType == 0) return 0;
        return engine::toNumber(
            db_.ExecuteScalar("SELECT IVA_Perc FROM vwQTVTaxPerc WHERE TaxTypeID = ?", {rt::Variant(taxType)}));
    }

    // Resolves a staged product id once per run. Without the cache, a missing product counted in
    // two depots would be created twice, since its new id is not the staged one and the query
    // would miss it again.
    const StockProduct& productOf(const StockLine& line) {
        const auto known = products_.find(line.stagedProductID);
        if (known != products_.end()) return known->second;
        StockProduct p;
        // A product that is deleted or has no name counts as missing and is replaced by a new one.
        engine::RecordsetRef rs = db_.GetRecordset(
            "SELECT ProductID, ProductName, TaxTypeID FROM orgProduct WHERE ProductID = ? AND ProductName Is Not Null "
            "AND DeletedOn Is Null",
            {rt::Variant(line.stagedProductID)});
        engine::requireOpen(db_, rs);
        const bool exists = !rs->eof();
        if (exists) {
            p.ProductID = engine::toId(rs->value(0));
            p.ProductName = engine::textOf(rs->value(1));
            p.TaxTypeID = engine::toId(rs->value(2));
        }
        db_.Dispose(rs);
        if (!exists) {
            p.ProductName = line.Descripcion;
            // A new product takes the tax type marked as default or, when none is marked, one with
            // an id above 0.
            p.TaxTypeID = engine::toId(eng_.Dlookupvalue("TaxTypeID", "engTaxType", "DefaultTax<>0"));
            if (p.TaxTypeID == 0)
                p.TaxTypeID = engine::toId(eng_.Dlookupvalue("TaxTypeID", "engTaxType", "TaxTypeID>0"));
        }
        p.TaxPerc = taxRate(p.TaxTypeID);
        p.taxes = engine::readLineTaxItems(db_, p.TaxTypeID);
        if (!exists) {
            // The insert waits until the tax rate is known, because TaxPerc is stored with the
            // product.
            p.ProductID = db_.reserveKey("orgProduct");
            db_.ExecuteNonQuery(
                "INSERT INTO orgProduct (ProductID, ProductTypeID, ProductName, TaxTypeID, TaxPerc) VALUES (?, 1, ?, "
                "?, ?)",
                {rt::Variant(p.ProductID), p.ProductName.empty() ? rt::Variant::null() : rt::Variant(p.ProductName),
                 rt::Variant(p.TaxTypeID), rt::Variant(p.TaxPerc)});
        }
        // The reference stays valid while later products are added, because a std::map does not
        // move its elements.
        return products_.emplace(line.stagedProductID, p).first->second;
    }

    // Writes the header first, without totals, because the lines need its id and the totals need
    // the lines. The UPDATE at the end fills in the amounts.
    std::int32_t writeDocument(const StockDepot& depot) {
        const std::int32_t depotID = depotOf(depot.Almacen);
        const std::int32_t documentID = db_.reserveKey("docDocument");
        db_.ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, DepotID, ModuleID, DocumentTypeID, "
            "DocRecipientID, DateDocument, Rate, CurrencyID, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 3, "
            "?, ?)",
            {rt::Variant(documentID), rt::Variant(eng_.OwnedBusinessEntityID()), rt::Variant(depotID),
             rt::Variant(moduleID_), rt::Variant(kInventoryCountType), rt::Variant(recipientID_),
             engine::GetFormatedDateValue(rt::Variant(depot.date)), stockNow(), rt::Variant(eng_.UserID())});
        // The count's lines and totals move its version once.
        model::DocumentVersionHold version(db_, documentID);
        std::vector<model::TotalsLine> totalsLines;
        const int priceDecimals =
            model::TotalsCalculator::UnitPriceDecimalsFor(static_cast<std::int16_t>(recipientID_));
        for (const StockLine& line : depot.lines) {
            const StockProduct& product = productOf(line);
            // The kardex is read for the staged id, the stock the workbook counted.
            const double kardex = engine::toNumber(db_.ExecuteScalar(
                "SELECT Sum(k.Quantity) FROM orgProductKardex AS k INNER JOIN docDocument AS d ON k.DocumentID = "
                "d.DocumentID WHERE k.DateTransaction <= ? AND k.DepotID = ? AND k.ProductID = ? AND d.DeletedOn Is "
                "Null",
                {rt::Variant(line.date + " 23:59:59"), rt::Variant(depotID), rt::Variant(line.stagedProductID)}));
            // The line moves the stock from the kardex to the count: 12 counted against 5 in the
            // kardex gives 7, and 3 against 5 gives -2. The count itself is kept in
            // QuantityInventory.
            const double quantity = line.Cantidad - kardex;
            const double total =
                engine::roundValue(model::TotalsCalculator::LineTotal(quantity, line.Costo, priceDecimals), 2);
            db_.ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, QuantityInventory, Quantity, ProductID, "
                "Description, TaxTypeID, TaxPerc, UnitPrice, Total, LineNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "1)",
                {rt::Variant(db_.reserveKey("docDocumentItem")), rt::Variant(documentID), rt::Variant(line.Cantidad),
                 rt::Variant(quantity), rt::Variant(product.ProductID), rt::Variant(product.ProductName),
                 rt::Variant(product.TaxTypeID), rt::Variant(product.TaxPerc), rt::Variant(line.Costo),
                 rt::Variant(total)});
            // The same rounded total that was stored on the line feeds the document totals, so
            // header and lines start from equal figures.
            model::TotalsLine l;
            l.Total = total;
            l.Quantity = quantity;
            l.units = quantity;
            l.taxes = product.taxes;
            totalsLines.push_back(std::move(l));
        }
        // Each line's taxes by the line arithmetic the window, the tax lines and the CFDi use; the
        // withholdings are taken off the total.
        const model::DocumentTotals totals = model::computeDocumentTotals(totalsLines, 0);
        const double subTotal = engine::roundValue(totals.SubTotal, 2);
        const double tax = engine::roundValue(totals.TotalTax, 2);
        const double retention = engine::roundValue(totals.TotalRetention, 2);
        // Added up from the parts already rounded, so the stored columns agree to the cent: 100.00
        // + 16.00 - 10.67 = 105.33. Balance takes the same figure, as the document starts unpaid.
        const double total = engine::roundValue(subTotal + tax - retention, 2);
        db_.ExecuteNonQuery(
            "UPDATE docDocument SET SubTotal = ?, SubTotalWithDiscount = ?, TotalTax = ?, TotalRetention = ?, Total = "
            "?, Balance = ?, StatusPaidID = " +
                engine::idText(engine::paidStatus::kUnpaid) + " WHERE DocumentID = ?",
            {rt::Variant(subTotal), rt::Variant(subTotal), rt::Variant(tax), rt::Variant(retention), rt::Variant(total),
             rt::Variant(total), rt::Variant(documentID)});
        // Released only after the UPDATE, so that the header totals fall under the same hold as
        // the lines.
        version.release();
        return documentID;
    }

    engine::Engine& eng_;
    engine::DataLayer& db_;
    std::int32_t moduleID_ = 0;
    std::int32_t recipientID_ = 0;
    std::map<std::int32_t, StockProduct> products_;  // by the staged id
};

}  // namespace

void ApplyInventoryOpeningBalances(engine::Engine& eng) { InventoryOpeningBalances(eng).run(); }

}  // namespace finance
