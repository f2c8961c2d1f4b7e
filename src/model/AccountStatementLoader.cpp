/*
 * Builds the account statement of customers or suppliers as rows of a clsDocuments list, from
 * documents and the payments made on them. Each record is classified by its date: inside the
 * period it gets a row of its own, before it the amount is gathered in one "INIT" row per party,
 * after it the record is skipped. byDate and byDocument run documentsPass first and add the
 * payments to the same rows object, while older reads both from a single joined query. Rows are
 * found by text keys, so passes that build the same key add to the same row. A signed amount
 * decides between Cargo and Abono.
 */
#include "model/AccountStatementLoader.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/StatementProgress.h"
#include "model/StatementRows.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace model {

namespace {

constexpr const char* kStatementPreparing = "Preparando información...";
// Title of the opening row that byDate and byDocument keep for each party.
constexpr const char* kStatementOpening = "Saldo Inicial";

// The documents of the company with a financial effect, live, of the statement's parties.
constexpr const char* kStatementDocuments =
    "SELECT orgBusinessEntity.BusinessEntityID, docDocument.DocumentID, docDocument.DateDocument, "
    "docDocument.FolioPrefix, docDocument.Folio, docDocument.Title, orgBusinessEntity.OfficialName, "
    "vwQTVDocumentMainParameters.FinancialAffectation, docDocument.Total, engRefCurrency.IntlSymbol, "
    "docDocument.Rate, docDocument.DateLastPayment, engModule.ModuleName, docDocument.TotalPaid, "
    "docDocument.Balance, docDocument.StatusPaidID"
    " FROM (((orgBusinessEntity INNER JOIN docDocument ON orgBusinessEntity.BusinessEntityID = "
    "docDocument.BusinessEntityID) INNER JOIN vwQTVDocumentMainParameters ON docDocument.ModuleID = "
    "vwQTVDocumentMainParameters.ModuleID) INNER JOIN engRefCurrency ON docDocument.CurrencyID = "
    "engRefCurrency.CurrencyID) INNER JOIN engModule ON docDocument.ModuleID = engModule.ModuleID"
    " WHERE docDocument.OwnedBusinessEntityID=?"
    " AND vwQTVDocumentMainParameters.FinancialAffectation<>0 AND docDocument.Total>0 AND docDocument.CancelledOn "
    "Is Null AND docDocument.DeletedOn Is Null";

// Ends inside its WHERE clause, as the other statement queries do, so that conditions starting
// with " AND " can be appended. The one "?" takes the owning company's id.
constexpr const char* kStatementOperations =
    "SELECT vwQTVFinancialOperationsPerBusinessEntity.*, orgBusinessEntity.OfficialName"
    " FROM vwQTVFinancialOperationsPerBusinessEntity INNER JOIN orgBusinessEntity ON "
    "vwQTVFinancialOperationsPerBusinessEntity.BusinessEntityID = orgBusinessEntity.BusinessEntityID"
    " WHERE vwQTVFinancialOperationsPerBusinessEntity.OwnedBusinessEntityID=?";

// Documents used as payment of other documents (credit notes...), by the application.
constexpr const char* kStatementApplications =
    "SELECT docDocumentPayment.DocumentPaymentID, docDocumentPayment.Dateoperation as DateDocument, "
    "docDocument.FolioPrefix, docDocument.Folio, orgBusinessEntity.BusinessEntityID AS BusinessEntityID, "
    "orgBusinessEntity.OfficialName, "
    "docDocument.Total, engRefCurrency.IntlSymbol, docDocument.Rate, docDocumentPayment.Amount AS Applied, "
    "docDocumentPayment.DocumentID, engModule.ModuleName, vwQTVDocumentMainParameters.FinancialAffectation"
    " FROM (docDocumentPayment INNER JOIN (((docDocument INNER JOIN engModule ON docDocument.ModuleID = "
    "engModule.ModuleID) INNER JOIN orgBusinessEntity ON docDocument.BusinessEntityID = "
    "orgBusinessEntity.BusinessEntityID) INNER JOIN engRefCurrency ON docDocument.CurrencyID = "
    "engRefCurrency.CurrencyID) ON docDocumentPayment.PaymentWithDocumentID = docDocument.DocumentID) INNER JOIN "
    "vwQTVDocumentMainParameters ON engModule.ModuleID = vwQTVDocumentMainParameters.ModuleID"
    " WHERE docDocument.OwnedBusinessEntityID=?"
    " AND docDocument.DeletedOn Is Null AND docDocument.CancelledOn Is Null AND docDocumentPayment.DeletedOn Is Null";

// Each document of the company joined with the payments applied to it.
constexpr const char* kStatementOlder =
    "SELECT orgBusinessEntity.BusinessEntityID, docDocument.DocumentID, docDocument.DateDocument, "
    "docDocument.FolioPrefix, docDocument.Folio, docDocument.Title, orgBusinessEntity.OfficialName, "
    "vwQTVDocumentMainParameters.FinancialAffectation, docDocument.Total, engRefCurrency.IntlSymbol, "
    "docDocument.Rate, docDocument.DateLastPayment, engModule.ModuleName, docDocument.TotalPaid, "
    "docDocument.Balance, docDocument.StatusPaidID, docFinancialOperation.FinancialOperationID, "
    "docFinancialOperation.DateOperation, docFinancialOperation.DebitCreditCoef, docDocumentPayment.Amount, "
    "docDocumentPayment.Rate AS RatePayment, docFinancialOperation.DocumentNumber"
    " FROM (((((orgBusinessEntity INNER JOIN docDocument ON orgBusinessEntity.BusinessEntityID = "
    "docDocument.BusinessEntityID) INNER JOIN vwQTVDocumentMainParameters ON docDocument.ModuleID = "
    "vwQTVDocumentMainParameters.ModuleID) INNER JOIN engRefCurrency ON docDocument.CurrencyID = "
    "engRefCurrency.CurrencyID) INNER JOIN engModule ON docDocument.ModuleID = engModule.ModuleID) LEFT JOIN "
    "docDocumentPayment ON docDocument.DocumentID = docDocumentPayment.DocumentID) LEFT JOIN docFinancialOperation "
    "ON docDocumentPayment.FinancialOperationID = docFinancialOperation.FinancialOperationID"
    " WHERE vwQTVDocumentMainParameters.FinancialAffectation<>0 AND docDocument.Total>0 AND docDocument.CancelledOn "
    "Is Null AND docDocument.DeletedOn Is Null AND docFinancialOperation.DeletedOn Is Null"
    " AND docDocument.OwnedBusinessEntityID=?";

// Touches operations of the whole table, not just those of the statement's parties. A null Rate is
// left as it is, since Rate<>1 is not true for null.
constexpr const char* kStatementRateRepair =
    "UPDATE docFinancialOperation SET AmountRate=Amount, Rate=1 WHERE CurrencyID=3 AND Rate<>1";

double statementNumber(const rt::Variant& v) { return rt::CDbl(engineGetValue(v)); }
std::int32_t statementInt(const rt::Variant& v) { return rt::CLng(engineGetValue(v)); }
// A null or empty column reads as an empty text and does not reach CStr.
std::string statementText(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }
// A rate of 0 or empty is 1.
double statementRate(const rt::Variant& v) {
    // Amounts are multiplied by the rate, so a 0 taken as it stands would wipe the record out of
    // the statement.
    const double rate = statementNumber(v);
    return rate == 0 ? 1 : rate;
}

// A positive amount is a charge, anything else a credit.
void addStatementAmount(clsDocument& row, double signedAmount) {
    // Adds and does not assign, because an opening row collects many records. The two sides are
    // not netted: +100 followed by -30 leaves Cargo 100 and Abono 30, both without a sign.
    if (signedAmount > 0)
        row.Cargo += signedAmount;
    else
        row.Abono += std::fabs(signedAmount);
}

// Gives the date in the text form that classifyStatementRecord compares with the period's bounds.
std::string statementRecordDate(const engine::Recordset& rs, const char* column) {
    return statementDateText(rs.value(column));
}

// The row under the key, or a new one placed as clsDocuments::Add places it.
std::shared_ptr<clsDocument> statementRow(StatementRows& rows, const std::string& key, std::int32_t entity,
                                          std::int32_t document, const std::string& date) {
    // Entity, document and date are used only to add a new row; when the key is already there they
    // are ignored, and the caller fills the fields in both cases.
    if (auto row = rows.find(key)) return row;
    return rows.add(key, entity, document, date);
}

// The movement names of an operation: customers +1 "Cobro", suppliers -1 "Pago", the other
// direction "Devolución".
std::string statementMovementName(bool customers, std::int32_t coefficient) {
    if (customers) return coefficient > 0 ? "Cobro" : "Devolución";
    return coefficient < 0 ? "Pago" : "Devolución";
}

// Gives texts such as "3 de 120: " followed by the party's name and the tail, where the caller
// puts the folio or the id.
std::string statementProgressText(std::int32_t n, const engine::Recordset& rs, const std::string& tail) {
    return std::to_string(n) + " de " + std::to_string(rs.RecordCount()) + ": " +
           statementText(rs.value("OfficialName")) + tail;
}

}  // namespace

