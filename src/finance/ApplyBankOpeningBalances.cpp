/*
 * Turns staged bank balances into operations on the company's accounts. ApplyBankOpeningBalances
 * takes the rows of ImportSaldosInicialesBancos one by one: it finds or creates the account, asks
 * GetSaldoBancoAFecha what it holds at the row's date, and has CreateBankOpeningOperation post the
 * reverse of that figure and then the staged one. Nothing is kept in memory between rows: state
 * passes through the database, so a row sees what earlier rows posted.
 */
#include "finance/ApplyBankOpeningBalances.h"

#include <cmath>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace finance {

namespace {

rt::Variant bankNow() { return rt::Variant(rt::isoDateTime(rt::Now())); }

rt::Variant bankTextOrNull(const std::string& text) { return text.empty() ? rt::Variant::null() : rt::Variant(text); }

// The company's live account with that name (or number); 0 when none.
std::int32_t companyAccount(engine::Engine& eng, const char* column, const std::string& value) {
    // The column name is joined into the SQL because a placeholder can only stand for a value, so
    // callers must pass a fixed column name, as both calls here do. With several matches the
    // lowest FinancialEntityID wins.
    return engine::toId(eng.db().ExecuteScalar(
        std::string("SELECT FinancialEntityID FROM orgFinancialEntity WHERE DeletedOn Is Null AND BusinessEntityID = ? "
                    "AND ") +
            column + " = ? ORDER BY FinancialEntityID",
        {rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(value)}));
}

// Writes a business entity bearing the account's name first, then the financial entity that points
// to it through FinancialBusinessEntityID. The id returned is the financial entity's, the one
// operations are posted to.
std::int32_t createAccount(engine::Engine& eng, const std::string& name, const std::string& number,
                           const std::string& bank) {
    engine::DataLayer& db = eng.db();
    const rt::Variant now = bankNow();
    const std::int32_t party = db.reserveKey("orgBusinessEntity");
    db.ExecuteNonQuery(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, BusinessEntityTypeID, CreatedOn, CreatedBy) "
        "VALUES (?, ?, 1, ?, ?)",
        {rt::Variant(party), rt::Variant(name), now, rt::Variant(eng.UserID())});
    // The code stays null when the row names no bank, and the catalogue is then not queried.
    rt::Variant bankCode = rt::Variant::null();
    if (!bank.empty())
        bankCode = rt::Variant(engine::toId(
            db.ExecuteScalar("SELECT ItemData FROM engRefCombo WHERE ItemValue = ? AND cboGroupName = 'CatalogoBancos'",
                             {rt::Variant(bank)})));
    const std::int32_t account = db.reserveKey("orgFinancialEntity");
    db.ExecuteNonQuery(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialBusinessEntityID, "
        "FinancialEntityTypeID, CurrencyID, BankName, BankCode, FinancialEntityName, FinancialEntityNumber, CreatedOn, "
        "CreatedBy) VALUES (?, ?, ?, 1, 3, ?, ?, ?, ?, ?, ?)",
        {rt::Variant(account), rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(party), bankTextOrNull(bank),
         bankCode, bankTextOrNull(name), bankTextOrNull(number), now, rt::Variant(eng.UserID())});
    return account;
}

}  // namespace

// The date is widened to its last second so that operations stamped later that day still count:
// 2024-01-31 gives the bound 2024-01-31 23:59:59. The LEFT JOIN keeps operations without a
// document, and the d.DocumentID test then tells them from those whose document is gone.
double GetSaldoBancoAFecha(engine::Engine& eng, std::int32_t FinancialEntityID, const std::string& date) {
    return engine::toNumber(eng.db().ExecuteScalar(
        "SELECT Sum(o.FinancialEntityAmount) FROM (docFinancialOperation AS o LEFT JOIN docDocument AS d ON "
        "o.DocumentID = d.DocumentID) INNER JOIN orgFinancialEntity AS f ON o.FinancialEntityID = f.FinancialEntityID "
        "WHERE o.DateOperation <= ? AND o.CancelledOn Is Null AND o.DeletedOn Is Null "
        "AND (d.DocumentID Is Not Null OR o.DocumentID Is Null OR o.DocumentID <= 0) "
        "AND (o.SourceFinancialEntityID = ? OR ((o.SourceFinancialEntityID Is Null OR o.SourceFinancialEntityID = 0) "
        "AND o.FinancialEntityID = ?))",
        {rt::Variant(date + " 23:59:59"), rt::Variant(FinancialEntityID), rt::Variant(FinancialEntityID)}));
}

