/*
 * Stores a recipe as two documents, one listing its ingredients and one selling the billed
 * products, and can also invoice that sale and have the invoice stamped. Save checks first, then
 * writes headers, recipe rows, lines, totals, invoice and payments in one transaction, and stamps
 * only after the commit. Parents are saved before children, because each child row carries the new
 * id of its parent. Those ids land in the caller's records while the transaction is still open, so
 * the old values are kept and put back on failure. GetTotalToPay repeats the price and tax
 * arithmetic of Save, so the two must change together.
 */
#include "generation/pxqReceta.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "generation/CopySaleToInvoice.h"
#include "generation/InstallGeneration.h"
#include "generation/RecipeLotStock.h"
#include "generation/RecipeModules.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace generation {

namespace {

using rt::Variant;

// Goes on both headers, with a Rate of 1, and also into the amount in words, so the stored
// currency and the wording agree.
constexpr std::int32_t kRecetaNationalCurrency = 3;
constexpr std::int32_t kRecetaLanguage = 3;
constexpr std::int16_t kRecetaInvoiceType = engine::documentType::kInvoice;
constexpr const char* kRecetaTitle = "Receta";
constexpr const char* kRecetaStampTitle = "Timbrar CFDI";

// Keeps an absent text as Null in the database instead of as an empty string.
Variant recetaTextOrNull(const std::string& s) { return s.empty() ? Variant::null() : Variant(s); }

// The unit price at which the contract bills a product: its live line whose Alias is the billed
// text, else its first live line; 0 when the contract does not carry it.
double recetaContractPrice(engine::DataLayer& db, std::int32_t contractID, std::int32_t productID,
                           const std::string& description) {
    const Variant contract(contractID);
    const Variant product(productID);
    std::int32_t line = engine::toId(engine::getValue(db.DLookup(
        "DocumentItemID", "docDocumentItem", "DeletedOn Is Null AND DocumentID=? AND ProductID=? AND Alias=?",
        {contract, product, Variant(description)})));
    // Example: the contract carries a product as "A" at 10 and as "B" at 12. Billed as "B" it
    // costs 12; billed under a text the contract lacks, it takes the price of the line found here
    // by product alone.
    if (line == 0)
        line = engine::toId(
            engine::getValue(db.DLookup("DocumentItemID", "docDocumentItem",
                                        "DeletedOn Is Null AND DocumentID=? AND ProductID=?", {contract, product})));
    if (line == 0) return 0;
    return engine::toNumber(
        engine::getValue(db.DLookup("UnitPrice", "docDocumentItem", "DocumentItemID=?", {Variant(line)})));
}

// A column of the product's live catalogue row (Null when there is none).
Variant recetaProductColumn(engine::DataLayer& db, const char* column, std::int32_t productID) {
    // A deleted product reads the same as a missing one. Save relies on that when it asks for
    // ProductID to see whether a billed product still exists.
    return db.DLookup(column, "orgProduct", "DeletedOn Is Null AND ProductID=?", {Variant(productID)});
}

// The kind a document of the module is created with, from the module's parameters.
struct RecetaDocumentKind {
    std::int32_t ModuleID = 0;
    std::int16_t DocumentTypeID = 0;
    std::int16_t DocRecipientID = 0;
};

// Raises when the module is missing or deleted. Save calls it before its transaction opens, so the
// message that nothing was saved holds true.
RecetaDocumentKind recetaKindOf(engine::Engine& eng, std::int32_t moduleID) {
    if (engine::toId(engine::getValue(
            eng.db().DLookup("ModuleID", "engModule", "DeletedOn Is Null AND ModuleID=?", {Variant(moduleID)}))) == 0)
        rt::raise(rt::err::InvalidProcedureCall,
                  "No existe el módulo " + std::to_string(moduleID) + ". No se guardó la receta.");
    RecetaDocumentKind k;
    k.ModuleID = moduleID;
    k.DocumentTypeID = static_cast<std::int16_t>(
        engine::toId(engine::getValue(Variant(eng.GetModuleParameter(moduleID, "DocumentTypeID")))));
    k.DocRecipientID = static_cast<std::int16_t>(
        engine::toId(engine::getValue(Variant(eng.GetModuleParameter(moduleID, "DocRecipient")))));
    return k;
}

// The greater of two folios: as numbers when both read as numbers ("10" beats "9"), else as text.
std::string recetaGreaterFolio(const std::string& a, const std::string& b) {
    // The original text is returned, not the parsed number, so leading zeros survive: "007"
    // against "6" gives "007". On a tie the first folio is returned.
    double x = 0;
    double y = 0;
    if (rt::parseNumber(a, x) && rt::parseNumber(b, y)) return y > x ? b : a;
    return b > a ? b : a;
}

// Puts back the ids a failed save had written into the records.
class RecetaIdsKept {
public:
    // Stores the field's address and its present value, so call it before the field is changed and
    // only once per field: a second call after the change would make restore() put back the
    // changed value. The records must outlive this object.
    void keep(std::int32_t& id) { kept_.emplace_back(&id, id); }
    void restore() noexcept {
        for (auto& [field, value] : kept_) *field = value;
    }

private:
    std::vector<std::pair<std::int32_t*, std::int32_t>> kept_;
};

}  // namespace

