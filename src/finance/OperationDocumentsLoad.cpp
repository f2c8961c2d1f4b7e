/*
 * Fills a payment list with the documents a party can settle, one row per document, for a
 * financial operation to show and edit. Both loaders run the same way: clear the list, stop if
 * there is no party, build the query with its positional parameters, then walk the recordset once.
 * Column positions, module authorization and, in the first loader, the operation's existing links
 * are looked up beforehand or remembered, so the loop asks for each only when needed. The loaders
 * differ in where the applied amount and the rate come from, and in how strictly authorization is
 * tested. Within a row, currency comes first, then rate and direction, because the converted
 * balance needs all three.
 */
#include "finance/OperationDocumentsLoad.h"

#include <string>
#include <unordered_map>

#include "finance/PaymentLoadCaches.h"
#include "finance/PaymentRowFill.h"
#include "finance/clsPaymentTransactions.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace finance {

namespace {

// DocRecipient value for which both loaders match the party by ContactID instead of
// BusinessEntityID.
constexpr std::int16_t kEmployee = 7;

// What one operation already applies to each document: the first link's amount (in the
// operation's currency) among the links that are not between documents, and the first link's rate.
struct OperationLinks {
    // The rate and the amount may come from different links of the same document, so each is
    // settled separately.
    struct Link {
        double amount = 0;
        // Tells "no amount taken yet" from a link whose amount is really 0; testing the amount
        // itself would let a later link replace that 0.
        bool hasAmount = false;
        double rate = 0;
    };
    std::unordered_map<std::int32_t, Link> byDocument;
};

// Walks the links in DocumentPaymentID order, which is what makes "first" well defined. For one
// document with links (with document 9, amount 50, rate 18), (no document, 30, 19) and (no
// document, 20, 20), the result is rate 18 from the first link and amount 30 from the second; the
// third changes nothing.
OperationLinks readOperationLinks(engine::DataLayer& db, std::int32_t operationID) {
    OperationLinks links;
    model::RecordsetGuard read{
        db, db.GetRecordset("SELECT DocumentID, PaymentWithDocumentID, AmountPaidCurrency, Rate FROM "
                            "docDocumentPayment WHERE FinancialOperationID=? ORDER BY DocumentPaymentID",
                            {rt::Variant(operationID)})};
    engine::requireOpen(db, read.rs);
    for (; !read.rs->eof(); read.rs->MoveNext()) {
        const std::int32_t documentID = engine::toId(read.rs->value(0));
        // try_emplace leaves an existing entry alone and reports whether it made a new one, so
        // `fresh` is true just for the document's first link.
        auto [it, fresh] = links.byDocument.try_emplace(documentID);
        if (fresh) it->second.rate = paymentNumber(read.rs->value(3));
        // A PaymentWithDocumentID other than 0 marks a link between two documents. Such a link may
        // still give the rate, but its amount is not money applied by this operation's row.
        if (!it->second.hasAmount && paymentNumber(read.rs->value(1)) == 0) {
            it->second.amount = paymentNumber(read.rs->value(2));
            it->second.hasAmount = true;
        }
    }
    return links;
}

// "ShowAuthorization" of each module, read once.
class AuthorizationModules {
public:
    explicit AuthorizationModules(engine::Engine& eng) : eng_(eng) {}
    // Only a parameter value of exactly 1 asks for authorization. The answer is kept for the life
    // of this object, which is one load, so a changed parameter takes effect at the next load.
    bool asksAuthorization(std::int32_t moduleID) {
        auto it = asks_.find(moduleID);
        if (it == asks_.end())
            it =
                asks_
                    .emplace(moduleID,
                             engine::toNumber(rt::Variant(eng_.GetModuleParameter(moduleID, "ShowAuthorization"))) == 1)
                    .first;
        return it->second;
    }

private:
    // Held by reference: the engine must outlive this object.
    engine::Engine& eng_;
    std::unordered_map<std::int32_t, bool> asks_;
};

// The columns of the document balances that a row is filled from.
struct DocumentColumns {
    // Resolves names to positions once, because both queries select every column of the view and
    // so leave the order to it. The positions fit only the recordset they were taken from; a
    // column added here must exist in the view used by both loaders.
    explicit DocumentColumns(const engine::Recordset& rs)
        : id(rs.fieldIndex("DocumentID")),
          date(rs.fieldIndex("DateDocument")),
          recipient(rs.fieldIndex("DocRecipient")),
          module(rs.fieldIndex("ModuleName")),
          prefix(rs.fieldIndex("FolioPrefix")),
          folio(rs.fieldIndex("Folio")),
          total(rs.fieldIndex("Total")),
          paid(rs.fieldIndex("TotalPaid")),
          balance(rs.fieldIndex("Balance")),
          currency(rs.fieldIndex("CurrencyID")),
          moduleID(rs.fieldIndex("ModuleID")),
          authorized(rs.fieldIndex("Authorized")),
          authorized2(rs.fieldIndex("Authorized2")) {}
    int id, date, recipient, module, prefix, folio, total, paid, balance, currency, moduleID, authorized, authorized2;