// Turns the text into either "all parties" (a lone "*") or a list of ids. Blank entries are
// dropped, so "5, 7,," gives 5 and 7, and an empty text gives no ids with all unset; the loader
// then reads no records. Repeated ids are kept, which does no harm inside an In list.
StatementParties parseStatementParties(std::string_view text) {
    StatementParties out;
    if (rt::Trim(text) == "*") {
        out.all = true;
        return out;
    }
    std::size_t start = 0;
    // The last entry has no comma after it: comma then becomes text.size(), start moves one past
    // the end and the loop stops. A text ending in a comma gets one more round with an empty
    // entry.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string entry = rt::Trim(text.substr(start, comma - start));
        start = comma + 1;
        if (entry.empty()) continue;
        // At most ten digits are let through, so atoll cannot overflow a long long; the test
        // against INT32_MAX then refuses values such as 2147483648. A sign, a point or an inner
        // space fails the digit test, so "-5" raises.
        bool digits = entry.size() <= 10;
        for (char c : entry) digits = digits && c >= '0' && c <= '9';
        const long long id = digits ? std::atoll(entry.c_str()) : -1;
        if (!digits || id > INT32_MAX)
            rt::raise(rt::err::InvalidProcedureCall,
                      "La lista de clientes o proveedores tiene una entrada que no es un número: \"" + entry + "\".");
        out.ids.push_back(static_cast<std::int32_t>(id));
    }
    return out;
}

