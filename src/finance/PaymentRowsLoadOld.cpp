/*
 * Fills a payment list with documents first and operations second. The type of the current
 * module's document decides which documents can stand against it; for a type outside the three
 * known ones no documents are added, but operations still are. Both steps read their records with
 * one query, set a row's amounts, currency and date, and then hand it to finishRow, which runs one
 * more query per row for the existing link. The conversion to the list's currency happens there
 * for both kinds of row, with the caches shared between them.
 */
#include "finance/PaymentRowsLoadOld.h"

#include <cstdint>
#include <string>

#include "finance/PaymentLoadCaches.h"
#include "finance/PaymentRowFill.h"
#include "finance/clsPaymentTransactions.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace finance {

namespace {

// An invoice's counterparts are the documents of types 6 and 7, credit notes and lease receipts
// (a debit note, 12, is not one of them); theirs are invoices.
constexpr std::int32_t kInvoiceType = engine::documentType::kInvoice;
constexpr std::int32_t kCreditNoteType = engine::documentType::kCreditNote;
constexpr std::int32_t kLeaseReceiptType = engine::documentType::kLeaseReceipt;

class OldPaymentRowsLoader {
public:
    explicit OldPaymentRowsLoader(clsPaymentTransactions& list)
        : list_(list),
          eng_(model::currentEngine()),
          db_(eng_.db()),
          texts_(db_),
          rates_(eng_, list.CurrencyID),
          owned_(eng_.OwnedBusinessEntityID()) {}

    void run() {
        // Either id is enough. With neither there is no party condition to build, and the list
        // stays as it is.
        if (list_.BusinessEntityID < 1 && list_.ContactID < 1) return;
        addDocuments();
        addOperations();
    }

private:
    // The row's amount texts, what the list's document already applies with it (the link query
    // reads rate, applied amount and amount in the row's currency, in that order) and its rate
    // and balance in the list's currency.
    void finishRow(clsPaymentTransaction& row, const char* linkQuery, std::int32_t with) {
        row.DocTransTotalFormated = texts_(row.DocTransTotal, row.DocTransCurrencyID);
        row.DocTransPaidFormated = texts_(row.DocTransPaid, row.DocTransCurrencyID);
        row.DocTransBalanceFormated = texts_(row.DocTransBalance, row.DocTransCurrencyID);
        model::RecordsetGuard link{db_,
                                   db_.GetRecordset(linkQuery, {rt::Variant(with), rt::Variant(list_.DocumentID)})};
        engine::requireOpen(db_, link.rs);
        // Only the first record is used, and both callers order by DocumentPaymentID, so the
        // earliest link id decides. Columns are read by position, so the order of the SELECT list
        // determines which field gets which amount.
        if (!link.rs->eof()) {
            row.DocPayRate = paymentNumber(link.rs->value(0));
            row.DocPayAmount = paymentNumber(link.rs->value(1));
            row.DocPayAmountTransCurrency = paymentNumber(link.rs->value(2));
        }
        // Covers both a row without a link and a link whose rate is Null or 0.
        if (row.DocPayRate == 0) row.DocPayRate = rates_.rateAt(row.DocTransCurrencyID, row.DocTransDate);
        row.RateCoef = rates_.direction(row.DocTransCurrencyID);
        // Needs the rate and the direction from the lines above: a balance of 200 at rate 20 with
        // direction -1 gives 10.
        row.AmountBaseCurrency = balanceInListCurrency(row.DocTransBalance, row.DocPayRate, row.RateCoef);
    }

    // The party condition and its value: the business entity, else the contact.
    std::string party() const { return list_.BusinessEntityID > 0 ? "[BusinessEntityID] = ?" : "[ContactID] = ?"; }
    // Makes the same choice as party(), so the value always belongs to the column named there. If
    // one test changes, the other must too.
    rt::Variant partyValue() const {
        return rt::Variant(list_.BusinessEntityID > 0 ? list_.BusinessEntityID : list_.ContactID);
    }