void CreateBankOpeningOperation(engine::Engine& eng, std::int32_t FinancialEntityID, const std::string& date,
                                double Amount, const std::string& Description) {
    engine::DataLayer& db = eng.db();
    const double amount = std::fabs(Amount);
    // The sign is split off: -150.00 is stored as coefficient -1, Amount 150.00 and
    // FinancialEntityAmount -150.00. GetSaldoBancoAFecha sums the last of these, so that column
    // must keep the sign.
    const std::int32_t coef = Amount > 0 ? 1 : -1;
    db.ExecuteNonQuery(
        "INSERT INTO docFinancialOperation (FinancialOperationID, OwnedBusinessEntityID, DateOperation, "
        "FinancialEntityID, DebitCreditCoef, Amount, CurrencyID, FinancialEntityAmount, Rate, AmountRate, "
        "PaymentMethodID, Description, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?, ?, ?, 3, ?, 1, ?, 99, ?, ?, ?)",
        {rt::Variant(db.reserveKey("docFinancialOperation")), rt::Variant(eng.OwnedBusinessEntityID()),
         engine::GetFormatedDateValue(rt::Variant(date)), rt::Variant(FinancialEntityID), rt::Variant(coef),
         rt::Variant(amount), rt::Variant(coef * amount), rt::Variant(amount), rt::Variant(Description), bankNow(),
         rt::Variant(eng.UserID())});
}

void ApplyBankOpeningBalances(engine::Engine& eng) {
    engine::DataLayer& db = eng.db();
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT NombreCuenta, NumeroCuenta, Banco, Saldo, FechaSaldo FROM ImportSaldosInicialesBancos WHERE Saldo > 0");
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) {
        const double saldo = engine::roundValue(engine::toNumber(rs->value(3)), 2);
        // A balance such as 0.004 passes the query's test but rounds to 0, and would post an empty
        // operation.
        if (saldo < 0.005) continue;
        const std::string name = engine::textOf(rs->value(0));
        const std::string number = engine::textOf(rs->value(1));
        const std::string bank = engine::textOf(rs->value(2));
        if (name.empty() && number.empty()) continue;  // no account to give the balance to
        const std::string date = engine::textOf(rs->value(4));
        if (date.empty())
            rt::raise(rt::err::InvalidProcedureCall, "La cuenta \"" + (name.empty() ? number : name) +
                                                         "\" de la hoja \"Bancos\" no tiene fecha de saldo.");

        std::int32_t account = name.empty() ? 0 : companyAccount(eng, "FinancialEntityName", name);
        // The number is tried only when the name is blank or finds no account, so a match by name
        // wins even if the number differs.
        if (account == 0 && !number.empty()) account = companyAccount(eng, "FinancialEntityNumber", number);
        if (account == 0) account = createAccount(eng, name, number, bank);

        const double current = engine::roundValue(GetSaldoBancoAFecha(eng, account, date), 2);
        // With 150.00 held at the date and 1000.00 in the workbook, the operations are -150.00 and
        // 1000.00, and the sum becomes 1000.00. The current balance has to be read before either
        // is posted.
        if (std::fabs(current) >= 0.005) CreateBankOpeningOperation(eng, account, date, -current, "Saldo Inicial");
        CreateBankOpeningOperation(eng, account, date, saldo, "Saldo Inicial");
    }
    db.Dispose(rs);
}

}  // namespace finance