// Compares dates as text, which works because year, month and day stand in that order at fixed
// widths. With from "20300301" and to "20300331", "20300215" is "INIT", "20300401" is "FIN", and
// both bounds themselves belong to the period. An empty bound leaves that side open. "FIN" is
// tested last and wins if both tests hold.
std::string classifyStatementRecord(const std::string& dateText, const std::string& inPeriod, const std::string& from,
                                    const std::string& to) {
    std::string kind = inPeriod;
    if (!from.empty() && dateText < from) kind = "INIT";
    if (!to.empty() && dateText > to) kind = "FIN";
    return kind;
}

// Any kind other than "Cliente" means suppliers. The party list is parsed here, so a bad entry
// raises before a loader exists.
AccountStatementLoader::AccountStatementLoader(clsDocuments& list, const std::string& kind, const std::string& parties,
                                               std::string from, std::string to)
    : list_(list),
      customers_(kind == "Cliente"),
      parties_(parseStatementParties(parties)),
      from_(std::move(from)),
      to_(std::move(to)) {}

// Restricts a query to customers (1) or suppliers (2). The column differs between the queries, so
// each caller names its own.
std::string AccountStatementLoader::recipientCondition(const char* column) const {
    return std::string(" AND ") + column + (customers_ ? "=1" : "=2");
}

// The order of the parts is fixed: conditions extend the WHERE clause and the ORDER BY has to come
// last.
std::string AccountStatementLoader::operationsSql(bool onlyWithBalance, const char* orderBy) const {
    std::string sql = kStatementOperations;
    sql += recipientCondition("vwQTVFinancialOperationsPerBusinessEntity.DocRecipientID");
    if (onlyWithBalance) sql += " AND DocSaldado = 0";
    sql += partyCondition();
    sql += orderBy;
    return sql;
}

// Gives no condition for all parties, otherwise for example " AND
// orgBusinessEntity.BusinessEntityID In (5,7) ". An empty id list would give "In ()", which is not
// valid SQL, so byDate, byDocument and older return or skip their queries before calling this. The
// ids are parsed integers, so only their digits enter the text.
std::string AccountStatementLoader::partyCondition() const {
    if (parties_.all) return {};
    std::string ids;
    for (std::int32_t id : parties_.ids) {
        if (!ids.empty()) ids += ",";
        ids += std::to_string(id);
    }
    return " AND orgBusinessEntity.BusinessEntityID In (" + ids + ") ";
}

