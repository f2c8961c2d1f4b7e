/*
 * Keeps the payment methods as a fixed list in memory and reads the cards from the database on
 * each call.
 */
#include "accounting/ExpensePaymentMethods.h"

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace accounting {

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::vector<ExpensePaymentMethod>& expensePaymentMethods() {
    static const std::vector<ExpensePaymentMethod> methods = {
        {1, "Efectivo"}, {4, "Tarjeta de crédito"}, {7, "Tarjeta digital"}};
    return methods;
}

// Searches the same list the dialogs use: 4 gives "Tarjeta de crédito", while 2 matches nothing
// and gives empty text.
std::string expensePaymentMethodText(std::int32_t code) {
    for (const ExpensePaymentMethod& m : expensePaymentMethods())
        if (m.code == code) return m.text;
    return {};
}

std::vector<ExpenseCard> expenseCards() {
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT FinancialEntityID, FinancialEntityName FROM orgFinancialEntity WHERE DeletedOn is Null AND "
        "FinancialEntityTypeID=2 ORDER BY FinancialEntityName");
    engine::requireOpen(db, rs);
    std::vector<ExpenseCard> cards;
    for (; !rs->eof(); rs->MoveNext())
        cards.push_back(
            {engine::toId(rs->value("FinancialEntityID")), engine::textOf(rs->value("FinancialEntityName"))});
    db.Dispose(rs);
    return cards;
}

}  // namespace accounting