    void addDocuments() {
        // A module without a type reads as 0, which matches none of the known types, so no
        // documents are added.
        const std::int32_t type =
            rt::CLng(engine::getValue(eng_.DLookup("DocumentTypeID", "vwQTVDocumentMainParameters", "ModuleID=?",
                                                   {rt::Variant(document::moduleState().ModuleID)})));
        std::vector<std::int32_t> counterparts;
        if (type == kInvoiceType)
            counterparts = {kCreditNoteType, kLeaseReceiptType};
        else if (type == kCreditNoteType || type == kLeaseReceiptType)
            counterparts = {kInvoiceType};
        else
            return;

        // Documents of the opposite sign: below 0 against a positive document, else above 0.
        const std::string sign = list_.Coef > 0 ? "<0" : ">0";
        // The first alternative takes documents already linked to the list's document. They need
        // no remaining balance and no matching party or owner, but their type must still be one of
        // the counterparts.
        std::string sql =
            "SELECT * FROM [vwQTVFinancePaymentDocumentBalance]  WHERE (DocumentID IN(SELECT PaymentWithDocumentID "
            "FROM docDocumentPayment WHERE DocumentID=?) AND DocumentTypeID IN(";
        // Values must be appended in the order their question marks appear in the text: the
        // document id first, then owner, party and type for each counterpart. An invoice has two
        // counterparts, which makes 1 + 2 * 3 = 7 values.
        engine::Params params{rt::Variant(list_.DocumentID)};
        // The comma goes before every type but the first, so types 6 and 7 read "6,7".
        for (std::size_t i = 0; i < counterparts.size(); ++i) sql += (i ? "," : "") + std::to_string(counterparts[i]);
        sql += ")) ";
        // Adds one alternative per counterpart type for open documents of the party: opposite
        // sign, more than a cent left, same owner.
        for (const std::int32_t t : counterparts) {
            sql += " OR (DocCoef" + sign + " AND Balance>0.01 AND OwnedBusinessEntityID=? AND " + party() +
                   " AND DocumentTypeID=?)";
            params.insert(params.end(), {rt::Variant(owned_), partyValue(), rt::Variant(t)});
        }
        model::RecordsetGuard read{db_, db_.GetRecordset(sql, params)};
        engine::requireOpen(db_, read.rs);
        // Refers to the recordset held by the guard, so it is usable only while the guard is in
        // scope.
        engine::Recordset& rs = *read.rs;
        const int id = rs.fieldIndex("DocumentID");
        const int date = rs.fieldIndex("DateDocument");
        const int recipient = rs.fieldIndex("DocRecipient");
        const int module = rs.fieldIndex("ModuleName");
        const int prefix = rs.fieldIndex("FolioPrefix");
        const int folio = rs.fieldIndex("Folio");
        const int total = rs.fieldIndex("Total");
        const int paid = rs.fieldIndex("TotalPaid");
        const int balance = rs.fieldIndex("Balance");
        const int currency = rs.fieldIndex("CurrencyID");
        for (; !rs.eof(); rs.MoveNext()) {
            const std::int32_t documentID = engine::toId(rs.value(id));
            std::string key = "DocID" + std::to_string(documentID);
            auto row = list_.Add(key);
            row->DocumentTypeID = paymentRow::kDocument;
            row->DocTransDocID = documentID;
            row->DocTransDate = paymentDate(rs.value(date));
            row->DocTransName =
                documentRowName(rs.value(module), rs.value(recipient), rs.value(prefix), rs.value(folio));
            row->DocTransTotal = paymentNumber(rs.value(total));
            row->DocTransPaid = paymentNumber(rs.value(paid));
            row->DocTransBalance = paymentNumber(rs.value(balance));
            row->DocTransCurrencyID = engine::toId(rs.value(currency));
            // Comes last because it reads the amounts, the currency and the date set above.
            finishRow(*row,
                      "SELECT Rate, Amount, AmountPaidCurrency FROM [docDocumentPayment] WHERE "
                      "[PaymentWithDocumentID] = ? AND DocumentID=? ORDER BY DocumentPaymentID",
                      documentID);
        }
    }

