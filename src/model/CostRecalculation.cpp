/*
 * Writes cost prices in two independent ways and reports on one of them. The first spreads an
 * import's expense total over its reception lines by value, then copies the new costs to derived
 * lines with a single UPDATE. The second asks the engine for the cost of each product on a
 * document and stores it in orgProduct. The rows of docRecalcCostPriceTMP, kept per user, link the
 * second one's halves: the recalculation empties them at its start, and the report counts them and
 * picks the vouchers to rebuild from them, so it has to run afterwards.
 */
#include "model/CostRecalculation.h"

#include <cmath>
#include <string>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace model {

namespace {

// The documents of an import and their lines, with each line's net amount in national currency.
constexpr const char* kImportFrom =
    " FROM (docDocument INNER JOIN docDocumentItem ON docDocument.DocumentID = docDocumentItem.DocumentID) INNER JOIN "
    "docDocumentExtra ON docDocument.DocumentID = docDocumentExtra.DocumentID WHERE docDocumentExtra.ProductImportID=?";

// Live expense documents of the import that are not cancelled.
const std::string kExpensesSql =
    std::string(
        "SELECT Sum([docDocument].[Rate]*([docDocumentItem].[Total]*(1-[docDocument].[DiscountGlobalPerc])*(1-["
        "docDocumentItem].[DiscountPerc]))) AS UnitPriceWithAllDiscountsMN") +
    kImportFrom +
    " AND docDocument.DeletedOn Is Null AND docDocument.CancelledOn Is Null AND docDocument.DocumentTypeID<>" +
    engine::idText(engine::documentType::kDelivery) +
    " AND "
    "docDocumentItem.DeletedOn is Null";

// The amount is that of the whole line, not of one unit: a rate of 20, a total of 100 and
// discounts of 0.1 and 0.05 give 20 x 100 x 0.9 x 0.95 = 1710. CostPrice is selected as well
// because the shares are written back through this same recordset.
const std::string kReceptionLinesSql =
    std::string(
        "SELECT docDocumentItem.DocumentItemID,  [docDocument].[Rate]*([docDocumentItem].[Total]*(1-[docDocument]."
        "[DiscountGlobalPerc])*(1-[docDocumentItem].[DiscountPerc])) as ItemTotalWithAllDiscountsMN, "
        "docDocumentItem.CostPrice") +
    kImportFrom + " AND docDocument.DocumentTypeID=" + engine::idText(engine::documentType::kDelivery) +
    " AND docDocument.DocRecipientID=" + engine::idText(engine::docRecipient::kSupplier) +
    " AND docDocumentItem.DeletedOn Is Null AND "
    "docDocument.DeletedOn Is Null AND docDocument.CancelledOn Is Null";

// Every line of a document made from one of the import's supplier receptions takes the cost of the
// reception line with the same product.
const std::string kCopyCostsSql =
    "UPDATE ((docDocument INNER JOIN docDocumentItem ON docDocument.DocumentID = docDocumentItem.DocumentID) INNER "
    "JOIN "
    "(docDocument AS docDocument_1 INNER JOIN docDocumentItem AS docDocumentItem_1 ON docDocument_1.DocumentID = "
    "docDocumentItem_1.DocumentID) ON (docDocument_1.SourceDocumentID = docDocument.DocumentID) AND "
    "(docDocumentItem.ProductID = docDocumentItem_1.ProductID)) INNER JOIN docDocumentExtra ON docDocument.DocumentID "
    "= "
    "docDocumentExtra.DocumentID SET docDocumentItem_1.CostPrice = [docDocumentItem].[CostPrice] WHERE "
    "docDocument.DocumentTypeID=" +
    engine::idText(engine::documentType::kDelivery) +
    " AND docDocument.DocRecipientID=" + engine::idText(engine::docRecipient::kSupplier) +
    " AND docDocumentExtra.ProductImportID=?";

double number(const rt::Variant& v) { return engine::toNumber(engine::getValue(v)); }

constexpr const char* kCostsTitle = "Costos";

// Steps that write costs, in one transaction. Returns false when the document is not recalculated.
bool recalculateCosts(engine::Engine& eng, std::int32_t documentID) {
    engine::DataLayer& db = eng.db();
    const rt::Variant id(documentID);
    const rt::Variant user(eng.UserID());
    engine::Transaction tx(db);
    // The setting's row is created on first use with '1', so recalculation is on until the value
    // is changed to "0".
    if (db.ExecuteScalar("SELECT [Key] FROM engParameter WHERE [Key]='RecalcularCostos'").isNull())
        db.ExecuteNonQuery("INSERT INTO engParameter ([Key], [Value]) VALUES ('RecalcularCostos', '1')");
    bool run = eng.GetDefaultValue("RecalcularCostos") != "0";
    if (run) {
        RecordsetGuard doc =
            openQuery("SELECT DocumentTypeID, DocRecipientID, ModuleID FROM docDocument WHERE DocumentID=?", {id});
        // A document id without a row stops the recalculation too; eof is tested first so that
        // ModuleID is not read from an empty recordset.
        run = !doc->eof() &&
              number(rt::Variant(eng.GetModuleParameter(engine::toId(doc->value("ModuleID")), "CostAffectation"))) > 0;
    }
    if (run) {
        // The report counts this user's rows, so those left by an earlier recalculation must go
        // before new costs are worked out.
        db.ExecuteNonQuery("DELETE FROM docRecalcCostPriceTMP WHERE UserID=?", {user});
        // One pass per line: a product on several lines is recalculated each time.
        std::vector<std::int32_t> products;
        {
            // The ids are copied out and the recordset is released by this block before any cost
            // is computed or written.
            RecordsetGuard lines = openQuery(
                "SELECT ProductID FROM docDocumentItem WHERE ProductID>0 AND DeletedOn is Null AND DocumentID=?", {id});
            for (; !lines->eof(); lines->MoveNext()) products.push_back(engine::toId(lines->value(0)));
        }
        for (const std::int32_t productID : products) {
            if (productID <= 0) continue;
            RecordsetGuard product{db, db.GetRecordset("SELECT ProductID, UseSerialNumber, UseLot, CostPrice FROM "
                                                       "orgProduct WHERE ProductID=?",
                                                       engine::Access::Updatable, {rt::Variant(productID)})};
            if (product->eof()) continue;
            const double cost = eng.GetCostPrice(productID);
            // The engine gives the cost to 6 decimals: an equal cost is not written again.
            if (std::fabs(cost - number(product->value("CostPrice"))) < 1e-7) continue;
            product->setValue("CostPrice", rt::Variant(cost));
            product->Update();
        }
    }
    // This commit is also reached when nothing is recalculated, which keeps the setting's row if
    // it was just inserted.
    tx.commit();
    return run;
}

// Rebuilds the vouchers of the documents whose costs changed; returns how many were made.
std::int32_t rebuildVouchers(engine::Engine& eng) {
    engine::DataLayer& db = eng.db();
    // One transaction covers all the documents: a failure on one undoes the vouchers already
    // rebuilt for those before it.
    engine::Transaction tx(db);
    std::vector<std::int32_t> documents;
    {
        // Distinct makes a document with several affected rows be rebuilt once. The list is
        // complete before the accounting object is called.
        RecordsetGuard rs =
            openQuery("SELECT Distinct DocumentID FROM docRecalcCostPriceTMP WHERE Poliza <>0 AND UserID=?",
                      {rt::Variant(eng.UserID())});
        for (; !rs->eof(); rs->MoveNext()) documents.push_back(engine::toId(rs->value(0)));
    }
    std::int32_t total = 0;
    // The accounting object is created just when there is work for it, and it is given the engine
    // before its first call.
    if (!documents.empty()) {
        rt::Variant accounting(rt::CreateObject("Accounting.clsMain"));
        rt::setProperty(accounting, "BaltrumLib", rt::Variant(rt::ObjectRef(eng.shared_from_this())));
        for (const std::int32_t documentID : documents)
            total += rt::CLng(rt::callMethod(accounting, "CrearPolizasDocumento", {rt::Variant(documentID)}));
    }
    tx.commit();
    return total;
}

}  // namespace

