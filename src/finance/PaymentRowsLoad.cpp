/*
 * Fills a payment list with the operations and documents its party can apply to the open document.
 * The links the document already has are read first, because both later steps look rows up in
 * them: operations are added next, documents last. Each row starts from its query record, takes
 * rate and amounts from its link if there is one, and ends with its balance converted through
 * conversionFactor(). The text and rate caches are shared by both steps, so a currency met among
 * the operations is not looked up again for the documents.
 */
#include "finance/PaymentRowsLoad.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "finance/PaymentLoadCaches.h"
#include "finance/clsPaymentTransactions.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace finance {

namespace {

// The first link of the open document to each operation and to each paying document, with the
// paying documents in the order of the links.
struct DocumentLinks {
    // Values stay as read, Nulls included; the code that fills a row converts them.
    struct Link {
        rt::Variant rate, amount, amountPaidCurrency, partiality;
    };
    std::unordered_map<std::int32_t, Link> byOperation;
    // Holds only links whose paying document id is above 0.
    std::unordered_map<std::int32_t, Link> byDocument;
    // May repeat an id when several links name the same document; it only feeds an IN list, where
    // repeats change nothing.
    std::vector<std::int32_t> payingDocuments;
    // Tells whether the table has a PartialityNumber column at all; operation rows leave their
    // PartialityNumber alone when it does not.
    bool hasPartiality = false;
};

// Reads the links in DocumentPaymentID order and stores them with emplace, which ignores a key
// already present. With links 10 and 11 both for operation 5, the maps keep link 10, so the ORDER
// BY decides which rate and amounts a row gets.
DocumentLinks readDocumentLinks(engine::DataLayer& db, std::int32_t documentID) {
    DocumentLinks links;
    auto rs = db.GetRecordset("SELECT * FROM [docDocumentPayment] WHERE [DocumentID] = ? ORDER BY DocumentPaymentID",
                              {rt::Variant(documentID)});
    engine::requireOpen(db, rs);
    links.hasPartiality = model::engineFieldExists("PartialityNumber", *rs);
    const int operation = rs->fieldIndex("FinancialOperationID");
    const int document = rs->fieldIndex("PaymentWithDocumentID");
    const int rate = rs->fieldIndex("Rate");
    const int amount = rs->fieldIndex("Amount");
    const int paidCurrency = rs->fieldIndex("AmountPaidCurrency");
    const int partiality = rs->fieldIndex("PartialityNumber");
    for (; !rs->eof(); rs->MoveNext()) {
        // A negative field index means the column is absent, so the value is not read and an empty
        // Variant takes its place.
        DocumentLinks::Link link{rs->value(rate), rs->value(amount), rs->value(paidCurrency),
                                 partiality >= 0 ? rs->value(partiality) : rt::Variant()};
        const std::int32_t op = engine::toId(rs->value(operation));
        const std::int32_t paying = engine::toId(rs->value(document));
        // This copies the link because the paying-document map may still need it; the emplace
        // below is its last use and can move it.
        links.byOperation.emplace(op, link);
        if (paying > 0) {
            links.payingDocuments.push_back(paying);
            links.byDocument.emplace(paying, std::move(link));
        }
    }
    db.Dispose(rs);
    return links;
}

double numberOrZero(const rt::Variant& v) { return rt::CDbl(engine::getValue(v)); }

// The word that names an operation row for the document's recipient kind; empty for the kinds
// that keep the operation's own name.
std::string operationWord(std::int16_t docRecipient, double debitCreditCoef) {
    // The same sign reads differently by kind: a coefficient of 1 is "Cobro" for kind 1 but
    // "Devolución" for kind 2. A coefficient of 0 falls in with the negative ones.
    switch (docRecipient) {
        case 1:
        case 10:
            return debitCreditCoef > 0 ? "Cobro" : "Devolución";
        case 2:
        case 7:
        case 9:
            return debitCreditCoef > 0 ? "Devolución" : "Pago";
        default:
            return {};
    }
}

// One record of the operations query, as read.
struct OperationRecord {
    // Fields other than the id stay Variants so that a Null can still be told from 0 later; a Null
    // affectation, for one, is replaced by the module's sign.
    std::int32_t id = 0;
    rt::Variant date, name, debitCreditCoef, affectation, amount, assigned, balance, currency;
};

// Serves one load of one list. It keeps a reference to the list, which must outlive it, and writes
// its results straight into it.
class PaymentRowsLoader {
public:
    explicit PaymentRowsLoader(clsPaymentTransactions& list)
        : list_(list),
          eng_(model::currentEngine()),
          db_(eng_.db()),
          texts_(db_),
          rates_(eng_, list.CurrencyID),
          owned_(eng_.OwnedBusinessEntityID()) {}