const model::Columns<pxqReceta>& pxqReceta::columns() {
    using C = pxqReceta;
    // The numbers matter beyond this table: Save fills its INSERT with Value(2) to Value(5), which
    // stand for ContratoNo, RecetaNo, Paciente and Medico here. Renumbering means changing that
    // INSERT too.
    static const model::Columns<C> cols{
        {1, "RecetaID", &C::RecetaID},
        {2, "ContratoNo", &C::ContratoNo},
        {3, "RecetaNo", &C::RecetaNo},
        {4, "Paciente", &C::Paciente},
        {5, "Medico", &C::Medico},
        {6, "RecetaDocumentID", &C::RecetaDocumentID},
        {7, "InsumosDocumentID", &C::InsumosDocumentID},
    };
    return cols;
}

std::shared_ptr<generation::pxqRecetaProductos> pxqReceta::pxqRecetaProductos() {
    // Created on first use, so callers can loop over it without a null check even when the recipe
    // has no products. The class name needs its namespace here because this method's name hides
    // it.
    if (!productos_) productos_ = std::make_shared<generation::pxqRecetaProductos>();
    return productos_;
}

std::shared_ptr<finance::clsDocumentPayments> pxqReceta::DocumentPayments() {
    if (!payments_) payments_ = std::make_shared<finance::clsDocumentPayments>();
    return payments_;
}

// Adds quantity times contract price, and the tax on it, over the billed products. With 3 units at
// 10.5 and a TaxPerc of 16, the line is 31.5, the tax 5.04 and the result 36.54. Ingredients do
// not count towards it, and nothing is written.
double pxqReceta::GetTotalToPay() {
    engine::DataLayer& db = model::dataLayer();
    double amount = 0;
    double tax = 0;
    for (const auto& product : *pxqRecetaProductos())
        for (const auto& billed : *product->pxqRecetaProductoRecetas()) {
            const double line =
                billed->Cantidad * recetaContractPrice(db, ContractDocumentID, billed->ProductID, billed->Description);
            const double rate =
                engine::toNumber(engine::getValue(recetaProductColumn(db, "TaxPerc", billed->ProductID))) / 100;
            amount += line;
            tax += line * rate;
        }
    return engine::getValue(Variant(amount), 4) + engine::getValue(Variant(tax), 4);
}

void pxqReceta::Save() { Save(libraryInvoicingServices()); }

