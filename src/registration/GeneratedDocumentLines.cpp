/*
 * Turns the concepts of a CFDi held in memory into stored document lines, and keeps the product
 * catalogue and supplier references in step with them. The expense question comes first and writes
 * nothing; its answer is handed to the line writer, which goes through the concepts in order. For
 * each concept the product is settled before the supplier reference and the unit, because both
 * depend on its ProductID. Local taxes and the tip follow as lines of their own, and the totals
 * are stored last. The document's lines are changed on the way: a trimmed key and a matched or
 * created ProductID stay in the record.
 */
#include "registration/GeneratedDocumentLines.h"

#include <string>

#include "cfdi/PartyRows.h"
#include "model/DocumentKinds.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/StoredDocumentTotals.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "registration/PartyExpenseTypes.h"
#include "registration/SatRegisterRows.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace registration {

namespace {

using cfdi::party::textOrNull;

// Applied both to the key that is matched and to the key that is stored, so a longer key read
// again later is cut the same way and finds the product created from it.
constexpr std::size_t kProductKeyWidth = 50;
constexpr std::size_t kProductNameWidth = 255;
// The tip must be greater than this: 0.1 adds no line, 0.11 does.
constexpr double kSmallestTipLine = 0.1;

// The product the line names: by key, or by name (with or without a key of its own); only live
// products count. 0 when none.
std::int32_t matchProduct(engine::DataLayer& db, const model::clsDocumentItem& line, bool useKey) {
    // With useKey, a line that has a key is looked up by key alone. One without a key is looked up
    // by name, but only among products that have no key either, so it can't land on a keyed
    // product of the same name. Without useKey the name decides, whatever key the product has.
    rt::Variant found;
    if (useKey && !line.ProductKey.empty())
        found = db.ExecuteScalar("SELECT ProductID FROM orgProduct WHERE ProductKey=? AND DeletedOn Is Null",
                                 {rt::Variant(line.ProductKey)});
    else if (useKey)
        found = db.ExecuteScalar(
            "SELECT ProductID FROM orgProduct WHERE ProductKey Is Null AND ProductName=? AND DeletedOn Is Null",
            {rt::Variant(line.Description)});
    else
        found = db.ExecuteScalar("SELECT ProductID FROM orgProduct WHERE ProductName=? AND DeletedOn Is Null",
                                 {rt::Variant(line.Description)});
    return engine::toId(found);
}

// A new catalogue product for the line, its unit added to "ProductUnits" when unknown.
std::int32_t createProduct(engine::Engine& eng, const model::clsDocument& doc, const model::clsDocumentItem& line,
                           bool useKey) {
    auto& db = eng.db();
    SatColumns product{{"ProductTypeID", rt::Variant(std::int32_t{1})}};
    // The key is stored only when keys are in use. An empty one goes in as null, which is what
    // matchProduct's "ProductKey Is Null" search needs to find this product again.
    if (useKey) product.emplace_back("ProductKey", textOrNull(rt::Left(line.ProductKey, kProductKeyWidth)));
    product.emplace_back("ProductName", rt::Variant(rt::Left(line.Description, kProductNameWidth)));
    product.emplace_back("TaxTypeID", rt::Variant(line.TaxTypeID));
    product.emplace_back("TaxPerc", rt::Variant(line.TaxPerc));
    product.emplace_back("CurrencyID", rt::Variant(doc.CurrencyID));
    product.emplace_back("AvailableForSale", storedBool(true));
    if (!line.Unit.empty()) {
        // The unit joins the catalogue before the product that uses it is inserted.
        addProductUnit(eng, line.Unit);
        product.emplace_back("Unit", rt::Variant(line.Unit));
    }
    // Only on a customer document is the unit price a selling price. On a supplier document it is
    // a purchase cost, which recordSupplierReference keeps as CostPrice.
    if (doc.DocRecipientID == model::Recipient::Customer)
        product.emplace_back("PriceList", rt::Variant(line.UnitPrice));
    product.emplace_back("CreatedOn", storedNow());
    product.emplace_back("CreatedBy", rt::Variant(eng.UserID()));
    // These two keys are copied only from version 3.3 documents; for others the columns are left
    // out of the insert.
    if (doc.Version == "3.3") {
        product.emplace_back("ClaveProdServ", rt::Variant(line.ClaveProdServ));
        product.emplace_back("ClaveUnidad", rt::Variant(line.ClaveUnidad));
    }
    return insertSatRow(db, "orgProduct", product);
}

// The counterpart's supplier record of the company (added when missing) and the product's
// reference with that supplier, rewritten with this purchase.
void recordSupplierReference(engine::Engine& eng, const model::clsDocument& doc, const model::clsDocumentItem& line) {
    auto& db = eng.db();
    // The same pair serves the search and the insert, so the record added here is the one the next
    // line of the same document finds.
    const engine::Params owner{rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(doc.BusinessEntityID)};
    std::int32_t supplier = engine::toId(db.ExecuteScalar(
        "SELECT SupplierID FROM orgSupplier WHERE OwnedBusinessEntityID=? AND BusinessEntityID=?", owner));
    if (supplier == 0)
        supplier = insertSatRow(db, "orgSupplier",
                                {{"OwnedBusinessEntityID", owner[0]},
                                 {"BusinessEntityID", owner[1]},
                                 {"CreatedOn", storedNow()},
                                 {"CreatedBy", rt::Variant(eng.UserID())}});
    const engine::Params pair{rt::Variant(line.ProductID), rt::Variant(supplier)};
    // This is the key as the supplier's file carries it, kept apart from ProductKey, which may be
    // trimmed or belong to the catalogue.
    const rt::Variant reference = textOrNull(line.ProductKeyXML);
    if (engine::toId(
            db.ExecuteScalar("SELECT COUNT(*) FROM orgProductSupplier WHERE ProductID=? AND SupplierID=?", pair)) > 0) {
        // The latest purchase processed wins: if two lines of one document name the same product
        // at 10 and then 12, CostPrice ends at 12.
        db.ExecuteNonQuery(
            "UPDATE orgProductSupplier SET CostPrice=?, CurrencyID=?, RefSupplier=? WHERE ProductID=? AND SupplierID=?",
            {rt::Variant(line.UnitPrice), rt::Variant(doc.CurrencyID), reference, pair[0], pair[1]});
        return;
    }
    insertSatRow(db, "orgProductSupplier",
                 {{"ProductID", pair[0]},
                  {"SupplierID", pair[1]},
                  {"CostPrice", rt::Variant(line.UnitPrice)},
                  {"CurrencyID", rt::Variant(doc.CurrencyID)},
                  {"RefSupplier", reference}});
}

// The criteria go into the query as text, without parameters, so pass fixed literals only and
// never a value read from a CFDi.
std::int32_t taxTypeNamed(engine::Engine& eng, const char* criteria) {
    return engine::toId(eng.Dlookupvalue("TaxTypeID", "engTaxType", criteria));
}

}  // namespace