// Expenses are the import's documents of any type but delivery; the lines that receive them are
// those of its supplier deliveries. With expenses of 1000 and two lines worth 3000 and 1000, the
// lines get 750 and 250.
void RecalcularReparticionGastosPedimento(std::int32_t ProductImportID) {
    if (ProductImportID == 0) return;
    try {
        engine::DataLayer& db = dataLayer();
        const rt::Variant id(ProductImportID);
        engine::Transaction tx(db);
        const double expenses = number(db.ExecuteScalar(kExpensesSql, {id}));
        RecordsetGuard lines{db, db.GetRecordset(kReceptionLinesSql, engine::Access::Updatable, {id})};
        if (!lines->eof()) {
            // The column positions are looked up once, since two passes over the lines use them.
            const int amountField = lines->fieldIndex("ItemTotalWithAllDiscountsMN");
            const int costField = lines->fieldIndex("CostPrice");
            double receptions = 0;
            // A first pass is needed for the sum because each share divides by it; MoveFirst then
            // rewinds the same recordset for the writes.
            for (; !lines->eof(); lines->MoveNext()) receptions += number(lines->value(amountField));
            // Each line takes its whole share of the expenses (not divided by its quantity).
            for (lines->MoveFirst(); !lines->eof(); lines->MoveNext()) {
                // The product is 0 when either the expenses or the receptions are 0. This keeps
                // the division away from a zero divisor, and the line's cost is then written as 0.
                const double share =
                    expenses * receptions == 0 ? 0 : expenses * number(lines->value(amountField)) / receptions;
                lines->setValue(costField, rt::Variant(share));
                lines->Update();
            }
        }
        // This has to follow the loop, because it copies the CostPrice values just written there.
        // It runs inside the same transaction, so the lines and their copies change together.
        db.ExecuteNonQuery(kCopyCostsSql, {id});
        tx.commit();
    } catch (const std::exception& e) {
        rt::raiseAs(e, "RecalcularReparticionGastosPedimento");
    }
}