    void run() {
        // Without a business entity or a contact there is no party to search by, so the list is
        // left untouched.
        if (list_.BusinessEntityID < 1 && list_.ContactID < 1) return;
        links_ = readDocumentLinks(db_, list_.DocumentID);
        addOperations();
        addDocuments();
    }

private:
    // Copies the whole result into memory and disposes of the recordset before returning, so the
    // queries made while rows are built do not run inside an open read.
    std::vector<OperationRecord> readOperations() {
        // A document id above 0 brings in the join on its payments. Otherwise only the party's
        // open operations are asked for.
        const bool applied = list_.DocumentID > 0;
        // Every value below is a number of the list's own, written as such.
        const std::string party = list_.BusinessEntityID > 0
                                      ? " [BusinessEntityID] = " + std::to_string(list_.BusinessEntityID)
                                      : "[ContactID] = " + std::to_string(list_.ContactID);
        std::string sql =
            "SELECT [vwQTVFinancePaymentFinancialOperationBalance].* FROM "
            "vwQTVFinancePaymentFinancialOperationBalance ";
        if (applied)
            sql +=
                " LEFT JOIN [vwQTVFinancePayment-DocumentID] [#Parameter] ON "
                "vwQTVFinancePaymentFinancialOperationBalance.FinancialOperationID = "
                "[vwQTVFinancePayment-DocumentID].FinancialOperationID";
        // For owner 3, Coef 1, recipient 1 and entity 25 the group demands owner 3, coefficient 1,
        // recipient 1 or Null, and entity 25. ABS keeps negative balances too: -0.01 stays, 0.004
        // is left out.
        sql += " WHERE (OwnedBusinessEntityID = " + std::to_string(owned_) +
               " And DebitCreditCoef = " + std::to_string(list_.Coef) +
               " And (DocRecipient = " + std::to_string(list_.DocRecipient) +
               " OR  DocRecipient Is Null) AND ABS(Balance)>=0.01 AND " + party + ")";
        // This stands outside the parentheses above, so an operation linked to the document is
        // read whatever its balance, sign, party or owner. A fully used one would otherwise vanish
        // from the list that shows it applied.
        if (applied) sql += " OR ([vwQTVFinancePayment-DocumentID].FinancialOperationID Is Not Null)";
        sql += " ORDER BY DateOperation";

        auto rs = applied ? db_.GetRecordsetWithParameter(sql, rt::Variant(list_.DocumentID)) : db_.GetRecordset(sql);
        engine::requireOpen(db_, rs);
        // Column positions are looked up once here instead of by name for each record.
        const int id = rs->fieldIndex("FinancialOperationID");
        const int date = rs->fieldIndex("DateOperation");
        const int name = rs->fieldIndex("DocumentName");
        const int coef = rs->fieldIndex("DebitCreditCoef");
        const int affectation = rs->fieldIndex("FinancialAffectation");
        const int amount = rs->fieldIndex("Amount");
        const int assigned = rs->fieldIndex("AmountAssigned");
        const int balance = rs->fieldIndex("Balance");
        const int currency = rs->fieldIndex("CurrencyID");
        std::vector<OperationRecord> records;
        for (; !rs->eof(); rs->MoveNext()) {
            OperationRecord r;
            r.id = rt::CLng(rs->value(id));
            r.date = rs->value(date);
            r.name = rs->value(name);
            r.debitCreditCoef = rs->value(coef);
            r.affectation = rs->value(affectation);
            r.amount = rs->value(amount);
            r.assigned = rs->value(assigned);
            r.balance = rs->value(balance);
            r.currency = rs->value(currency);
            records.push_back(std::move(r));
        }
        db_.Dispose(rs);
        return records;
    }