// Dates an opening row on the day before the period: from "20300301" becomes "2030-03-01" and then
// the last day of February. It needs a from date, which holds because "INIT" arises only when
// from_ is set. The min and the size test keep substr from throwing on a short text.
rt::Variant AccountStatementLoader::openingDate() const {
    const std::string text = from_.substr(0, 4) + "-" + from_.substr(std::min<std::size_t>(4, from_.size()), 2) + "-" +
                             from_.substr(from_.size() >= 2 ? from_.size() - 2 : 0);
    return rt::Variant::date(rt::CDate(rt::Variant(text)) - 1);
}

void AccountStatementLoader::repairRates() { dataLayer().ExecuteNonQuery(kStatementRateRepair); }

// Fills a row from a financial operation, for byDate and byDocument. A payment sets the fields of
// its own row, with the operation's id as DocumentID. Otherwise the record goes into the party's
// opening row, where the fixed fields are written again with the same meaning and the amounts add
// up.
void AccountStatementLoader::operationRow(clsDocument& row, const engine::Recordset& rs, bool payment,
                                          std::int32_t entity, std::int32_t operationID, double rate,
                                          std::int32_t coefficient, std::int32_t sign, double signedAmount) const {
    row.BusinessEntityID = entity;
    row.OfficialName = statementText(rs.value("OfficialName"));
    if (payment) {
        row.TransactionType = "PAGO";
        row.DocumentID = operationID;
        row.DateDocument = rs.value("DateOperation");
        row.FolioPrefix.clear();
        row.Folio = statementText(rs.value("DocumentNumber"));
        row.Title.clear();
        // The payment's Total is the converted amount without its sign; the direction is kept in
        // FinancialAffectation and in the choice of Cargo or Abono.
        row.Total = std::fabs(signedAmount);
        row.Rate = rate;
        row.FinancialAffectation = static_cast<std::int16_t>(coefficient * sign);
        row.IntlSymbol = statementText(rs.value("IntlSymbol"));
        row.ModuleName = statementMovementName(customers_, coefficient);
    } else {
        row.TransactionType = "INIT";
        row.DateDocument = openingDate();
        row.Title = kStatementOpening;
        // The opening row's Total keeps the sign and so is a net figure: +500 and -200 leave 300,
        // while Cargo holds 500 and Abono 200.
        row.Total += signedAmount;
    }
    addStatementAmount(row, signedAmount);
}

bool AccountStatementLoader::documentsPass(StatementRows& rows, StatementProgress& progress, bool onlyWithBalance,
                                           bool byDocument) {
    engine::DataLayer& db = dataLayer();
    std::string sql = kStatementDocuments;
    sql += recipientCondition("vwQTVDocumentMainParameters.DocRecipient");
    sql += partyCondition();
    if (onlyWithBalance) sql += " AND docDocument.Balance<>0";
    sql += " ORDER BY orgBusinessEntity.BusinessEntityID, docDocument.DateDocument;";
    RecordsetGuard rs{db, db.GetRecordset(sql, true, true, {rt::Variant(currentEngine().OwnedBusinessEntityID())})};
    if (rs->RecordCount() > 0) progress.show(kStatementPreparing, rs->RecordCount(), true);
    rows.reserve(rs->RecordCount());
    // Turns the amounts to the statement's view, where a charge is positive. A supplier document
    // of 500 at rate 1 with affectation -1 gives 500 * 1 * -1 * -1 = 500, a charge; a customer
    // document needs affectation 1 for the same.
    const double sign = customers_ ? 1 : -1;
    std::int32_t n = 0;
    for (; !rs->eof(); rs->MoveNext()) {
        ++n;
        if (progress.update(
                statementProgressText(
                    n, *rs, " No." + statementText(rs->value("FolioPrefix")) + statementText(rs->value("Folio"))),
                n))
            return false;
        const std::string kind =
            classifyStatementRecord(statementRecordDate(*rs, "DateDocument"), "DETALLE", from_, to_);
        // Skipped only after the progress call, so n keeps step with the record count announced
        // above.
        if (kind == "FIN") continue;
        const std::int32_t documentID = statementInt(rs->value("DocumentID"));
        const std::int32_t entity = statementInt(rs->value("BusinessEntityID"));
        // A document in the period has a key of its own. Earlier ones share the party's key, which
        // the payment passes build in the same way, so earlier documents and earlier payments meet
        // in one opening row.
        const std::string key =
            kind == "DETALLE" ? "ID" + std::to_string(documentID) : "BusinessEntityID" + std::to_string(entity);
        auto row = statementRow(rows, key, 0, 0, {});
        row->TransactionType = kind;
        const double rate = statementRate(rs->value("Rate"));
        const std::int32_t affectation = statementInt(rs->value("FinancialAffectation"));
        const double total = statementNumber(rs->value("Total"));
        const double signedAmount = total * rate * affectation * sign;
        if (kind == "DETALLE") {
            row->BusinessEntityID = entity;
            row->DocumentID = documentID;
            // In the statement by document, AltID holds the document a row belongs to: here the
            // document's own id, on payment rows the id of the document paid.
            if (byDocument) row->AltID = documentID;
            row->DateDocument = rs->value("DateDocument");
            row->DateLastPayment = rs->value("DateLastPayment");
            row->FolioPrefix = statementText(rs->value("FolioPrefix"));
            row->Folio = statementText(rs->value("Folio"));
            row->Title = statementText(rs->value("Title"));
            row->OfficialName = statementText(rs->value("OfficialName"));
            row->IntlSymbol = statementText(rs->value("IntlSymbol"));
            row->ModuleName = statementText(rs->value("ModuleName"));
            // Total stays in the document's currency, while Cargo and Abono receive the amount
            // multiplied by the rate: 1000 at 18.5 shows Total 1000 and Cargo 18500.
            row->Total = total;
            row->Rate = rate;
            row->Paid = statementNumber(rs->value("TotalPaid"));
            row->Balance = statementNumber(rs->value("Balance"));
            row->StatusPaidID = static_cast<std::int16_t>(statementInt(rs->value("StatusPaidID")));
            row->FinancialAffectation = static_cast<std::int16_t>(affectation * static_cast<std::int32_t>(sign));
        } else {
            // These fields come out the same for each earlier document of the party; Total, Cargo
            // and Abono are what accumulates.
            row->BusinessEntityID = entity;
            row->DateDocument = openingDate();
            row->Title = kStatementOpening;
            row->OfficialName = statementText(rs->value("OfficialName"));
            row->Total += signedAmount;
        }
        addStatementAmount(*row, signedAmount);
    }
    return true;
}

