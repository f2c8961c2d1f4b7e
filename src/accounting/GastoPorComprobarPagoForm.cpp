/*
 * Carries the payment dialog from selection to stored entries without touching any control. load
 * reads the selected register rows and derives the texts and switches to show, keeping their sum
 * in the object. refusal compares the typed amount with that sum, so load must have run before it,
 * and it may correct the answer in place. write then reads the rows again and inserts one pending
 * entry for each, relying on the caller to have passed the same answer through refusal.
 */
#include "accounting/GastoPorComprobarPagoForm.h"

#include <cmath>
#include <functional>

#include "accounting/ExpensePaymentMethods.h"
#include "accounting/PendingEntry.h"
#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace accounting {

namespace {

constexpr const char* kPagoNationalCurrency = "MXN";

std::string pagoStandard(double amount) { return rt::Format(rt::Variant(amount), "Standard"); }

// Runs `row` on each selected register row, in the order the database returns them.
void eachSelectedRow(const std::vector<std::int32_t>& ids, const std::function<void(engine::Recordset&)>& row) {
    // Without ids the In list of the query would have nothing in it.
    if (ids.empty()) return;
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs =
        db.GetRecordset("SELECT DocSATID, Moneda, TipoCambio, Total FROM docDocumentCFDiSAT WHERE DocSATID In (" +
                        document::JoinIds(ids) + ")");
    engine::requireOpen(db, rs);
    // The callback may throw, as an insert can in write; the recordset is disposed of on that path
    // too before the error goes on.
    try {
        for (; !rs->eof(); rs->MoveNext()) row(*rs);
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

// The catalogue's rate of a currency symbol; 0 when the catalogue lacks it.
double catalogueRate(const std::string& symbol) {
    return engine::toNumber(
        engine::getValue(model::dataLayer().DLookup("Rate", "engRefCurrency", "IntlSymbol=?", {rt::Variant(symbol)})));
}

}  // namespace

GastoPorComprobarPagoForm::GastoPorComprobarPagoForm(std::string_view AllIDs) : ids_(document::ParseIdList(AllIDs)) {}

// Sorts the selection into one document, several in national currency, several in foreign
// currency, or a mix, and words the description accordingly. The amount can be edited only for a
// single document, because one typed amount cannot be shared out among several.
PaymentSelection GastoPorComprobarPagoForm::load() {
    PaymentSelection shown;
    bool national = false;
    bool foreign = false;
    std::string symbol;
    eachSelectedRow(ids_, [&](engine::Recordset& rs) {
        const std::string moneda = engine::textOf(rs.value("Moneda"));
        if (moneda == kPagoNationalCurrency) {
            national = true;
        } else {
            foreign = true;
            symbol = moneda;
        }
        // A row with an empty currency counts as foreign for the description but does not by
        // itself bring up the rate.
        if (!moneda.empty() && moneda != kPagoNationalCurrency) {
            shown.rateShown = true;
            shown.rateText = engine::textOf(rs.value("TipoCambio"));
        }
        shown.sum += engine::toNumber(engine::getValue(rs.value("Total")));
        ++shown.count;
    });
    // Kept for refusal, which measures the typed amount against it.
    sum_ = shown.sum;
    const std::string count = std::to_string(shown.count);
    // A single document keeps the rate of its own register row in rateText. The branches for
    // several foreign or mixed rows replace it with the catalogue's rate, since one box then
    // serves all of them.
    if (shown.count == 1) {
        shown.description = "1 documento por un total de $" + pagoStandard(shown.sum);
        shown.amountEnabled = true;
        shown.amountText = pagoStandard(shown.sum);
    } else if (national && !foreign) {
        shown.description = count + " documentos por un total de $" + pagoStandard(shown.sum);
    } else if (foreign && !national) {
        shown.description = count + " documentos por un total de " + pagoStandard(shown.sum) + symbol;
        shown.rateText = rt::numberToString(catalogueRate(symbol));
    } else {
        shown.description = count +
                            " documentos con diferentes divisas.\r\nSe tomará el monto de cada documento como "
                            "pago.";
        shown.rateText = rt::numberToString(catalogueRate(symbol));
    }
    return shown;
}

// Stops at the first problem, so the user is told of one field at a time. The answer is changed in
// place, and the dialog has to show the corrected texts again.
std::string GastoPorComprobarPagoForm::refusal(PaymentAnswer& answer, Field& field) const {
    field = Field::None;
    // With a total of 100.00, an amount of 99.99 is one cent short and passes, while 99.98 is two
    // cents short and is refused. A higher amount gives a negative difference and passes. Rounding
    // to whole cents keeps binary fractions from tipping the comparison.
    if (answer.amountEnabled) {
        double amount = 0;
        // More than a cent below the total, counted in whole cents.
        if (!engine::readNumber(std::string_view(answer.amountText), amount) ||
            std::llround((sum_ - amount) * 100) > 1) {
            answer.amountText = pagoStandard(sum_);
            field = Field::Amount;
            return "El monto no puede ser cambiado a un monto inferior.";
        }
    }
    if (answer.rateShown && engine::toNumber(rt::Variant(answer.rateText)) == 0) answer.rateText = "1";
    if (needsCard(answer.method) && !answer.card) {
        field = Field::Card;
        return "Tiene que escoger una tarjeta en la lista";
    }
    return {};
}

// Checks nothing itself; the caller must have had an empty refusal for this answer.
void GastoPorComprobarPagoForm::write(const PaymentAnswer& answer) const {
    engine::DataLayer& db = model::dataLayer();
    // Computed once, so that all entries of one confirmation carry the same moment even when no
    // date was given.
    const std::string paidOn = rt::isoDateTime(
        answer.datePayment.isNull() || answer.datePayment.isEmpty() ? rt::Now() : answer.datePayment.toDouble());
    // Stays 0 when the amount box was disabled, which makes each row below fall back on its own
    // total.
    double amount = 0;
    if (answer.amountEnabled) engine::readNumber(std::string_view(answer.amountText), amount);
    const double rate = engine::toNumber(rt::Variant(answer.rateText));
    const std::int32_t user = model::engineUserID();
    // Opened before the rows are visited: an insert that throws leaves through eachSelectedRow
    // without reaching the commit, so none of the entries is kept.
    engine::Transaction transaction(db);
    eachSelectedRow(ids_, [&](engine::Recordset& rs) {
        PendingEntry entry;
        entry.DocSATID = engine::toId(rs.value("DocSATID"));
        entry.UserID = user;
        entry.FechaPago = paidOn;
        // Several documents: each is paid its own total, whatever the method.
        entry.MontoPagado = amount > 0 ? amount : engine::toNumber(engine::getValue(rs.value("Total")));
        entry.MetodoDePagoID = answer.method;
        // A card chosen before the user switched to a method that hides the list is not stored.
        if (answer.cardShown && answer.card) entry.FinancialEntityID = *answer.card;
        // A row in national currency is paid at 1 whatever rate the others take.
        if (answer.rateShown && engine::textOf(rs.value("Moneda")) != kPagoNationalCurrency) entry.TipoDeCambio = rate;
        entry.Referencia = answer.referencia;
        entry.insert(db);
    });
    transaction.commit();
}

std::string GastoPorComprobarPagoForm::amountWhileFocused(const std::string& text) {
    double amount = 0;
    return !text.empty() && engine::readNumber(std::string_view(text), amount) ? rt::numberToString(amount) : text;
}

// The counterpart of amountWhileFocused. "Standard" shows two decimals, so finer digits typed by
// the user are lost once the box is left.
std::string GastoPorComprobarPagoForm::amountLeft(const std::string& text) {
    double amount = 0;
    return !text.empty() && engine::readNumber(std::string_view(text), amount) ? pagoStandard(amount) : text;
}

}  // namespace accounting
