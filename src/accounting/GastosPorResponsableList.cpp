/*
 * Prepares the rows of the pending-expense list and removes entries from it. load joins a user's
 * pending entries with their register rows, settles each rate through rateOf and formats the
 * texts; receiptRow makes a row of the same shape from given values. Each row carries its
 * unformatted national amount beside the texts, and total adds up those amounts. Deletions go
 * straight to the database, so rows already loaded are not affected by them.
 */
#include "accounting/GastosPorResponsableList.h"

#include "accounting/ExpensePaymentMethods.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace accounting {

namespace {

constexpr const char* kNationalCurrency = "MXN";

std::string standardText(double amount) { return rt::Format(rt::Variant(amount), "Standard"); }

}  // namespace

// National currency is worth 1 whatever rate is stored. For another currency a missing or zero
// rate also counts as 1, so that 100 shows as 100 and not as 0.
double GastosPorResponsableList::rateOf(const rt::Variant& moneda, const rt::Variant& tipoDeCambio) {
    if (engine::textOf(moneda) == kNationalCurrency) return 1;
    const double rate = engine::toNumber(engine::getValue(tipoDeCambio));
    return rate == 0 ? 1 : rate;
}

std::vector<PendingListRow> GastosPorResponsableList::load(std::int32_t userID) {
    engine::DataLayer& db = model::dataLayer();
    // The condition on the entry's UserID drops register rows without an entry, so despite the
    // left join only this user's pending rows come back.
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT docDocumentCFDiSAT.*, MetodoDePagoID, TipoDeCambio FROM docDocumentCFDiSAT LEFT JOIN "
        "docDocumentCFDiSATPorComprobar ON docDocumentCFDiSAT.DocSATID = docDocumentCFDiSATPorComprobar.DocSATID "
        "WHERE docDocumentCFDiSATPorComprobar.UserID=?",
        {rt::Variant(userID)});
    engine::requireOpen(db, rs);
    std::vector<PendingListRow> rows;
    for (; !rs->eof(); rs->MoveNext()) {
        const double total = engine::toNumber(engine::getValue(rs->value("Total")));
        PendingListRow row;
        row.DocSATID = engine::toId(rs->value("DocSATID"));
        row.rate = rateOf(rs->value("Moneda"), rs->value("TipoDeCambio"));
        // Kept unrounded for the sum: a total of 100 at a rate of 17.5 gives 1750.
        row.amountMN = row.rate * total;
        // The order of these seven texts is the order of the list's columns; receiptRow must fill
        // them in the same order.
        row.texts = {rt::Format(rs->value("FechaEmision"), "Medium Date"),
                     engine::textOf(rs->value("RazonSocial")),
                     standardText(total),
                     engine::textOf(rs->value("Moneda")),
                     expensePaymentMethodText(engine::toId(engine::getValue(rs->value("MetodoDePagoID")))),
                     rt::numberToString(row.rate),
                     standardText(row.amountMN)};
        rows.push_back(std::move(row));
    }
    db.Dispose(rs);
    return rows;
}

// A receipt is taken to be in national currency, so its rate is 1 and the amount serves as both
// total and national amount.
PendingListRow GastosPorResponsableList::receiptRow(std::int32_t docSATID, const rt::Variant& fecha,
                                                    const std::string& supplier, double amount, std::int32_t method) {
    PendingListRow row;
    row.DocSATID = docSATID;
    row.rate = 1;
    row.amountMN = amount;
    row.texts = {rt::Format(fecha, "Medium Date"), supplier, standardText(amount), kNationalCurrency,
                 expensePaymentMethodText(method), "1.00",   standardText(amount)};
    return row;
}

// Adds the numeric amounts rather than the displayed texts, so rounding for display does not build
// up in the sum. An empty list gives 0.
double GastosPorResponsableList::total(const std::vector<PendingListRow>& rows) {
    double sum = 0;
    for (const PendingListRow& row : rows) sum += row.amountMN;
    return sum;
}

std::string GastosPorResponsableList::totalText(double total) { return rt::Format(rt::Variant(total), "Currency"); }

// A key is a two-character prefix followed by the id: whatever the first two characters are,
// "xx123" gives 123. A key of two characters or fewer has no id and gives 0.
std::int32_t GastosPorResponsableList::idOfKey(const std::string& key) {
    return key.size() > 2 ? engine::toId(rt::Variant(key.substr(2))) : 0;
}

// Takes away only this user's pending entry; the register row itself stays, as do entries other
// users have for it.
void GastosPorResponsableList::remove(std::int32_t docSATID, std::int32_t userID) {
    model::dataLayer().ExecuteNonQuery("DELETE FROM docDocumentCFDISATPorComprobar WHERE DocSATID=? AND UserID=?",
                                       {rt::Variant(docSATID), rt::Variant(userID)});
}

// Clears the user's whole list, including entries added since it was last loaded.
void GastosPorResponsableList::removeAll(std::int32_t userID) {
    model::dataLayer().ExecuteNonQuery("DELETE FROM docDocumentCFDISATPorComprobar WHERE UserID=?",
                                       {rt::Variant(userID)});
}

}  // namespace accounting