// Looks the unit up before inserting, so repeated calls with one unit leave a single entry. The
// unit comes from the file and is therefore passed as a parameter. Callers check that it isn't
// empty.
void addProductUnit(engine::Engine& eng, const std::string& unit) {
    const std::int32_t known = engine::toId(
        eng.Dlookupvalue("ComboID", "engRefCombo", "cbogroupName='ProductUnits' AND ItemValue=?", {rt::Variant(unit)}));
    if (known == 0)
        insertSatRow(eng.db(), "engRefCombo",
                     {{"CboGroupName", rt::Variant("ProductUnits")}, {"ItemValue", rt::Variant(unit)}});
}

// The run's expense types are fetched only if some line lacks one. With no associated type, or
// with two or more, there is no single candidate to offer, so nothing is asked and chosen stays 0.
// The same happens when the user answers no.
ExpenseAssociation askExpenseAssociation(model::clsDocument& doc, PartyExpenseTypes& known) {
    ExpenseAssociation out;
    for (const auto& line : *doc.DocumentItems())
        if (line->ExpenseTypeID == 0) out.needed = true;
    if (!out.needed) return out;
    const auto& types = known.of(model::currentEngine().db(), doc.BusinessEntityID);
    if (types.size() == 1 &&
        ui::askYesNo("No se encontró asociación de tipo de gasto para algunos productos. Sin embargo este proveedor ya "
                     "tiene asociado el tipo de gasto '" +
                         types.begin()->second + "' a otros productos.\r\n\r\n¿Desea asociarlo a todos los productos?",
                     "Asociación de tipo de gasto"))
        out.chosen = types.begin()->first;
    return out;
}

