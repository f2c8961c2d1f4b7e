/*
 * Rebuilds the user's cash-flow rows from bank balances and payment instalments. All rows are
 * first gathered in one list, banks ahead of instalments; the amounts already paid are then taken
 * off the instalments, and finally the list is sorted and inserted with a running balance. The two
 * sorts work on lists of positions, so the rows themselves stay where they were read.
 */
#include "finance/CashFlowProjection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace finance {

namespace {

// A line of the projection before it is written. The amount is signed and in the row's own
// currency; rate converts it to the base currency. The coef keeps the sign of the instalment as
// read, so it still orders the row after the amount has been reduced to 0. Bank rows keep coef 1
// whatever their balance.
struct CashFlowRow {
    std::int32_t owned = 0;
    std::string name;
    rt::Variant title;
    std::int32_t document = 0;  // 0 for a bank row
    rt::Variant agenda;
    std::string due;  // empty for none (sorts first)
    std::string type;
    double amount = 0;
    rt::Variant currency;
    double rate = 0;
    std::int32_t coef = 1;
};

double cashFlowNumber(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : rt::CDbl(v); }
std::string cashFlowText(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }
// The ISO form makes text comparison follow the calendar, which both sorts below depend on.
std::string cashFlowDue(const rt::Variant& v) {
    if (cashFlowText(v).empty()) return {};
    return rt::isoDateTime(rt::CDate(v));
}

// Deletes the old rows and inserts the new ones without a transaction of its own; GenerateCashFlow
// supplies it, so that a failure halfway does not leave the user with a partial projection.
void projectCashFlow(engine::Engine& eng, engine::DataLayer& db) {
    const std::int32_t user = eng.UserID();
    const std::int32_t base = eng.CurrencyID();
    db.ExecuteNonQuery("DELETE FROM docCashFlowTemp WHERE UserID=0 or UserID=?", {rt::Variant(user)});

    std::vector<CashFlowRow> rows;
    {
        model::RecordsetGuard banks{db, db.GetRecordset("SELECT OwnedBusinessEntityID, FinancialEntityName, Balance, "
                                                        "CurrencyID FROM vwQTVFinanceCashFlowBankAccountBalance")};
        for (; !banks->eof(); banks->MoveNext()) {
            CashFlowRow r;
            r.owned = rt::CLng(cashFlowNumber(banks->value(0)));
            r.name = cashFlowText(banks->value(1));
            r.amount = cashFlowNumber(banks->value(2));
            r.currency = banks->value(3);
            const std::int32_t currency = rt::CLng(cashFlowNumber(r.currency));
            r.rate = currency == base ? 1.0 : eng.getcurrencyRate(currency);
            r.type = "Saldo en Banco";
            rows.push_back(std::move(r));
        }
    }
    // Read once up front, so that the instalments need no rate query each. If a currency appears
    // twice, emplace keeps the first rate.
    std::unordered_map<std::int32_t, double> catalogueRates;
    {
        model::RecordsetGuard rates{db, db.GetRecordset("SELECT CurrencyID, Rate FROM engRefCurrency")};
        for (; !rates->eof(); rates->MoveNext())
            catalogueRates.emplace(rt::CLng(cashFlowNumber(rates->value(0))), cashFlowNumber(rates->value(1)));
    }
    // Marks where the bank rows end; only rows from here on take part in settling payments.
    const std::size_t firstInstalment = rows.size();
    {
        model::RecordsetGuard agenda{
            db, db.GetRecordset("SELECT OwnedBusinessEntityID, DocumentID, DocumentPaymentAgendaID, DueDatePayment, "
                                "Amount, CurrencyID, CommercialRate, OfficialName, Title, ModuleName FROM "
                                "vwQTVFinanceCashFlowDocumentAgenda ORDER BY DueDatePayment")};
        for (; !agenda->eof(); agenda->MoveNext()) {
            CashFlowRow r;
            r.owned = rt::CLng(cashFlowNumber(agenda->value(0)));
            r.document = rt::CLng(cashFlowNumber(agenda->value(1)));
            r.agenda = agenda->value(2);
            r.due = cashFlowDue(agenda->value(3));
            r.amount = cashFlowNumber(agenda->value(4));
            r.currency = agenda->value(5);
            const std::int32_t currency = rt::CLng(cashFlowNumber(r.currency));
            const double commercial = cashFlowNumber(agenda->value(6));
            // The base currency counts as 1 whatever rate the document carries. Otherwise the
            // document's own commercial rate comes first, then the catalogue's. With neither, the
            // rate is 0 and the row is still written but adds nothing to the balance.
            if (currency == base) {
                r.rate = 1.0;
            } else if (commercial > 0) {
                r.rate = commercial;
            } else {
                const auto found = catalogueRates.find(currency);
                r.rate = found == catalogueRates.end() ? 0.0 : found->second;
            }
            r.name = cashFlowText(agenda->value(7));
            r.title = agenda->value(8);
            r.type = cashFlowText(agenda->value(9));
            r.coef = r.amount < 0 ? -1 : 1;
            rows.push_back(std::move(r));
        }
    }

    // What each document has paid settles its instalments in due-date order.
    std::vector<std::size_t> byDocument;
    for (std::size_t i = firstInstalment; i < rows.size(); ++i) byDocument.push_back(i);
    // Brings the instalments of a document together, so that its TotalPaid is read once and used
    // up from the earliest due date on. Instalments without a due date come first.
    std::stable_sort(byDocument.begin(), byDocument.end(), [&](std::size_t a, std::size_t b) {
        if (rows[a].document != rows[b].document) return rows[a].document < rows[b].document;
        return rows[a].due < rows[b].due;
    });
    std::int32_t current = 0;
    double remainder = 0;
    for (const std::size_t i : byDocument) {
        CashFlowRow& r = rows[i];
        if (r.document != current) {
            current = r.document;
            remainder = cashFlowNumber(
                db.ExecuteScalar("SELECT TotalPaid FROM docDocument WHERE DocumentID = ?", {rt::Variant(current)}));
        }
        // Paid amounts are compared without sign, and coef puts the sign back. With 150 paid,
        // instalments of -100, -100 and -100 become 0, -50 and -100. Settled instalments stay in
        // the list with amount 0.
        const double open = std::fabs(r.amount);
        if (open > remainder) {
            r.amount = r.coef * (open - remainder);
            remainder = 0;
        } else {
            r.amount = 0;
            remainder -= open;
        }
    }

    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < rows.size(); ++i) order.push_back(i);
    // Sorts by entity, due date and direction. The empty due date of bank rows puts them first, so
    // the running balance starts from the money in the bank. Rows equal in all three keep the
    // order in which they were read.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rows[a].owned != rows[b].owned) return rows[a].owned < rows[b].owned;
        if (rows[a].due != rows[b].due) return rows[a].due < rows[b].due;
        return rows[a].coef > rows[b].coef;
    });
    double balance = 0;
    std::int32_t number = 0;
    bool first = true;
    std::int32_t owned = 0;
    for (const std::size_t i : order) {
        const CashFlowRow& r = rows[i];
        // The flag is needed because owned starts at 0, which a row may also hold. The balance
        // restarts for each entity, while number runs on across them.
        if (first || r.owned != owned) {
            first = false;
            owned = r.owned;
            balance = 0;
        }
        // A bank balance of 1000 at rate 1 followed by an instalment of -300 at rate 2 gives base
        // amounts of 1000 and -600, and running totals of 1000 and 400.
        const double baseAmount = r.amount * r.rate;
        balance += baseAmount;
        ++number;
        // Document 0 marks a bank row; its title, document and agenda columns are stored as null.
        const bool bank = r.document == 0;
        db.ExecuteNonQuery(
            "INSERT INTO docCashFlowTemp (UserID, OwnedBusinessEntityID, BusinessEntityName, Title, DocumentID, "
            "DocumentPaymentAgendaID, DueDatePayment, DocumentType, Amount, CurrencyID, Rate, DebitCreditCoef, "
            "AmountBaseCurrency, Total, TransactionOrderNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {rt::Variant(user), rt::Variant(r.owned), rt::Variant(r.name), bank ? rt::Variant::null() : r.title,
             bank ? rt::Variant::null() : rt::Variant(r.document), bank ? rt::Variant::null() : r.agenda,
             r.due.empty() ? rt::Variant::null() : rt::Variant(r.due), rt::Variant(r.type), rt::Variant(r.amount),
             r.currency, rt::Variant(r.rate), rt::Variant(r.coef), rt::Variant(baseAmount), rt::Variant(balance),
             rt::Variant(number)});
    }
}

}  // namespace

void GenerateCashFlow() {
    try {
        engine::Engine& eng = model::currentEngine();
        engine::DataLayer& db = eng.db();
        engine::Transaction unit(db);
        projectCashFlow(eng, db);
        // Reached only when every row has been inserted; an exception skips it and ends in the
        // message below.
        unit.commit();
    } catch (const std::exception& e) {
        model::showFailure("Generación de flujo", e);
    }
}

void installCashFlowProjection() {
    document::commands::registerTool("GenerateCashFlow",
                                     [](const document::commands::ToolRequest&) { GenerateCashFlow(); });
}

}  // namespace finance