    // Either of the two authorizations is enough, and a Null in one counts as not given.
    bool authorizedIn(const engine::Recordset& rs) const {
        return paymentNumber(rs.value(authorized)) != 0 || paymentNumber(rs.value(authorized2)) != 0;
    }
};

// The document part of a row: type, id, date, name and the three amounts.
std::shared_ptr<clsPaymentTransaction> addDocumentRow(clsPaymentTransactions& list, const engine::Recordset& rs,
                                                      const DocumentColumns& c) {
    // The id serves three ends: the list key (document 412 becomes "DocID412"), the row's
    // DocTransDocID, and later the search among the operation's links. Currency, rate and applied
    // amount are left for the caller, since the loaders take them from different places.
    const std::int32_t documentID = engine::toId(rs.value(c.id));
    std::string key = "DocID" + std::to_string(documentID);
    auto row = list.Add(key);
    row->DocumentTypeID = paymentRow::kDocument;
    row->DocTransDocID = documentID;
    row->DocTransDate = paymentDate(rs.value(c.date));
    row->DocTransName =
        documentRowName(rs.value(c.module), rs.value(c.recipient), rs.value(c.prefix), rs.value(c.folio));
    row->DocTransTotal = paymentNumber(rs.value(c.total));
    row->DocTransPaid = paymentNumber(rs.value(c.paid));
    row->DocTransBalance = paymentNumber(rs.value(c.balance));
    return row;
}

}  // namespace

