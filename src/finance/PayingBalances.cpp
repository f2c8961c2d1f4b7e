/*
 * Guards money being applied from a financial operation or from a document, and raises an error
 * with a Spanish message when a rule is broken. The checks return quietly when the change is
 * allowed, so a caller runs them before it writes and lets the exception stop the save. They keep
 * no state of their own: balances and stamp status are read from the database on each call.
 * Amounts are compared to the cent, and the naming helpers supply the wording of the refusals.
 */
#include "finance/PayingBalances.h"

#include <cmath>

#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"
#include "runtime/SameAmount.h"
#include "runtime/Text.h"

namespace finance {

namespace {

constexpr const char* kPayingSource = "Documento";

[[noreturn]] void refusePaying(const std::string& text) { rt::raise(rt::err::ApplicationDefined, text, kPayingSource); }

// Above by a cent or more: amounts are compared to the cent.
bool aboveByACent(double a, double b) { return a - b >= 0.005; }

}  // namespace

// An id of zero or less stands for no operation and answers false without a query. One stamped row
// is enough for true.
bool PayingBalances::operationStamped(std::int32_t financialOperationID) {
    if (financialOperationID <= 0) return false;
    return engine::toId(model::dataLayer().ExecuteScalar(
               "SELECT COUNT(*) FROM docDocumentCFD WHERE CFDStatusID=" + engine::idText(engine::cfdStatus::kStamped) +
                   " AND FinancialOperationID=?",
               {rt::Variant(financialOperationID)})) > 0;
}

std::string PayingBalances::operationName(std::int32_t financialOperationID) {
    const std::string description = engine::textOf(model::dataLayer().DLookup(
        "Description", "docFinancialOperation", "FinancialOperationID=?", {rt::Variant(financialOperationID)}));
    std::string name = "movimiento " + std::to_string(financialOperationID);
    if (!rt::Trim(description).empty()) name += " (" + rt::Trim(description) + ")";
    return name;
}

// Prefix and folio are trimmed apart, joined with a blank and trimmed again, so either may be
// missing: an empty prefix with folio 11 gives "11". When both are blank, or the document is not
// found, the id is used instead.
std::string PayingBalances::documentName(std::int32_t documentID) {
    engine::DataLayer& db = model::dataLayer();
    auto rs =
        db.GetRecordset("SELECT FolioPrefix, Folio FROM docDocument WHERE DocumentID=?", {rt::Variant(documentID)});
    std::string name;
    if (!rs->eof())
        name = rt::Trim(rt::Trim(engine::textOf(rs->value(0))) + " " + rt::Trim(engine::textOf(rs->value(1))));
    db.Dispose(rs);
    return name.empty() ? "el documento " + std::to_string(documentID) : name;
}

void PayingBalances::checkOperation(std::int32_t financialOperationID, std::int32_t linkID, double requested,
                                    double previous) {
    requested = std::fabs(requested);
    // Both sides are compared by size, so the sign of a link does not matter. Going from 100 to 80
    // returns here before any query.
    if (!aboveByACent(requested, std::fabs(previous))) return;
    engine::DataLayer& db = model::dataLayer();
    // The link being saved is left out of the sum by its id. Otherwise its old amount would count
    // against its new one, and raising a link from 100 to 120 would seem to need 220.
    auto rs = db.GetRecordset(
        "SELECT Amount, CurrencyID, (SELECT SUM(ABS(AmountPaidCurrency)) FROM docDocumentPayment AS p "
        "WHERE p.FinancialOperationID = docFinancialOperation.FinancialOperationID AND p.DeletedOn Is Null "
        "AND p.DocumentPaymentID <> ?) FROM docFinancialOperation WHERE FinancialOperationID=?",
        {rt::Variant(linkID), rt::Variant(financialOperationID)});
    engine::requireOpen(db, rs);
    // An operation that is not found is let through, not refused.
    if (rs->eof()) {
        db.Dispose(rs);
        return;
    }
    const double amount = engine::toNumber(rs->value(0));
    const std::int32_t currency = engine::toId(rs->value(1));
    const double elsewhere = engine::toNumber(rs->value(2));
    db.Dispose(rs);
    engine::Engine& eng = model::currentEngine();
    // Links count in the operation's currency only for an operation in the base currency (a
    // foreign one's links hold the amount in pesos).
    if (currency != 0 && currency != eng.CurrencyID()) return;
    // With an amount of 1000 and 700 applied by other links, 300 is held: a request for 300.00
    // passes and one for 300.01 is refused.
    const double held = engine::roundValue(amount - elsewhere, 2);
    if (!aboveByACent(requested, held)) return;
    // A negative balance is shown as 0 in the message, though the comparison above used the real
    // figure.
    refusePaying("El " + operationName(financialOperationID) + " solo tiene " +
                 eng.FormatCurrency(held < 0 ? 0 : held, currency) + " disponibles; no se le pueden aplicar " +
                 eng.FormatCurrency(requested, currency) + ".");
}

void PayingBalances::checkDocument(std::int32_t documentID, double requested, double increase) {
    // An application that stays the same or shrinks cannot overpay the document, so it returns
    // before the query.
    if (!aboveByACent(increase, 0)) return;
    engine::DataLayer& db = model::dataLayer();
    auto rs = db.GetRecordset("SELECT Total, TotalPaid, CurrencyID FROM docDocument WHERE DocumentID=?",
                              {rt::Variant(documentID)});
    engine::requireOpen(db, rs);
    if (rs->eof()) {
        db.Dispose(rs);
        return;
    }
    const double total = engine::toNumber(rs->value(0));
    const double paid = engine::toNumber(rs->value(1));
    const std::int32_t currency = engine::toId(rs->value(2));
    db.Dispose(rs);
    // The stored paid amount already includes what this application held before, so only the
    // increase is added. With a total of 500 and 450 paid, an increase of 50 passes and one of 60
    // is refused.
    if (!aboveByACent(paid + increase, total)) return;
    // What this application may take: what the document still holds plus what the application
    // held before this save.
    const double held = engine::roundValue(total - paid + (std::fabs(requested) - increase), 2);
    engine::Engine& eng = model::currentEngine();
    refusePaying("El documento " + documentName(documentID) + " solo tiene " +
                 eng.FormatCurrency(held < 0 ? 0 : held, currency) + " disponibles; no se le pueden aplicar " +
                 eng.FormatCurrency(std::fabs(requested), currency) + ".");
}

void PayingBalances::checkStampedLink(std::int32_t financialOperationID, bool linked, double stored, double amount) {
    // An existing link is compared with its stored amount, a new one with zero, so a new link of 0
    // passes. This test comes first because it spares the stamp query when nothing changes.
    if (linked ? rt::sameCents(stored, amount) : rt::sameCents(amount, 0)) return;
    if (!operationStamped(financialOperationID)) return;
    refusePaying("El pago del " + operationName(financialOperationID) +
                 " está timbrado: su aplicación no puede modificarse ni suprimirse.");
}

void PayingBalances::checkStampedOperation(std::int32_t financialOperationID, double amount, bool removing) {
    if (!operationStamped(financialOperationID)) return;
    // Removal is refused whatever the amount is, so it is decided before the stored amount is
    // read.
    if (removing) refusePaying("Este movimiento está timbrado y no puede ser suprimido");
    const rt::Variant stored = model::dataLayer().DLookup("Amount", "docFinancialOperation", "FinancialOperationID=?",
                                                          {rt::Variant(financialOperationID)});
    if (rt::sameCents(engine::toNumber(stored), amount)) return;
    refusePaying("El pago del " + operationName(financialOperationID) +
                 " está timbrado: su aplicación no puede modificarse ni suprimirse.");
}

}  // namespace finance