    // The module's sign, for operations whose own module gives none.
    std::int16_t moduleAffectation() {
        // An empty optional means not asked yet, which differs from a stored 0. The lookup
        // therefore runs at most once per load, and only if some operation has a Null affectation.
        if (!moduleAffectation_) {
            const rt::Variant found = eng_.DLookup("FinancialAffectation", "vwQTVModuleDocumentTypeName", "ModuleID=?",
                                                   {rt::Variant(document::moduleState().ModuleID)});
            moduleAffectation_ = rt::CInt(engine::getValue(found));
        }
        return *moduleAffectation_;
    }

    void addOperations() {
        std::vector<OperationRecord> records = readOperations();
        // An operation already in the list stays as it is; the others are read in one go.
        std::vector<const OperationRecord*> fresh;
        // Runs parallel to fresh: operations[i] belongs to fresh[i], so both must grow together.
        // The pointers in fresh point into records, which must not be resized while they are in
        // use.
        std::vector<std::shared_ptr<clsFinancialOperation>> operations;
        std::unordered_set<std::int32_t> taken;
        for (const OperationRecord& r : records) {
            // Passes over an operation the list already holds under its "TransID" key, and a
            // second record with the same id within this result, so no operation gets two rows
            // from this loop.
            if (list_.item("TransID" + std::to_string(r.id)) || !taken.insert(r.id).second) continue;
            fresh.push_back(&r);
            operations.push_back(std::make_shared<clsFinancialOperation>());
            operations.back()->FinancialOperationID = r.id;
        }
        // The objects carry only their ids up to here. One call loads them all before any row
        // receives its own.
        clsFinancialOperation::loadMany(operations);

        for (std::size_t i = 0; i < fresh.size(); ++i) {
            const OperationRecord& r = *fresh[i];
            std::string key = "TransID" + std::to_string(r.id);
            // The key is the prefix plus the id, such as "TransID57". Documents use "DocID", so
            // operation 57 and document 57 can stand in the same list.
            auto row = list_.Add(key);
            row->setFinancialOperation(operations[i]);
            row->DocumentTypeID = paymentRow::kOperation;
            row->DocTransDocID = r.id;
            row->DocTransDate = rt::CDate(r.date);
            row->DocTransName = r.name.isNull() ? std::string() : rt::CStr(r.name);
            // Kept as a double for operationWord, which tests its sign; the row gets the integer
            // form.
            const double coef = numberOrZero(r.debitCreditCoef);
            row->DebitCreditCoef = rt::CInt(rt::Variant(coef));
            row->FinancialAffectation =
                r.affectation.isNull() ? moduleAffectation() : rt::CInt(engine::getValue(r.affectation));
            row->CoefRefund = list_.CoefRefund;
            // Has to follow the assignment of the record's own name, which it replaces for the
            // kinds that have a word. Other kinds keep the name read from the record.
            if (std::string word = operationWord(list_.DocRecipient, coef); !word.empty())
                row->DocTransName = std::move(word);
            row->DocTransTotal = numberOrZero(r.amount);
            row->DocTransPaid = numberOrZero(r.assigned);
            row->DocTransBalance = numberOrZero(r.balance);
            row->DocTransCurrencyID = rt::CLng(r.currency);
            // The three texts need the amounts and the currency set just above.
            row->DocTransTotalFormated = texts_(row->DocTransTotal, row->DocTransCurrencyID);
            row->DocTransPaidFormated = texts_(row->DocTransPaid, row->DocTransCurrencyID);
            row->DocTransBalanceFormated = texts_(row->DocTransBalance, row->DocTransCurrencyID);
            if (auto link = links_.byOperation.find(r.id); link != links_.byOperation.end()) {
                row->DocPayRate = rt::CDbl(link->second.rate);
                // The row carries the size of what was applied without its sign: a link amount of
                // -250 becomes 250.
                row->DocPayAmount = std::fabs(rt::CDbl(link->second.amount));
                row->DocPayAmountTransCurrency = std::fabs(rt::CDbl(link->second.amountPaidCurrency));
                if (links_.hasPartiality) row->PartialityNumber = rt::CInt(engine::getValue(link->second.partiality));
            }
            // A rate from the link wins. Only a rate still at 0 is replaced by the engine's rate
            // for the operation's currency on the operation's day, so currency and date must
            // already be in the row.
            if (row->DocPayRate == 0) row->DocPayRate = rates_.rateAt(row->DocTransCurrencyID, row->DocTransDate);
            row->RateCoef = rates_.direction(row->DocTransCurrencyID);
            // What the operation can still apply, in the document's currency, as for documents.
            if (row->DocPayRate != 0) row->AmountBaseCurrency = row->DocTransBalance * row->conversionFactor();
        }
    }