// Two filters act in turn: the query picks by party, balance and sign, then the loop drops
// documents that still lack authorization. The rates and texts objects live for this one call and
// are shared by all rows.
void loadOperationDocuments(clsPaymentTransactions& list) {
    list.Clear();
    // Returns only when both ids are missing; the list has been cleared by then, so rows of a
    // former party do not linger.
    if (list.BusinessEntityID < 1 && list.ContactID < 1) return;
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    const std::int32_t owned = eng.OwnedBusinessEntityID();

    // What the operation already pays comes whatever its party, balance, sign or authorization.
    std::string sql;
    // Parameters are bound by position, so they must be added in the order their question marks
    // appear in the finished text.
    engine::Params params;
    const std::string alreadyPaid =
        list.FinancialOperationID > 0
            ? " DocumentID IN(SELECT DocumentID FROM docDocumentPayment WHERE FinancialOperationID=? ) OR "
            : "";
    // The condition on already paid documents stands first in the WHERE, so its parameter goes
    // first, and only when that text was added; otherwise every later value would shift by one.
    if (list.FinancialOperationID > 0) params.emplace_back(list.FinancialOperationID);
    if (list.DocRecipient == kEmployee) {
        sql = "SELECT * From vwQTVFinancePaymentDocumentBalance WHERE " + alreadyPaid +
              " (vwQTVFinancePaymentDocumentBalance.Balance<>0 AND "
              "vwQTVFinancePaymentDocumentBalance.OwnedBusinessEntityID=? AND "
              "vwQTVFinancePaymentDocumentBalance.ContactID=? AND vwQTVFinancePaymentDocumentBalance.DocRecipient=?)";
        params.insert(params.end(),
                      {rt::Variant(owned), rt::Variant(list.ContactID), rt::Variant(std::int32_t{list.DocRecipient})});
    } else {
        // AND binds tighter than OR, so the authorization test at the end belongs to the
        // open-balance alternative and does not filter the already paid documents. Abs lets
        // negative balances through: -0.50 is listed, 0.05 is not.
        sql = "SELECT * FROM [vwQTVFinancePaymentDocumentBalance] WHERE  " + alreadyPaid +
              "(Abs(Balance) > 0.1 AND OwnedBusinessEntityID=? AND [BusinessEntityID] = ? AND DocRecipient=? AND "
              "DocCoef=?) AND IIf([ShowAuthorization]=0,1,Abs([Authorized] Or [Authorized2]))<>0";
        params.insert(params.end(),
                      {rt::Variant(owned), rt::Variant(list.BusinessEntityID),
                       rt::Variant(std::int32_t{list.DocRecipient}), rt::Variant(std::int32_t{list.Coef})});
    }
    const OperationLinks links = readOperationLinks(db, list.FinancialOperationID);
    AuthorizationModules modules(eng);
    LoadAmountTexts texts(db);
    LoadRates rates(eng, list.CurrencyID);

    model::RecordsetGuard read{db, db.GetRecordset(sql, params)};
    engine::requireOpen(db, read.rs);
    const engine::Recordset& rs = *read.rs;
    const DocumentColumns c(rs);
    for (; !read.rs->eof(); read.rs->MoveNext()) {
        // A module that asks for authorization: a document with nothing paid needs one.
        if (modules.asksAuthorization(engine::toId(rs.value(c.moduleID))) && paymentNumber(rs.value(c.paid)) == 0 &&
            !c.authorizedIn(rs))
            continue;
        // No row is added before the authorization test, so a skipped document leaves no trace in
        // the list.
        auto row = addDocumentRow(list, rs, c);
        row->DocTransCurrencyID = engine::toId(rs.value(c.currency));
        // A document without a link keeps the row's initial applied amount and rate.
        if (auto link = links.byDocument.find(row->DocTransDocID); link != links.byDocument.end()) {
            row->DocPayAmount = link->second.amount;
            row->DocPayRate = link->second.rate;
        }
        row->DocTransTotalFormated = texts(row->DocTransTotal, row->DocTransCurrencyID);
        row->DocTransPaidFormated = texts(row->DocTransPaid, row->DocTransCurrencyID);
        row->DocTransBalanceFormated = texts(row->DocTransBalance, row->DocTransCurrencyID);
        // A rate stored with the link wins, so what was applied earlier keeps converting at the
        // rate it was saved with. A rate of 0 means there is none, and the rate for the document's
        // date is used.
        if (row->DocPayRate == 0) row->DocPayRate = rates.rateAt(row->DocTransCurrencyID, row->DocTransDate);
        row->RateCoef = rates.direction(row->DocTransCurrencyID);
        row->AmountBaseCurrency = balanceInListCurrency(row->DocTransBalance, row->DocPayRate, row->RateCoef);
    }
}

