/*
 * Reads one customer or supplier row joined with its business entity and hands the values to the
 * document header through the target's callbacks. Language, currency and payment term are selected
 * just when their id is above 0, and the total is recalculated once currency and discount are in
 * place. With a credit coefficient other than 0, the party's open balance is then compared with
 * its limit. The payment term can also be read on its own, from the role table without the join.
 */
#include "editor/PartyDefaults.h"

#include "model/DocumentKinds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace editor {

namespace {

std::int32_t defaultIdOf(const rt::Variant& v) { return engine::toId(engine::getValue(v)); }

}  // namespace

void loadBusinessEntityDefaults(engine::Engine& eng, const PartyDefaultIds& ids, std::int16_t creditLimitCoef,
                                const PartyDefaultsTarget& target) {
    const bool customer = ids.DocRecipient == model::Recipient::Customer;
    if (!customer && ids.DocRecipient != model::Recipient::Supplier) return;
    engine::DataLayer& db = eng.db();
    const engine::RecordsetRef rs = db.GetRecordset(
        customer
            ? "SELECT orgCustomer.*, orgBusinessEntity.LanguageID FROM orgBusinessEntity INNER JOIN orgCustomer ON "
              "orgBusinessEntity.BusinessEntityID = orgCustomer.BusinessEntityID WHERE orgCustomer.CustomerID=?"
            : "SELECT orgSupplier.*, orgBusinessEntity.LanguageID FROM orgBusinessEntity INNER JOIN orgSupplier ON "
              "orgBusinessEntity.BusinessEntityID = orgSupplier.BusinessEntityID WHERE orgSupplier.SupplierID=?",
        {rt::Variant(customer ? ids.CustomerID : ids.SupplierID)});
    // The callbacks run while the recordset is open, so an exception from one of them, as well as
    // from a read, must pass through the handler that disposes it before going on to the caller.
    try {
        engine::requireOpen(db, rs);
        if (!rs->eof()) {
            const std::int32_t language = defaultIdOf(rs->value("LanguageID"));
            const std::int32_t currency = defaultIdOf(rs->value("CurrencyID"));
            const std::int32_t term = defaultIdOf(rs->value("PaymentTermID"));
            const double limit = engine::toNumber(engine::getValue(rs->value("CreditLimit")));
            target.setCurrency(currency);
            // Suppliers have no sales rep here. Unlike the combos below, this one is set even when
            // the id is 0.
            if (customer) target.select("cboSalesRep", defaultIdOf(rs->value("SalesRepContactID")));
            // The column holds a percentage and the target takes a fraction: 15 becomes 0.15.
            target.setDiscount(engine::toNumber(engine::getValue(rs->value("Discount"))) / 100.0);
            if (language > 0) target.select("cboLanguage", language);
            // The currency is read back from the target, so the combo follows what the window
            // holds after setCurrency.
            if (target.currency() > 0) target.select("cboCurrency", target.currency());
            if (term > 0) target.select("cboPaymentTerms", term);
            target.updateTotal();
            target.setCreditLimitCoef(creditLimitCoef);
            if (creditLimitCoef != 0)
                if (const auto warning = creditLimitWarning(eng, limit, ids.BusinessEntityID)) target.inform(*warning);
        }
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

std::optional<std::string> creditLimitWarning(engine::Engine& eng, double creditLimit, std::int32_t businessEntityID) {
    // Returning here also spares the balance query for parties without a limit.
    if (creditLimit == 0) return std::nullopt;
    const double balance = engine::toNumber(engine::getValue(eng.db().ExecuteScalar(
        "SELECT SUM(Balance) FROM vwQTVCustomerBalance WHERE BusinessEntityID=?", {rt::Variant(businessEntityID)})));
    // Money compared in cents: a balance equal to the limit is within it.
    if (engine::roundValue(balance - creditLimit, 2) <= 0) return std::nullopt;
    // Reached when the excess rounds to a cent or more: with a limit of 1000, a balance of
    // 1000.004 gives no warning and 1000.01 does.
    const std::int32_t installationCurrency = defaultIdOf(rt::Variant(eng.GetDefaultValue("CurrencyID")));
    return "Límite de crédito rebazado por: " + eng.FormatCurrency(balance - creditLimit, installationCurrency);
}

std::int32_t defaultPaymentTerm(engine::Engine& eng, const PartyDefaultIds& ids) {
    rt::Variant term;
    if (ids.DocRecipient == model::Recipient::Customer)
        term = eng.DLookup("PaymentTermID", "OrgCustomer", "CustomerID=?", {rt::Variant(ids.CustomerID)});
    else if (ids.DocRecipient == model::Recipient::Supplier)
        term = eng.DLookup("PaymentTermID", "OrgSupplier", "SupplierID=?", {rt::Variant(ids.SupplierID)});
    return defaultIdOf(term);
}

}  // namespace editor