    // Adds a row for each document of the opposite sign that still has a balance or already pays
    // the open document. Two checks come before the main query, so a party or a recipient kind
    // with nothing to offer costs little.
    void addDocuments() {
        // Looks for one live document of the party whose module has the opposite affectation: "1"
        // for a negative Coef, "-1" otherwise. Cancelled and deleted documents do not count.
        const rt::Variant first = db_.ExecuteScalar(
            "SELECT docDocument.DocumentID FROM docDocument INNER JOIN engModuleParameter ON docDocument.ModuleID = "
            "engModuleParameter.ModuleID WHERE engModuleParameter.Value = ? AND "
            "engModuleParameter.ParameterKey='FinancialAffectation' AND docDocument.CancelledOn Is Null AND "
            "docDocument.DeletedOn Is Null AND docDocument.BusinessEntityID=? AND docDocument.OwnedBusinessEntityID=?",
            {rt::Variant(list_.Coef < 0 ? "1" : "-1"), rt::Variant(list_.BusinessEntityID), rt::Variant(owned_)});
        // Finding nothing reads as 0 and ends the step; otherwise the value is a document id.
        if (numberOrZero(first) < 1) return;
        // Only these four kinds list documents. Kind 7, for instance, has a word for its
        // operations but gets no document rows.
        switch (list_.DocRecipient) {
            case 1:
            case 2:
            case 9:
            case 10:
                break;
            default:
                return;
        }
        // The parenthesis opened here takes in the linked documents as an alternative to the
        // balance test alone. Sign, recipient, party and owner are joined with AND after it closes
        // and bind linked documents too.
        std::string sql = "SELECT * FROM [vwQTVFinancePaymentDocumentBalance]  WHERE  (Balance > 0.01 ";
        // An empty list would give "in()", which is not valid SQL, so the condition is added only
        // when there are links.
        if (!links_.payingDocuments.empty())
            sql += " or DocumentID in(" + document::JoinIds(links_.payingDocuments) + ")";
        sql += ") AND DocCoef=? AND DocRecipient in(" + engine::idText(engine::docRecipient::kCustomer) + ", " +
               engine::idText(engine::docRecipient::kSupplier) +
               ") AND BusinessEntityID=? AND "
               "vwQTVFinancePaymentDocumentBalance.OwnedBusinessEntityID=? ORDER BY DateDocument";
        // The three values follow the order of the question marks: sign, entity, owner. With Coef
        // 1 the query asks for DocCoef -1.
        auto rs = db_.GetRecordset(sql, {rt::Variant(static_cast<std::int32_t>(-list_.Coef)),
                                         rt::Variant(list_.BusinessEntityID), rt::Variant(owned_)});
        engine::requireOpen(db_, rs);
        // Disposes of the recordset on every way out of the function, including an exception
        // thrown while a row is being filled.
        struct Guard {
            engine::DataLayer& db;
            engine::RecordsetRef& rs;
            ~Guard() { db.Dispose(rs); }
        } guard{db_, rs};
        const int id = rs->fieldIndex("DocumentID");
        const int date = rs->fieldIndex("DateDocument");
        const int recipient = rs->fieldIndex("DocRecipient");
        const int module = rs->fieldIndex("ModuleName");
        const int prefix = rs->fieldIndex("FolioPrefix");
        const int folio = rs->fieldIndex("Folio");
        const int total = rs->fieldIndex("Total");
        const int paid = rs->fieldIndex("TotalPaid");
        const int balance = rs->fieldIndex("Balance");
        const int currency = rs->fieldIndex("CurrencyID");
        const int rate = rs->fieldIndex("Rate");
        for (; !rs->eof(); rs->MoveNext()) {
            const std::int32_t documentID = rt::CLng(rs->value(id));
            std::string key = "DocID" + std::to_string(documentID);
            auto row = list_.Add(key);
            row->DocumentTypeID = paymentRow::kDocument;
            row->DocTransDocID = documentID;
            row->DocTransDate = rt::CDate(rs->value(date));
            row->DocTransName = engine::textOf(rs->value(module)) + " " +
                                (numberOrZero(rs->value(recipient)) == 1 ? "Cliente" : "Proveedor") + " No." +
                                engine::textOf(rs->value(prefix)) + engine::textOf(rs->value(folio));
            // Both signs come from the list itself, not from the record, whose DocCoef is the
            // opposite one.
            row->DebitCreditCoef = list_.Coef;
            row->FinancialAffectation = list_.Coef;
            row->DocTransTotal = numberOrZero(rs->value(total));
            row->DocTransPaid = numberOrZero(rs->value(paid));
            row->DocTransBalance = numberOrZero(rs->value(balance));
            row->DocTransCurrencyID = rt::CLng(rs->value(currency));
            row->DocTransTotalFormated = texts_(row->DocTransTotal, row->DocTransCurrencyID);
            row->DocTransPaidFormated = texts_(row->DocTransPaid, row->DocTransCurrencyID);
            row->DocTransBalanceFormated = texts_(row->DocTransBalance, row->DocTransCurrencyID);
            // Starts with the document's own rate; the rate of its link, if there is one, replaces
            // it below.
            row->DocPayRate = numberOrZero(rs->value(rate));
            if (auto link = links_.byDocument.find(documentID); link != links_.byDocument.end()) {
                row->DocPayRate = rt::CDbl(link->second.rate);
                row->DocPayAmount = rt::CDbl(link->second.amountPaidCurrency);
                row->DocPayAmountTransCurrency = rt::CDbl(link->second.amount);
                row->PartialityNumber = rt::CInt(engine::getValue(link->second.partiality));
            }
            row->RateCoef = rates_.direction(row->DocTransCurrencyID);
            // A rate still at 0 becomes 1 before the conversion. Unlike operations, documents do
            // not ask the engine for the rate of the day.
            if (row->DocPayRate == 0) row->DocPayRate = 1;
            row->AmountBaseCurrency = row->DocTransBalance * row->conversionFactor();
        }
    }

    clsPaymentTransactions& list_;
    // Members are initialised in the order declared here: db_ is taken from eng_, and texts_ and
    // rates_ are built on those two, so this order must be kept.
    engine::Engine& eng_;
    engine::DataLayer& db_;
    LoadAmountTexts texts_;
    LoadRates rates_;
    std::int32_t owned_;
    // Empty until run() fills it, before either of the add steps.
    DocumentLinks links_;
    std::optional<std::int16_t> moduleAffectation_;
};

}  // namespace

// The loader lives for this call alone, so texts, rates and links are read afresh at the next
// load.
void loadPaymentRows(clsPaymentTransactions& list) { PaymentRowsLoader(list).run(); }

}  // namespace finance