// The document row must already exist, since every line refers to DocumentID. The caller holds the
// transaction: an error raised halfway, such as a refused discount, relies on it to undo the
// products, references and lines already written.
void writeGeneratedLines(model::clsDocument& doc, std::int32_t DocumentID, const LineOptions& options,
                         const ExpenseAssociation& expense) {
    engine::Engine& eng = model::currentEngine();
    auto& db = eng.db();
    const bool v33 = doc.Version == "3.3";
    const bool supplierDocument = doc.DocRecipientID == model::Recipient::Supplier;
    // Customer invoices look for and create products whatever CreateProducts says; invoices for
    // other recipients do so only when it is set. Lines of other document types keep the ProductID
    // they came with.
    const bool matchesProducts = doc.DocumentTypeID == model::DocKind::Invoice &&
                                 (doc.DocRecipientID == model::Recipient::Customer || options.CreateProducts);
    // Stays 0 except on a supplier's fee receipt, and 0 means each line keeps its own TaxTypeID.
    std::int32_t feeTaxType = 0;
    if (doc.DocumentTypeID == model::DocKind::FeeReceipt && supplierDocument)
        feeTaxType = taxTypeNamed(eng, "TaxTypeName='Honorarios'");

    // The lines and the stored totals move the document's version once.
    model::DocumentVersionHold version(db, DocumentID);
    std::int32_t lineNumber = 0;  // restarts for every document
    bool firstWithoutExpense = true;
    for (const auto& linePtr : *doc.DocumentItems()) {
        model::clsDocumentItem& line = *linePtr;
        // Done before the key is copied, matched or used to create a product, so all three see the
        // same text.
        if (options.UseXMLProductKey && !line.ProductKey.empty())
            line.ProductKey = rt::Left(rt::Trim(line.ProductKey), kProductKeyWidth);

        rt::Variant productKey = textOrNull(line.ProductKey);
        // A line that already has a product takes the catalogue's key instead of the file's. A
        // product matched or created further down doesn't change productKey, which then remains
        // the line's own.
        if (line.ProductID > 0)
            productKey = db.DLookup("ProductKey", "orgProduct", "ProductID=?", {rt::Variant(line.ProductID)});
        if (line.ProductID == 0 && matchesProducts) {
            line.ProductID = matchProduct(db, line, options.UseXMLProductKey);
            if (line.ProductID == 0) line.ProductID = createProduct(eng, doc, line, options.UseXMLProductKey);
        }
        SatColumns row{{"DocumentID", rt::Variant(DocumentID)},
                       {"ProductKey", productKey},
                       {"ProductID", rt::Variant(line.ProductID)}};
        // Needs the ProductID settled just above; a line still without a product gets neither a
        // supplier reference nor a ProductSupplierKey.
        if (supplierDocument && line.ProductID > 0) {
            recordSupplierReference(eng, doc, line);
            row.emplace_back("ProductSupplierKey", textOrNull(line.ProductKeyXML));
        }
        rt::Variant unit = textOrNull(line.Unit);
        // The file's unit comes first, and the product's catalogue unit only fills in when the
        // file gives none.
        if (line.Unit.empty() && line.ProductID > 0)
            unit = db.DLookup("Unit", "orgProduct", "ProductID=?", {rt::Variant(line.ProductID)});
        row.emplace_back("Unit", unit);
        row.emplace_back("Description", rt::Variant(line.Description));
        row.emplace_back("UnitPrice", rt::Variant(line.UnitPrice));
        row.emplace_back("Total", rt::Variant(line.Total));
        row.emplace_back("Quantity", rt::Variant(line.Quantity));
        row.emplace_back("ApplyGlobalDiscount", storedBool(true));
        row.emplace_back("TaxPerc", rt::Variant(line.TaxPerc));
        row.emplace_back("TaxTypeID", rt::Variant(feeTaxType > 0 ? feeTaxType : std::int32_t{line.TaxTypeID}));
        row.emplace_back("IEPSPerc", rt::Variant(line.IEPSPerc));

        if (line.ExpenseTypeID != 0) {
            row.emplace_back("ExpenseTypeID", rt::Variant(line.ExpenseTypeID));
        } else if (!firstWithoutExpense || expense.chosen != 0) {
            row.emplace_back("ExpenseTypeID", rt::Variant(expense.chosen));
        }
        if (line.ExpenseTypeID == 0) firstWithoutExpense = false;
        row.emplace_back("PayrollTypeID", rt::Variant(line.PayrollTypeID));
        row.emplace_back("Exento", rt::Variant(line.Exento));
        row.emplace_back("Gravado", rt::Variant(line.Gravado));
        row.emplace_back("IVABase", rt::Variant(line.IVABase));
        row.emplace_back("IEPSAmount", rt::Variant(line.IEPSAmount));
        // A zero total is skipped because the share is found by dividing by it.
        if (v33 && line.Total != 0) {
            // The concept's discount is read from the file: a share outside 0 to 100 % of its
            // amount is refused, the concept named, before anything of the document is kept.
            const double discount = line.Descuento / line.Total;
            // The rounded percentage serves the range check and the message, while the unrounded
            // fraction is stored. A Descuento of 50 on a Total of 200 is checked as 25 and stored
            // as 0.25. Rounding to four decimals keeps floating-point noise just above 100 from
            // refusing a full discount.
            const double percent = engine::roundValue(discount * 100, 4);
            if (percent < 0 || percent > 100) {
                // lineNumber still holds the previous line's number here, hence the plus one.
                std::string name = "La línea " + std::to_string(lineNumber + 1);
                if (!line.Description.empty()) name += " (" + line.Description + ")";
                rt::raise(rt::err::InvalidProcedureCall, name + " del CFDi tiene un descuento de " +
                                                             rt::numberToString(percent) +
                                                             " %: el descuento de una línea va de 0 a 100 %.");
            }
            row.emplace_back("DiscountPerc", rt::Variant(discount));
        }
        row.emplace_back("LineNumber", rt::Variant(++lineNumber));
        insertSatRow(db, "docDocumentItem", row);
    }

    if (doc.ImpuestosLocalesTrasladados > 0) {
        const rt::Variant exempt = rt::Variant(engine::toId(engine::getValue(
            db.DLookup("TaxTypeID", "engTaxType", "TaxTypeName='IVA N/A' or TaxTypeName='IVA Exento'"))));
        insertSatRow(db, "docDocumentItem",
                     {{"DocumentID", rt::Variant(DocumentID)},
                      {"ProductKey", rt::Variant::null()},
                      {"Unit", rt::Variant::null()},
                      {"Description", rt::Variant("Impuestos Locales")},
                      {"UnitPrice", rt::Variant(doc.ImpuestosLocalesTrasladados)},
                      {"Total", rt::Variant(doc.ImpuestosLocalesTrasladados)},
                      {"Quantity", rt::Variant(1.0)},
                      {"ApplyGlobalDiscount", storedBool(false)},
                      {"TaxPerc", rt::Variant(0.0)},
                      {"TaxTypeID", exempt},
                      {"IEPSPerc", rt::Variant(0.0)},
                      {"ExpenseTypeID", rt::Variant::null()},
                      {"LineNumber", rt::Variant(++lineNumber)}});
    }
    if (options.tip > kSmallestTipLine) {
        insertSatRow(db, "docDocumentItem",
                     {{"DocumentID", rt::Variant(DocumentID)},
                      {"Description", rt::Variant("Propina")},
                      {"UnitPrice", rt::Variant(options.tip)},
                      {"Total", rt::Variant(options.tip)},
                      {"Quantity", rt::Variant(1.0)},
                      {"TaxPerc", rt::Variant(0.0)},
                      {"TaxTypeID", rt::Variant(taxTypeNamed(eng, "TaxTypeName='IVA N/A'"))},
                      {"LineNumber", rt::Variant(++lineNumber)}});
    }
    // Receives only the DocumentID, so the concept, local-tax and tip rows must all be stored by
    // now.
    model::storeDocumentTotals(DocumentID);
    // Released only after the totals are stored, so that they fall under the same version change
    // as the lines.
    version.release();
}

}  // namespace registration