    // Chooses between two queries that deliver the same column names, so a single loop can fill
    // the rows of a contact and of a business entity.
    void addOperations() {
        std::string sql;
        engine::Params params;
        // The business entity takes precedence; the contact's query is used only when no entity is
        // set.
        if (list_.BusinessEntityID < 1) {
            // A contact: the view's records that concern this document, each as it stands.
            sql =
                "SELECT * FROM [vwQTVFinancePaymentBalance] WHERE (FinancialOperationID IN(SELECT FinancialOperationID "
                "FROM docDocumentPayment WHERE Amount<>0) OR ([ContactID] = ? AND Balance>0)) AND DocumentID =?";
            params = {rt::Variant(list_.ContactID), rt::Variant(list_.DocumentID)};
        } else {
            // One record per operation of the company: the party's with more than a cent left once
            // what it applies to other documents is taken off, and those that pay this document.
            sql =
                "SELECT FinancialOperationID, ContactID, BusinessEntityID, ModuleName, DateOperation, DebitCreditCoef, "
                "Amount, Sum(vwQTVFinancePaymentBalance.Assigned) AS Assigned, [Amount]-Sum([Assigned]) AS Balance, "
                "CurrencyID, IntlSymbol, DocRecipient From vwQTVFinancePaymentBalance Where "
                "vwQTVFinancePaymentBalance.OwnedBusinessEntityID=? AND FinancialOperationID IN( SELECT "
                "FinancialOperationID From vwQTVFinancePaymentBalance Where (DocumentID is Null or DocumentID <> ?) "
                "And BusinessEntityID = ? GROUP BY FinancialOperationID, Amount HAVING ([Amount]-Sum(Assigned))>0.01) "
                "  OR vwQTVFinancePaymentBalance.OwnedBusinessEntityID=? AND FinancialOperationID In (SELECT "
                "FinancialOperationID FROM docDocumentPayment WHERE Amount<>0 AND DocumentID=?) GROUP BY "
                "FinancialOperationID, ContactID, BusinessEntityID, ModuleName, DateOperation, DebitCreditCoef, "
                "Amount, "
                "CurrencyID, IntlSymbol, DocRecipient, FinancialOperationID";
            // Owner and document appear twice because the query has two alternatives: owner,
            // document and entity for operations with something left, then owner and document for
            // those that pay this document. Take an operation of 100 with 60 applied elsewhere and
            // 40 here: the inner query leaves out this document and finds 40 left, so it is
            // listed, while the outer sums cover everything and show 100 assigned and a balance of
            // 0.
            params = {rt::Variant(owned_), rt::Variant(list_.DocumentID), rt::Variant(list_.BusinessEntityID),
                      rt::Variant(owned_), rt::Variant(list_.DocumentID)};
        }
        model::RecordsetGuard read{db_, db_.GetRecordset(sql, params)};
        engine::requireOpen(db_, read.rs);
        engine::Recordset& rs = *read.rs;
        const int id = rs.fieldIndex("FinancialOperationID");
        const int date = rs.fieldIndex("DateOperation");
        const int recipient = rs.fieldIndex("DocRecipient");
        const int amount = rs.fieldIndex("Amount");
        const int assigned = rs.fieldIndex("Assigned");
        const int balance = rs.fieldIndex("Balance");
        const int currency = rs.fieldIndex("CurrencyID");
        for (; !rs.eof(); rs.MoveNext()) {
            const std::int32_t operationID = engine::toId(rs.value(id));
            std::string key = "TransID" + std::to_string(operationID);
            auto row = list_.Add(key);
            const auto operation = row->FinancialOperation();
            // Load() takes no argument, so the id has to be in the object before the call.
            operation->FinancialOperationID = operationID;
            operation->Load();
            row->DocumentTypeID = paymentRow::kOperation;
            row->DocTransDocID = operationID;
            row->DocTransDate = paymentDate(rs.value(date));
            const double total = paymentNumber(rs.value(amount));
            // The word follows the sign of the amount: 50 is "Cobro" for recipient 1 and "Pago"
            // for the others, while -50 or 0 is "Devolución" for both.
            if (paymentNumber(rs.value(recipient)) == 1)
                row->DocTransName = total > 0 ? "Cobro" : "Devolución";
            else
                row->DocTransName = total > 0 ? "Pago" : "Devolución";
            row->DocTransTotal = total;
            row->DocTransPaid = paymentNumber(rs.value(assigned));
            row->DocTransBalance = paymentNumber(rs.value(balance));
            row->DocTransCurrencyID = engine::toId(rs.value(currency));
            finishRow(*row,
                      "SELECT Rate, AmountPaidCurrency, Amount FROM [docDocumentPayment] WHERE "
                      "[FinancialOperationID] = ? AND DocumentID=? ORDER BY DocumentPaymentID",
                      operationID);
        }
    }

    clsPaymentTransactions& list_;
    // Initialised in this order: db_ comes from eng_, and the caches below need db_ and eng_
    // ready, so the declarations cannot be reordered freely.
    engine::Engine& eng_;
    engine::DataLayer& db_;
    LoadAmountTexts texts_;
    LoadRates rates_;
    std::int32_t owned_;
};

}  // namespace

// The loader and its caches end with this call; what they read is not reused by a later load.
void loadPaymentRowsOld(clsPaymentTransactions& list) { OldPaymentRowsLoader(list).run(); }

}  // namespace finance
