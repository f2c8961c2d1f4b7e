/*
 * Records collections whose payer is not known yet. NotIdentifiedPayment finds the placeholder
 * customer once, then keeps asking for passes; each confirmed one with a positive amount goes to
 * recordUnidentified, which writes a single row and commits it. The dialog arrives as a callback,
 * so this code depends only on the returned UnidentifiedPass. An exception ends the loop as well
 * as the pass.
 */
#include "finance/NotIdentifiedPayment.h"

#include <exception>

#include "finance/MassivePaymentRules.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"

namespace finance {

namespace {

// The lookups and the insert share one transaction per call, which is what keeps passes
// independent of each other.
void recordUnidentified(engine::Engine& eng, std::int32_t customer, const UnidentifiedPass& pass, double amount) {
    engine::DataLayer& db = eng.db();
    engine::Transaction unit(db);
    const rt::Variant module = rt::Variant(
        engine::toId(eng.Dlookupvalue("ModuleID", "vwQTVDocumentMainParameters",
                                      "DocumentTypeID=" + engine::idText(engine::documentType::kCollection))));
    const rt::Variant currency =
        db.DLookup("CurrencyID", "orgFinancialEntity", "FinancialEntityID=?", {rt::Variant(pass.FinancialEntityID)});
    // Rate is the literal 1, so the same amount fills Amount, FinancialEntityAmount and
    // AmountRate. The document type is written here as 31, while the module above is looked up by
    // kCollection; the two must agree. The date loses its time of day through the integer cast
    // (45000.75 is stored as 45000), and an empty reference or comment becomes Null.
    db.ExecuteNonQuery(
        "INSERT INTO docFinancialOperation (DateOperation, DateAffectation, ModuleID, DocumentTypeID, DocRecipientID, "
        "OwnedBusinessEntityID, BusinessEntityID, ContactID, FinancialEntityID, Amount, CurrencyID, "
        "FinancialEntityAmount, Rate, AmountRate, PaymentMethodID, Reference, Comments, DebitCreditCoef, Description, "
        "CreatedOn, CreatedBy) VALUES (?, Null, ?, 31, 1, ?, ?, 0, ?, ?, ?, ?, 1, ?, ?, ?, ?, 1, 'Cobro sin "
        "identificar', ?, ?)",
        {rt::Variant(rt::isoDateTime(static_cast<double>(static_cast<long long>(pass.DateOperation)))), module,
         rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(customer), rt::Variant(pass.FinancialEntityID),
         rt::Variant(amount), currency, rt::Variant(amount), rt::Variant(amount), rt::Variant(pass.PaymentMethodID),
         pass.Reference.empty() ? rt::Variant::null() : rt::Variant(pass.Reference),
         pass.Comments.empty() ? rt::Variant::null() : rt::Variant(pass.Comments),
         rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(eng.UserID())});
    unit.commit();
}

}  // namespace

// A lookup without a match ends as 0 after the conversions, the value the tool tests before
// showing the dialog.
std::int32_t placeholderCustomer() {
    return engine::toId(engine::getValue(model::currentEngine().db().DLookup(
        "BusinessEntityID", "orgBusinessEntity", "CategoryTypeID=4 AND DeletedOn is Null")));
}

void NotIdentifiedPayment(const UnidentifiedPassAsker& askPass) {
    try {
        const std::int32_t customer = placeholderCustomer();
        if (customer == 0) {
            ui::showInfo("Debe de existir una empresa de tipo 'Cliente por identificar' en el módulo de empresas",
                         kUnidentifiedTitle);
            return;
        }
        engine::Engine& eng = model::currentEngine();
        for (bool unload = false; !unload;) {
            const UnidentifiedPass pass = askPass();
            if (!pass.Cancelled) {
                const double amount = MassivePaymentRules::amountOf(pass.Amount);
                // An amount of 0, a negative one or unreadable text records nothing, yet the pass
                // still marks the list for refresh.
                if (amount > 0) recordUnidentified(eng, customer, pass, amount);
                document::moduleState().MustRefreshList = -1;
            }
            // Read after cancelled passes too: a cancel that keeps the form loaded asks again,
            // while a default-made pass ends the loop.
            unload = pass.UnloadForm;
        }
    } catch (const std::exception& e) {
        model::showFailure(kUnidentifiedTitle, e);
    }
}

}  // namespace finance