// Lists documents and then operations, each operation once with its full amount. Returns false
// when stopped in either pass, true otherwise, also when no party was given.
bool AccountStatementLoader::byDate(bool onlyWithBalance) {
    StatementProgress progress;
    progress.show(kStatementPreparing, 1, true);
    StatementRows rows(list_);
    // An empty id list is not the same as all parties: it selects nobody, and the queries are not
    // run.
    const bool anyParty = parties_.all || !parties_.ids.empty();
    if (anyParty && !documentsPass(rows, progress, onlyWithBalance, false)) return false;
    // Comes before the operations are read, and runs even when no party was given.
    repairRates();
    if (!anyParty) return true;

    engine::DataLayer& db = dataLayer();
    const std::string sql = operationsSql(onlyWithBalance,
                                          " ORDER BY vwQTVFinancialOperationsPerBusinessEntity.BusinessEntityID, "
                                          "vwQTVFinancialOperationsPerBusinessEntity.DateOperation;");
    RecordsetGuard rs{db, db.GetRecordset(sql, true, true, {rt::Variant(currentEngine().OwnedBusinessEntityID())})};
    if (rs->RecordCount() > 0) progress.show(kStatementPreparing, rs->RecordCount(), true);
    // The opposite of the sign in documentsPass, because a payment lowers what a document raised.
    // A customer's payment of 300 with coefficient 1 at rate 1 gives 300 * 1 * -1 * 1 = -300, so
    // Abono 300.
    const std::int32_t sign = customers_ ? -1 : 1;
    // The view gives an operation once per document it is applied to; its amount counts once.
    std::unordered_set<std::int32_t> counted;
    std::int32_t n = 0;
    for (; !rs->eof(); rs->MoveNext()) {
        ++n;
        const std::int32_t operationID = statementInt(rs->value("FinancialOperationID"));
        if (progress.update(statementProgressText(n, *rs, " ID" + std::to_string(operationID)), n)) return false;
        const std::string date = statementRecordDate(*rs, "DateOperation");
        const std::string kind = classifyStatementRecord(date, "PAGO", from_, to_);
        // insert reports false for an id seen before, which drops the repeats. Operations after
        // the period are turned away first and do not enter the set.
        if (kind == "FIN" || !counted.insert(operationID).second) continue;
        const std::int32_t entity = statementInt(rs->value("BusinessEntityID"));
        // Payments before the period go to the same party key as the earlier documents, so the
        // opening row already takes them into account.
        const std::string key = kind == "PAGO" ? "FinancialOperationID" + std::to_string(operationID)
                                               : "BusinessEntityID" + std::to_string(entity);
        auto row = statementRow(rows, key, entity, 0, date);
        const double rate = statementRate(rs->value("Rate"));
        const std::int32_t coefficient = statementInt(rs->value("DebitCreditCoef"));
        const double signedAmount = statementNumber(rs->value("Amount")) * coefficient * sign * rate;
        operationRow(*row, *rs, kind == "PAGO", entity, operationID, rate, coefficient, sign, signedAmount);
    }
    return true;
}