bool RecalculateDocumentCosts(std::int32_t DocumentID) {
    try {
        return recalculateCosts(currentEngine(), DocumentID);
    } catch (const std::exception& e) {
        // Both halves raise under this one name, so a caller sees the same source whether the cost
        // writes or the report failed.
        rt::raiseAs(e, "RecalcularCostos");
    }
}

void ReportRecalculatedCosts() {
    try {
        engine::Engine& eng = currentEngine();
        engine::DataLayer& db = eng.db();
        const rt::Variant user(eng.UserID());
        const std::int32_t changed =
            rt::CLng(db.ExecuteScalar("SELECT Count(*) FROM docRecalcCostPriceTMP WHERE UserID=?", {user}));
        // These rows are a subset of the ones counted above: they choose between a plain notice
        // and the question about vouchers.
        const std::int32_t withVouchers = rt::CLng(
            db.ExecuteScalar("SELECT Count(*) FROM docRecalcCostPriceTMP WHERE UserID=? AND Poliza<>0", {user}));
        if (changed == 0) return;
        if (withVouchers == 0) {
            ui::showInfo("Algunos costos fueron recalculados sin implicación en la contabilidad", kCostsTitle);
            return;
        }
        // With this setting at 0 the user is told about the costs but is not offered the rebuild.
        if (number(rt::Variant(eng.GetDefaultValue("AccountingRecalcCosts"))) == 0) {
            ui::showInfo("Algunos costos fueron recalculados", kCostsTitle);
            return;
        }
        if (!ui::askYesNo("Algunos costos fueron recalculados e implican un cambio en pólizas.\n¿Desea realizar los "
                          "cambios ahora?",
                          kCostsTitle))
            return;
        const std::int32_t total = rebuildVouchers(eng);
        // A rebuild that makes no voucher ends without a message.
        if (total == 1)
            ui::showInfo("1 póliza recalculada", "Pólizas");
        else if (total >= 2)
            ui::showInfo(std::to_string(total) + " pólizas recalculadas", "Pólizas");
    } catch (const std::exception& e) {
        rt::raiseAs(e, "RecalcularCostos");
    }
}

void RecalcularCostos(std::int32_t DocumentID) {
    // On false the report is skipped. The user's rows were not emptied in that case, so reporting
    // would announce the changes of an earlier recalculation.
    if (RecalculateDocumentCosts(DocumentID)) ReportRecalculatedCosts();
}

}  // namespace model