// Refusals come first, then one transaction, then stamping. A recipe can be stored only once, but
// after a failure RecetaID is back at its old value and the same object can be saved again.
void pxqReceta::Save(const GenerateCFDServices& services) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    if (RecetaID > 0)
        rt::raise(rt::err::InvalidProcedureCall,
                  "La receta " + RecetaNo + " ya está guardada; no se puede guardar de nuevo.");

    // Everything that can refuse the recipe is checked before anything is written.
    const RecipeModules modules = RecipeModules::current();
    const RecetaDocumentKind recipeKind = recetaKindOf(eng, modules.RecipeModuleID);
    // ClientIsPublic decides only which module the sale is filed under; the recipe document's
    // module is the same either way.
    const RecetaDocumentKind saleKind =
        recetaKindOf(eng, ClientIsPublic ? modules.PublicSaleModuleID : modules.SaleModuleID);
    for (const auto& product : *pxqRecetaProductos())
        for (const auto& billed : *product->pxqRecetaProductoRecetas())
            if (recetaProductColumn(db, "ProductID", billed->ProductID).isNull())
                rt::raise(rt::err::InvalidProcedureCall, "El producto facturado \"" + billed->Description + "\" (ID " +
                                                             std::to_string(billed->ProductID) +
                                                             ") no existe en el catálogo de productos. No se guardó "
                                                             "la receta.");

    // Declared outside the try block so that the catch can reach it.
    RecetaIdsKept kept;
    kept.keep(RecetaID);
    std::int32_t invoiceID = 0;
    try {
        engine::Transaction unit(db);
        // One depot for both headers and for the lots the ingredients are taken from; 0 when no
        // live depot is marked as the default for exits.
        const Variant depot(engine::toId(
            engine::getValue(db.DLookup("DepotID", "orgDepot", "DeletedOn Is Null AND DefaultDepotOut<>0"))));
        const Variant salesRep(
            engine::toId(engine::getValue(db.DLookup("ContactID", "engUser", "UserID=?", {Variant(eng.UserID())}))));
        const Variant now(rt::isoDateTime(rt::Now()));
        const Variant date = model::engineFormattedDate(FechaReceta);

        // Writes a header for either document with its totals at 0. Only the sale's are filled in
        // later, once its lines are known. The new key is read straight after the INSERT, before
        // another insert can replace it.
        auto insertDocument = [&](const RecetaDocumentKind& kind, const Variant& folio, const Variant& paymentRef) {
            db.ExecuteNonQuery(
                "INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DocumentTypeID, "
                "DocRecipientID, DepotID, FolioPrefix, Folio, PaymentRefCustomer, DateDocument, Title, CostCenterID, "
                "ProjectID, SalesRepContactID, LanguageID, CurrencyID, Rate, SubTotal, Total, TotalTax, "
                "TotalRetention, TotalCost, TotalLetter, MustBeSynchronized, CreatedOn, CreatedBy, Custom2, Custom3) "
                "VALUES (?, ?, ?, ?, ?, ?, Null, ?, ?, ?, ?, Null, ?, ?, ?, ?, 1, 0, 0, 0, 0, 0, Null, -1, ?, ?, ?, ?)",
                {Variant(eng.OwnedBusinessEntityID()), Variant(BusinessEntityID), Variant(kind.ModuleID),
                 Variant(kind.DocumentTypeID), Variant(kind.DocRecipientID), depot, folio, paymentRef, date,
                 Variant(kRecetaTitle), Variant(ProjectID), salesRep, Variant(kRecetaLanguage),
                 Variant(kRecetaNationalCurrency), now, Variant(eng.UserID()), recetaTextOrNull(Paciente),
                 recetaTextOrNull(Medico)});
            return static_cast<std::int32_t>(db.lastInsertId());
        };

        // The recipe's number is the folio of this document. The sale below has a folio of its own
        // and carries the number in PaymentRefCustomer instead.
        const std::int32_t recipeDocumentID = insertDocument(recipeKind, recetaTextOrNull(RecetaNo), Variant::null());
        // The two sale modules share one folio sequence.
        std::string folio;
        // Both modules are asked and the greater folio wins, whichever module the sale uses: 120
        // from the public module and 118 from the other give 120. Without a folio service the
        // sale's folio stays Null.
        if (services.nextFolio) {
            const std::string publicFolio = services.nextFolio(modules.PublicSaleModuleID, "", 0, 0);
            folio = recetaGreaterFolio(publicFolio, services.nextFolio(modules.SaleModuleID, "", 0, 0));
        }
        const std::int32_t saleID = insertDocument(saleKind, recetaTextOrNull(folio), recetaTextOrNull(RecetaNo));
        // Each document's version moves once for what this unit writes of it.
        model::DocumentVersionHold recipeVersion(db, recipeDocumentID);
        model::DocumentVersionHold saleVersion(db, saleID);

        // Comes after both headers, because the row holds their keys.
        db.ExecuteNonQuery(
            "INSERT INTO pxqReceta (ContratoNo, RecetaNo, Paciente, Medico, RecetaDocumentID, VentaDocumentID) VALUES "
            "(?, ?, ?, ?, ?, ?)",
            {Value(2), Value(3), Value(4), Value(5), Variant(recipeDocumentID), Variant(saleID)});
        RecetaID = static_cast<std::int32_t>(db.lastInsertId());

        double amount = 0;
        double tax = 0;
        // Each document has its own counter, declared outside the product loop, so line numbers
        // run on from one product to the next and do not repeat within a document.
        std::int32_t recipeLine = 0;
        std::int32_t saleLine = 0;
        for (const auto& product : *pxqRecetaProductos()) {
            // The ids are kept before they are overwritten. Save then gives the product the
            // RecetaProductoID that its ingredients and billed products need below.
            kept.keep(product->RecetaProductoID);
            kept.keep(product->RecetaID);
            product->RecetaID = RecetaID;
            product->Save();

            for (const auto& ingredient : *product->pxqRecetaProductoInsumos()) {
                kept.keep(ingredient->RecetaProductoInsumoID);
                kept.keep(ingredient->RecetaProductoID);
                ingredient->RecetaProductoID = product->RecetaProductoID;
                ingredient->Save();
                // The lot step after this insert takes the line's key from lastInsertId, so no
                // other insert may come between the two.
                db.ExecuteNonQuery(
                    "INSERT INTO docDocumentItem (DocumentID, LineNumber, Quantity, Unit, ProductID, Description, Lot, "
                    "ExpirationDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {Variant(recipeDocumentID), Variant(++recipeLine), Variant(ingredient->Cantidad),
                     recetaTextOrNull(ingredient->Unidad), Variant(ingredient->ProductID),
                     recetaProductColumn(db, "ProductName", ingredient->ProductID), recetaTextOrNull(ingredient->Lote),
                     model::engineFormattedDate(ingredient->Caducidad)});
                // The lot gives what the line takes, so that it offers only what remains.
                TakeRecipeIngredientFromLot(db, recipeDocumentID, static_cast<std::int32_t>(db.lastInsertId()),
                                            engine::toId(depot), ingredient->ProductID, ingredient->Cantidad,
                                            ingredient->Unidad, ingredient->Lote,
                                            model::engineFormattedDate(ingredient->Caducidad));
            }

            for (const auto& billed : *product->pxqRecetaProductoRecetas()) {
                kept.keep(billed->RecetaProductoRecetaID);
                kept.keep(billed->RecetaProductoID);
                billed->RecetaProductoID = product->RecetaProductoID;
                billed->Save();
                // The price is looked up again from the contract, not taken from the billed
                // record. A product the contract does not carry gets a line at price 0.
                const double price =
                    recetaContractPrice(db, ContractDocumentID, billed->ProductID, billed->Description);
                const double total = billed->Cantidad * price;
                // The catalogue holds a whole percentage and the line stores a fraction: 16
                // becomes 0.16, and a line total of 31.5 adds 5.04 to the tax.
                const double taxPerc =
                    engine::toNumber(engine::getValue(recetaProductColumn(db, "TaxPerc", billed->ProductID))) / 100;
                db.ExecuteNonQuery(
                    "INSERT INTO docDocumentItem (DocumentID, LineNumber, Quantity, Unit, ProductID, UnitPrice, Total, "
                    "Description, TaxTypeID, TaxPerc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {Variant(saleID), Variant(++saleLine), Variant(billed->Cantidad), recetaTextOrNull(billed->Unidad),
                     Variant(billed->ProductID), Variant(price), Variant(total), recetaTextOrNull(billed->Description),
                     recetaProductColumn(db, "TaxTypeID", billed->ProductID), Variant(taxPerc)});
                amount += total;
                tax += taxPerc * total;
            }
        }

        // Subtotal and tax are each passed through getValue on their own and then added, as
        // GetTotalToPay does. Total is built from the two stored figures, so the three agree on
        // the header.
        const double subTotal = engine::getValue(Variant(amount), 4);
        const double totalTax = engine::getValue(Variant(tax), 4);
        const double total = subTotal + totalTax;
        db.ExecuteNonQuery("UPDATE docDocument SET SubTotal=?, TotalTax=?, Total=?, TotalLetter=? WHERE DocumentID=?",
                           {Variant(subTotal), Variant(totalTax), Variant(total),
                            Variant(eng.GetTotalLetter(total, kRecetaNationalCurrency)), Variant(saleID)});

        // The ingredients leave stock with the recipe document; the sale posts none here.
        eng.AffectStock(recipeDocumentID);
        recipeVersion.release();

        // The invoice first, then the payments, which belong to the sale.
        if (CreateInvoice) invoiceID = CopySaleToInvoice(saleID, false, false, services);

        auto payments = DocumentPayments();
        // A module already set on the payments is respected; the recipe's payment module only
        // fills the gap.
        if (payments->FinancialOperationModuleID <= 0) payments->FinancialOperationModuleID = modules.PaymentModuleID;
        // The sale did not exist when the payments were entered, so they are tied to it here,
        // before SaveFinancialTransactions writes them.
        for (const auto& payment : *payments) {
            kept.keep(payment->DocumentID);
            payment->DocumentID = saleID;
        }
        payments->SaveFinancialTransactions();
        // The sale and its invoice owe what their own live payments leave, as the paid-status
        // rebuild gives it.
        eng.UpdateDocumentPaidInfo(saleID);
        if (invoiceID > 0) eng.UpdateDocumentPaidInfo(invoiceID);
        // Held until now because the payments and the paid status still concern the sale, and
        // released before the commit so that the version change belongs to the same unit.
        saleVersion.release();
        unit.commit();
    } catch (...) {
        // Brings the records back in line with a database that kept nothing of this save.
        // Otherwise RecetaID would stay above 0 and the next attempt would be refused as already
        // saved.
        kept.restore();
        throw;
    }

    // Stamped after the commit: the stamping tells its own outcome, and its failure leaves the
    // recipe stored.
    if (invoiceID > 0 && services.stamp) {
        // The error is shown and not passed on, because the recipe is already committed and the
        // caller must not take it for a failed save.
        try {
            services.stamp(kRecetaInvoiceType, std::to_string(invoiceID), false);
        } catch (const std::exception& e) {
            ui::showInfo(rt::describe(e), kRecetaStampTitle);
        }
    }
}

void pxqReceta::Load() {
    // Without an id there is nothing to look up, and the object is left as it is.
    if (RecetaID <= 0) return;
    model::loadRecord(*this, kTable, kKeyColumn, RecetaID);
}

// Works from the key alone, so the recipe need not be loaded first.
void pxqReceta::Delete() { model::deleteRecord(kTable, kKeyColumn, RecetaID); }

}  // namespace generation