// Lists documents, then each application of an operation, then documents used as payment, linking
// the rows through AltID. Returns false when stopped in one of the three passes; rows and their
// keys are shared by all of them.
bool AccountStatementLoader::byDocument(bool onlyWithBalance) {
    StatementProgress progress;
    progress.show(kStatementPreparing, 1, false);
    StatementRows rows(list_);
    const bool anyParty = parties_.all || !parties_.ids.empty();
    if (anyParty && !documentsPass(rows, progress, onlyWithBalance, true)) return false;
    repairRates();
    if (!anyParty) return true;

    engine::DataLayer& db = dataLayer();
    const rt::Variant owned(currentEngine().OwnedBusinessEntityID());
    // The payments' sign, opposite to that of documentsPass; both passes below use it.
    const std::int32_t sign = customers_ ? -1 : 1;

    // Operations: one row per application, one for an operation applied to nothing.
    {
        const std::string sql =
            operationsSql(onlyWithBalance, " ORDER BY vwQTVFinancialOperationsPerBusinessEntity.DateOperation desc");
        RecordsetGuard rs{db, db.GetRecordset(sql, true, true, {owned})};
        if (rs->RecordCount() > 0) progress.show(kStatementPreparing, rs->RecordCount(), true);
        rows.reserve(rs->RecordCount());
        std::int32_t n = 0;
        for (; !rs->eof(); rs->MoveNext()) {
            ++n;
            const std::int32_t operationID = statementInt(rs->value("FinancialOperationID"));
            if (progress.update(statementProgressText(n, *rs, " ID" + std::to_string(operationID)), n)) return false;
            const std::string date = statementRecordDate(*rs, "DateOperation");
            const std::string kind = classifyStatementRecord(date, "PAGO", from_, to_);
            if (kind == "FIN") continue;
            const std::int32_t entity = statementInt(rs->value("BusinessEntityID"));
            const std::int32_t paymentID = statementInt(rs->value("DocumentPaymentID"));
            const std::int32_t documentID = statementInt(rs->value("DocumentID"));
            std::string key;
            // An operation applied to two documents needs two rows, so the application's id joins
            // the key, as in "FinancialOperationID12-DocumentPaymentID34". Without it the second
            // application would land in the first one's row. An unapplied operation has just the
            // first half.
            if (kind == "PAGO") {
                key = "FinancialOperationID" + std::to_string(operationID);
                if (paymentID > 0) key += "-DocumentPaymentID" + std::to_string(paymentID);
            } else {
                key = "BusinessEntityID" + std::to_string(entity);
            }
            // The paid document's id and the record's date are handed over for placing a new row;
            // without a document, zeros and an empty date are passed.
            auto row =
                documentID > 0 ? statementRow(rows, key, 0, documentID, date) : statementRow(rows, key, 0, 0, {});
            const double rate = statementRate(rs->value("Rate"));
            const std::int32_t coefficient = statementInt(rs->value("DebitCreditCoef"));
            // An application counts with the part applied, an unapplied operation with its whole
            // amount: 1000 split into 600 and 400 gives two rows that again make 1000. The sign of
            // Applied is removed because the coefficient supplies the direction.
            const double amount = paymentID > 0
                                      ? statementNumber(rt::Variant(std::fabs(statementNumber(rs->value("Applied")))))
                                      : statementNumber(rs->value("Amount"));
            const double signedAmount = amount * coefficient * sign * rate;
            // Ties the payment to its document's row. An opening row belongs to no single document
            // and gets no AltID.
            if (kind == "PAGO") row->AltID = documentID;
            operationRow(*row, *rs, kind == "PAGO", entity, operationID, rate, coefficient, sign, signedAmount);
        }
    }

    // Documents used as payment (credit notes...) applied to documents.
    std::string sql = kStatementApplications;
    sql += recipientCondition("docDocument.DocRecipientID");
    sql += partyCondition();
    sql += " ORDER BY docDocument.DateDocument desc";
    RecordsetGuard rs{db, db.GetRecordset(sql, true, true, {owned})};
    if (rs->RecordCount() > 0) progress.show(kStatementPreparing, rs->RecordCount(), true);
    std::int32_t n = 0;
    for (; !rs->eof(); rs->MoveNext()) {
        ++n;
        const std::int32_t paymentID = statementInt(rs->value("DocumentPaymentID"));
        if (progress.update(statementProgressText(n, *rs, " ID" + std::to_string(paymentID)), n)) return false;
        const std::string date = statementRecordDate(*rs, "DateDocument");
        const std::string kind = classifyStatementRecord(date, "PAGO", from_, to_);
        if (kind == "FIN") continue;
        const std::int32_t entity = statementInt(rs->value("BusinessEntityID"));
        const std::int32_t documentID = statementInt(rs->value("DocumentID"));
        // The key starts with "DocumentPaymentID", while applications of operations start with
        // "FinancialOperationID", so the two kinds of payment cannot share a row.
        const std::string key = kind == "PAGO" ? "DocumentPaymentID" + std::to_string(paymentID)
                                               : "BusinessEntityID" + std::to_string(entity);
        auto row = documentID > 0 ? statementRow(rows, key, 0, documentID, date) : statementRow(rows, key, 0, 0, {});
        const double rate = statementRate(rs->value("Rate"));
        const std::int32_t affectation = statementInt(rs->value("FinancialAffectation"));
        // The minus before affectation makes up for the payments' sign. For customers, 200 applied
        // from a document with affectation -1 gives 200 * 1 * -1 = -200, a credit.
        const double signedAmount = statementNumber(rs->value("Applied")) * -affectation * sign;
        if (kind == "PAGO") {
            row->AltID = documentID;
            row->TransactionType = "PAGO";
            row->BusinessEntityID = entity;
            // DocumentID holds the application's id here, and AltID above the document it was
            // applied to.
            row->DocumentID = paymentID;
            row->DateDocument = rs->value("DateDocument");
            row->FolioPrefix = statementText(rs->value("FolioPrefix"));
            row->Folio = statementText(rs->value("Folio"));
            row->Title.clear();
            row->OfficialName = statementText(rs->value("OfficialName"));
            row->Total = std::fabs(signedAmount);
            row->Rate = rate;
            row->FinancialAffectation = static_cast<std::int16_t>(sign * -affectation);
            row->IntlSymbol = statementText(rs->value("IntlSymbol"));
            row->ModuleName = "Aplicación a " + statementText(rs->value("ModuleName"));
        } else {
            row->TransactionType = "INIT";
            row->BusinessEntityID = entity;
            row->DateDocument = openingDate();
            row->Title = kStatementOpening;
            row->OfficialName = statementText(rs->value("OfficialName"));
            // Adds with its sign to the party's opening row, next to the earlier documents and
            // operations.
            row->Total += signedAmount;
        }
        addStatementAmount(*row, signedAmount);
    }
    return true;
}