// Gets the applied amounts from a join in the query itself instead of a separate pass over the
// links, and takes the operation from the argument, not from the list.
void loadOperationDocumentsOld(clsPaymentTransactions& list, std::int32_t operationID) {
    list.Clear();
    if (list.BusinessEntityID < 1 && list.ContactID < 1) return;
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    const std::int32_t owned = eng.OwnedBusinessEntityID();

    // Each document comes once, with the live links of one operation to it summed: an employee's
    // documents with the given operation's, the others with every operation's so that a document
    // another operation pays is left out.
    std::string sql =
        "SELECT v.*, l.FinancialOperationID AS LinkedOperationID, l.Amount AS LinkedAmount FROM "
        "vwQTVFinancePaymentDocumentBalance AS v LEFT JOIN (SELECT DocumentID, FinancialOperationID, "
        "Sum(AmountPaidCurrency) AS Amount FROM docDocumentPayment WHERE DeletedOn Is Null AND ";
    // The text so far ends inside the subquery's WHERE; each branch below must complete that
    // condition, close the subquery and add the outer WHERE.
    engine::Params params;
    if (list.DocRecipient == kEmployee) {
        sql +=
            "FinancialOperationID=? GROUP BY DocumentID, FinancialOperationID) AS l ON l.DocumentID = v.DocumentID "
            "WHERE v.OwnedBusinessEntityID=? AND v.ContactID=? AND v.DocRecipient=? AND (v.DocumentID In (SELECT "
            "DocumentID FROM docDocumentPayment WHERE FinancialOperationID=0) OR v.Balance<>0.01)";
        // Here the operation's question mark is inside the subquery, ahead of the others, so its
        // id comes first; in the other branch it stands in the outer WHERE and comes last.
        params = {rt::Variant(operationID), rt::Variant(owned), rt::Variant(list.ContactID),
                  rt::Variant(std::int32_t{list.DocRecipient})};
    } else {
        // Grouping by document and operation gives one joined row per operation. With operationID
        // 7, a document linked to 7 and 9 yields two rows and only the one of 7 passes; a document
        // linked to 9 alone drops out, and one with no link passes through the Is Null test.
        sql +=
            "FinancialOperationID>0 GROUP BY DocumentID, FinancialOperationID) AS l ON l.DocumentID = v.DocumentID "
            "WHERE (v.OwnedBusinessEntityID=? AND v.BusinessEntityID = ? AND v.DocRecipient=? AND "
            "v.FinancialAffectation<>0 AND (l.FinancialOperationID Is Null OR l.FinancialOperationID=?)) ORDER BY "
            "v.DateDocument, v.FolioPrefix, v.Folio";
        params = {rt::Variant(owned), rt::Variant(list.BusinessEntityID), rt::Variant(std::int32_t{list.DocRecipient}),
                  rt::Variant(operationID)};
    }
    const std::int32_t defaultCurrency = eng.CurrencyID();  // the installation's currency
    AuthorizationModules modules(eng);
    LoadAmountTexts texts(db);
    LoadRates rates(eng, list.CurrencyID);

    model::RecordsetGuard read{db, db.GetRecordset(sql, params)};
    engine::requireOpen(db, read.rs);
    const engine::Recordset& rs = *read.rs;
    const DocumentColumns c(rs);
    const int linkedOperation = rs.fieldIndex("LinkedOperationID");
    const int linkedAmount = rs.fieldIndex("LinkedAmount");
    for (; !read.rs->eof(); read.rs->MoveNext()) {
        if (modules.asksAuthorization(engine::toId(rs.value(c.moduleID))) && !c.authorizedIn(rs)) continue;
        auto row = addDocumentRow(list, rs, c);
        // The join leaves both linked columns Null on a document without a link; asking for an
        // operation above 0 keeps an id of 0 from claiming such a row.
        if (operationID > 0 && engine::toId(rs.value(linkedOperation)) == operationID)
            row->DocPayAmount = paymentNumber(rs.value(linkedAmount));
        // The document's own currency is kept apart because the texts below are formatted with it
        // even when it is missing, while the conversion uses the installation's currency in its
        // place.
        const std::int32_t ownCurrency = engine::toId(rs.value(c.currency));
        row->DocTransCurrencyID = ownCurrency > 0 ? ownCurrency : defaultCurrency;
        row->DocTransTotalFormated = texts(row->DocTransTotal, ownCurrency);
        row->DocTransPaidFormated = texts(row->DocTransPaid, ownCurrency);
        row->DocTransBalanceFormated = texts(row->DocTransBalance, ownCurrency);
        // A document without a currency is in the installation's currency, and converts as such.
        row->DocPayRate = rates.rateAt(row->DocTransCurrencyID, row->DocTransDate);
        row->RateCoef = rates.direction(row->DocTransCurrencyID);
        // Must stay after the rate and the direction are set, since it converts the balance with
        // both.
        row->AmountBaseCurrency = balanceInListCurrency(row->DocTransBalance, row->DocPayRate, row->RateCoef);
    }
}

}  // namespace finance