// Builds the statement from one query in which a document comes back once for each payment applied
// to it. The document's part of a record is handled when the id changes, the payment's part on
// each record. It returns nothing and does not act on the result of progress.update.
void AccountStatementLoader::older() {
    StatementProgress progress;
    progress.show(kStatementPreparing, 1, false);
    if (!parties_.all && parties_.ids.empty()) return;
    StatementRows rows(list_);
    engine::DataLayer& db = dataLayer();
    std::string sql = kStatementOlder;
    sql += recipientCondition("vwQTVDocumentMainParameters.DocRecipient");
    sql += partyCondition();
    // The document id keeps the rows of one document together when two share a date.
    sql += " ORDER BY orgBusinessEntity.BusinessEntityID, docDocument.DateDocument, docDocument.DocumentID;";
    RecordsetGuard rs{db, db.GetRecordset(sql, true, true, {rt::Variant(currentEngine().OwnedBusinessEntityID())})};
    if (rs->RecordCount() > 0) progress.show(kStatementPreparing, rs->RecordCount(), false);
    const std::int32_t sign = customers_ ? 1 : -1;
    std::int32_t n = 0;
    std::int32_t lastDocument = 0;
    // Marks that lastDocument holds a real id, so the first record is taken as a new document
    // whatever its id is.
    bool anyDocument = false;
    for (; !rs->eof(); rs->MoveNext()) {
        const std::int32_t documentID = statementInt(rs->value("DocumentID"));
        const std::int32_t entity = statementInt(rs->value("BusinessEntityID"));
        if (!anyDocument || documentID != lastDocument) {
            ++n;
            progress.update(
                statementProgressText(
                    n, *rs, " No." + statementText(rs->value("FolioPrefix")) + statementText(rs->value("Folio"))),
                n);
            const std::string kind =
                classifyStatementRecord(statementRecordDate(*rs, "DateDocument"), "DETALLE", from_, to_);
            // A document after the period gets no row, but its payments are still looked at below,
            // since they are classified by their own date.
            if (kind != "FIN") {
                const std::string key =
                    kind == "DETALLE" ? "ID" + std::to_string(documentID) : "BusinessEntityID" + std::to_string(entity);
                auto row = statementRow(rows, key, 0, 0, {});
                const double rate = statementRate(rs->value("Rate"));
                const std::int32_t affectation = statementInt(rs->value("FinancialAffectation"));
                row->TransactionType = kind;
                row->BusinessEntityID = entity;
                row->DocumentID = documentID;
                row->DateDocument = rs->value("DateDocument");
                row->FolioPrefix = statementText(rs->value("FolioPrefix"));
                row->Folio = statementText(rs->value("Folio"));
                row->Title = statementText(rs->value("Title"));
                row->OfficialName = statementText(rs->value("OfficialName"));
                row->Rate = rate;
                row->DateLastPayment = rs->value("DateLastPayment");
                row->Paid = statementNumber(rs->value("TotalPaid"));
                row->Balance = statementNumber(rs->value("Balance"));
                row->StatusPaidID = static_cast<std::int16_t>(statementInt(rs->value("StatusPaidID")));
                row->FinancialAffectation = static_cast<std::int16_t>(sign * affectation);
                row->IntlSymbol = statementText(rs->value("IntlSymbol"));
                row->ModuleName = statementText(rs->value("ModuleName"));
                // Adds to the row, so the earlier documents of a party gather in the one under its
                // key.
                addStatementAmount(*row, statementNumber(rs->value("Total")) * rate * affectation * sign);
                lastDocument = documentID;
                anyDocument = true;
            }
        }
        const std::int32_t operationID = statementInt(rs->value("FinancialOperationID"));
        // The LEFT JOIN also returns documents without a payment, and payments not tied to an
        // operation; they have no operation id and end here.
        if (operationID <= 0) continue;
        // The operation's own date decides, so a payment inside the period has its own row even
        // when the document it pays is older.
        const std::string kind = classifyStatementRecord(statementRecordDate(*rs, "DateOperation"), "PAGO", from_, to_);
        if (kind == "FIN") continue;
        // No application id in the key, unlike byDocument: an operation that pays 600 on one
        // document and 400 on another is a single row with 1000.
        const std::string key = kind == "PAGO" ? "FinancialOperationID" + std::to_string(operationID)
                                               : "BusinessEntityID" + std::to_string(entity);
        auto row = statementRow(rows, key, 0, 0, {});
        // The payment's own rate, given the alias RatePayment in the query because Rate is the
        // document's.
        const double rate = statementRate(rs->value("RatePayment"));
        const std::int32_t coefficient = statementInt(rs->value("DebitCreditCoef"));
        row->TransactionType = kind;
        row->BusinessEntityID = entity;
        row->DocumentID = operationID;
        row->DateDocument = rs->value("DateOperation");
        row->Folio = statementText(rs->value("DocumentNumber"));
        row->OfficialName = statementText(rs->value("OfficialName"));
        row->Rate = rate;
        row->FinancialAffectation = static_cast<std::int16_t>(sign * coefficient);
        row->IntlSymbol = statementText(rs->value("IntlSymbol"));
        row->ModuleName = coefficient > 0 ? (customers_ ? "Cobro" : "Pago") : "Devolución";
        // Here sign is that of the documents, so the final -1 turns it for a payment: a customer's
        // 600 at rate 1 with coefficient 1 gives -600, so Abono 600. Amount is the part applied to
        // this document, which is why repeated records of one operation can be added up.
        addStatementAmount(*row, statementNumber(rs->value("Amount")) * rate * coefficient * sign * -1);
    }
}

}  // namespace model
