/*
 * Stores the applied amounts of a payment list as rows of docDocumentPayment and follows each
 * written link with a log entry and its docDocumentPaymentEspejo row. A document row can yield two
 * links, one in each direction, and then moves the paying document's totals; an operation row
 * stores its operation first and then at most one link. Links already stored are found by their
 * pair of ids and updated, not duplicated. The PayingBalances checks can raise after earlier rows,
 * or an earlier link of the same row, are written, so the work depends on the caller's transaction
 * to undo them.
 */
#include "finance/PaymentRowsSave.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "finance/PayingBalances.h"
#include "finance/clsPaymentTransactions.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/SameAmount.h"

namespace finance {

namespace {

// Decides the direction of a conversion between the two documents of a row. When the open document
// is in this currency, amounts are divided by the row's rate to reach the paying document's
// currency; otherwise they are multiplied by it.
constexpr std::int32_t kNationalCurrency = 3;

// A missing date can come as an empty Variant, a null or a value with no text. All three count as
// missing, so operationDate moves on to its next source whichever it gets.
bool noDate(const rt::Variant& v) { return v.isEmpty() || v.isNull() || engine::textOf(v).empty(); }

// What a save writes into one link row, and the link row it writes it into.
struct LinkValues {
    std::int32_t documentID = 0;
    std::int32_t paymentWithDocumentID = 0;  // 0: the link of an operation
    std::int32_t financialOperationID = 0;
    rt::Variant date;
    double rate = 0;
    // For a document's link this is the applied amount times the row's conversion factor, and
    // amountPaidCurrency is the applied amount itself. For an operation's link this is the applied
    // amount with its sign, and amountPaidCurrency is this times the rate.
    double amount = 0;
    double amountPaidCurrency = 0;
    std::int16_t partiality = 0;
};

// The link as it stood before this save. Its old amount is what the new one is compared with, so
// it has to be read before writeLink overwrites the row.
struct FoundLink {
    std::int32_t id = 0;
    rt::Variant amountPaidCurrency;
    rt::Variant financialOperationID;  // as stored, for the mirror of a document's link
};

// Keeps references to the list and the engine, so it must not outlive the list it was built for.
class PaymentRowsWriter {
public:
    explicit PaymentRowsWriter(clsPaymentTransactions& list)
        : list_(list), eng_(model::currentEngine()), db_(eng_.db()) {}

    // The operation's date is filled in before the branches because both need it: a document row
    // passes it on to its links, and an operation row also saves it with the operation. A row of
    // neither type writes nothing to the database.
    void save(clsPaymentTransaction& row) {
        // Money is applied by its size; a negative application would pay back what the paying
        // record never received.
        if (row.DocumentTypeID == paymentRow::kOperation && row.DocPayAmount <= -0.005) refuseNegative();
        const auto op = row.FinancialOperation();
        if (noDate(op->DateOperation)) op->DateOperation = operationDate(row);
        if (row.DocumentTypeID == paymentRow::kDocument)
            saveDocumentRow(row, op->DateOperation);
        else if (row.DocumentTypeID == paymentRow::kOperation)
            saveOperationRow(row, *op);
    }

private:
    // Both callers test against -0.005, so a rounding remainder such as -0.001 passes as zero
    // while -0.01 is refused.
    [[noreturn]] static void refuseNegative() {
        rt::raise(rt::err::ApplicationDefined, "El importe a aplicar no puede ser negativo.", "Documento");
    }

    // The date a row's links carry when its operation has none: for a document row the paying
    // document's date when it is a credit note, else the open document's when that is one, else
    // the paying document's, else the open document's; for other rows the open document's date
    // when it is a credit note (their id is not a document's).
    rt::Variant operationDate(const clsPaymentTransaction& row) {
        const auto creditNoteDate = [&](std::int32_t id) {
            return db_.DLookup(
                "DateDocument", "DocDocument",
                "DocumentTypeID=" + engine::idText(engine::documentType::kCreditNote) + " AND DocumentID=?",
                {rt::Variant(id)});
        };
        const auto documentDate = [&](std::int32_t id) {
            return db_.DLookup("DateDocument", "docDocument", "DocumentID=?", {rt::Variant(id)});
        };
        if (row.DocumentTypeID != paymentRow::kDocument) return creditNoteDate(list_.DocumentID);
        // The first two lookups filter on the credit note type, so they miss for any other
        // document; the last two drop the filter. An invoice paid with a lease receipt therefore
        // falls through to the third lookup and takes the receipt's date.
        rt::Variant date = creditNoteDate(row.DocTransDocID);
        if (noDate(date)) date = creditNoteDate(list_.DocumentID);
        if (noDate(date)) date = documentDate(row.DocTransDocID);
        if (noDate(date)) date = documentDate(list_.DocumentID);
        return date;
    }

    // Both queries passed here must select the link's id, its paid amount and its operation in
    // that order, since the columns are read by position. Only the first row is used, and no row
    // gives nullopt, which the callers turn into an insert. The recordset is disposed of before
    // the caller writes to the same table.
    std::optional<FoundLink> findLink(const char* sql, std::int32_t a, std::int32_t b) {
        auto rs = db_.GetRecordset(sql, {rt::Variant(a), rt::Variant(b)});
        engine::requireOpen(db_, rs);
        std::optional<FoundLink> found;
        if (!rs->eof()) found = FoundLink{rt::CLng(rs->value(0)), rs->value(1), rs->value(2)};
        db_.Dispose(rs);
        return found;
    }

    // Writes the link (a new row when `id` is 0) and returns its id.
    std::int32_t writeLink(std::int32_t id, const LinkValues& v) {
        const rt::Variant date = v.date.isEmpty() ? rt::Variant::null() : v.date;
        if (v.paymentWithDocumentID != 0) {
            // The values are bound by position. INSERT and UPDATE name the columns in the same
            // order so that one list serves both, and the update only appends the id for its
            // WHERE. A column added to one statement must go into the other and into this list at
            // the same place.
            const engine::Params values{rt::Variant(v.documentID),
                                        rt::Variant(v.paymentWithDocumentID),
                                        date,
                                        rt::Variant(v.amountPaidCurrency),
                                        rt::Variant(v.rate),
                                        rt::Variant(v.amount),
                                        rt::Variant(v.partiality)};
            if (id == 0) {
                db_.ExecuteNonQuery(
                    "INSERT INTO docDocumentPayment (DocumentID, PaymentWithDocumentID, DateOperation, "
                    "AmountPaidCurrency, Rate, Amount, PartialityNumber) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    values);
                // Read straight after the insert, because the mirror row written next is an insert
                // too and would change the last id.
                return static_cast<std::int32_t>(db_.lastInsertId());
            }
            engine::Params byId = values;
            byId.emplace_back(id);
            db_.ExecuteNonQuery(
                "UPDATE docDocumentPayment SET DocumentID = ?, PaymentWithDocumentID = ?, DateOperation = ?, "
                "AmountPaidCurrency = ?, Rate = ?, Amount = ?, PartialityNumber = ? WHERE DocumentPaymentID = ?",
                byId);
            return id;
        }
        // The order differs from the document branch: here the rate and amount come before the
        // paid amount. PaymentWithDocumentID is not named, so an update leaves that column as it
        // is, just as the branch above leaves FinancialOperationID.
        const engine::Params values{rt::Variant(v.documentID),
                                    rt::Variant(v.financialOperationID),
                                    date,
                                    rt::Variant(v.rate),
                                    rt::Variant(v.amount),
                                    rt::Variant(v.amountPaidCurrency),
                                    rt::Variant(v.partiality)};
        if (id == 0) {
            db_.ExecuteNonQuery(
                "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, DateOperation, Rate, Amount, "
                "AmountPaidCurrency, PartialityNumber) VALUES (?, ?, ?, ?, ?, ?, ?)",
                values);
            return static_cast<std::int32_t>(db_.lastInsertId());
        }
        engine::Params byId = values;
        byId.emplace_back(id);
        db_.ExecuteNonQuery(
            "UPDATE docDocumentPayment SET DocumentID = ?, FinancialOperationID = ?, DateOperation = ?, Rate = ?, "
            "Amount = ?, AmountPaidCurrency = ?, PartialityNumber = ? WHERE DocumentPaymentID = ?",
            byId);
        return id;
    }

    // The log entry and the mirror of a link just written.
    void logAndMirror(bool isNew, std::int32_t id, const LinkValues& v, const rt::Variant& storedOperation) {
        eng_.WriteToTableLog(isNew ? "New" : "Edit", "docDocumentPayment.DocumentPaymentID=" + std::to_string(id),
                             "Document", "clsPaymentTransaction", "Save");
        const rt::Variant date = v.date.isEmpty() ? rt::Variant::null() : v.date;
        // The link id comes last so that it fills both the WHERE of the update and the final
        // column of the insert.
        const engine::Params values{rt::Variant(v.documentID),
                                    rt::Variant(v.paymentWithDocumentID),
                                    storedOperation,
                                    date,
                                    rt::Variant(v.rate),
                                    rt::Variant(v.amount),
                                    rt::Variant(v.amountPaidCurrency),
                                    rt::Variant(v.partiality),
                                    rt::Variant(id)};
        // The update is tried first, and a count of zero means the link has no mirror row yet. The
        // insert then adds it, so an older link without a mirror gains one the next time it is
        // saved.
        const int updated = db_.ExecuteNonQuery(
            "UPDATE docDocumentPaymentEspejo SET DocumentID = ?, PaymentWithDocumentID = ?, FinancialOperationID = ?, "
            "DateOperation = ?, Rate = ?, Amount = ?, AmountPaidCurrency = ?, PartialityNumber = ? "
            "WHERE DocumentPaymentID = ?",
            values);
        if (updated > 0) return;
        db_.ExecuteNonQuery(
            "INSERT INTO docDocumentPaymentEspejo (DocumentID, PaymentWithDocumentID, FinancialOperationID, "
            "DateOperation, Rate, Amount, AmountPaidCurrency, PartialityNumber, DocumentPaymentID) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
    }

    // Looked up on first need and kept for the rest of the save. Only document rows ask for it, so
    // a list of operations never runs this query.
    std::int32_t openDocumentCurrency() {
        if (!openCurrency_)
            openCurrency_ = rt::CLng(engine::getValue(
                eng_.Dlookupvalue("currencyID", "docDocument", "DocumentID=?", {rt::Variant(list_.DocumentID)})));
        return *openCurrency_;
    }

    // Records one application in both directions, but only the second one, where the paying
    // document is the one paid, moves that document's totals. A direction with no link and a zero
    // amount is skipped. An existing link whose amount is now zero is rewritten with zero, not
    // deleted.
    void saveDocumentRow(clsPaymentTransaction& row, const rt::Variant& date) {
        const std::int32_t open = list_.DocumentID;
        const std::int32_t paying = row.DocTransDocID;
        bool newLink = false;
        LinkValues v;
        v.date = date;
        v.amountPaidCurrency = row.DocPayAmount;
        v.rate = row.DocPayRate;
        v.partiality = row.PartialityNumber;

        // This document paid with the paying one.
        std::optional<FoundLink> forward = findLink(
            "SELECT DocumentPaymentID, AmountPaidCurrency, FinancialOperationID FROM docDocumentPayment "
            "WHERE DocumentID=? AND PaymentWithDocumentID =?",
            open, paying);
        if (forward || row.DocPayAmount != 0) {
            if (!forward) newLink = true;
            v.documentID = open;
            v.paymentWithDocumentID = paying;
            v.amount = row.DocPayAmount * row.conversionFactor();
            const std::int32_t id = writeLink(forward ? forward->id : 0, v);
            logAndMirror(newLink, id, v, forward ? forward->financialOperationID : rt::Variant::null());
        }

        // The paying document paid with this one.
        std::optional<FoundLink> reverse = findLink(
            "SELECT DocumentPaymentID, AmountPaidCurrency, FinancialOperationID FROM docDocumentPayment "
            "WHERE DocumentID=? AND PaymentWithDocumentID =?",
            paying, open);
        // With no stored link and nothing applied, the paying document has not changed, so its
        // totals are left alone.
        if (!reverse && row.DocPayAmount == 0) return;
        // A negative application already stored may stay as it is; none is made or changed.
        if (row.DocPayAmount <= -0.005 &&
            !(reverse && rt::sameCents(rt::CDbl(engine::getValue(reverse->amountPaidCurrency)), row.DocPayAmount)))
            refuseNegative();
        if (!reverse) newLink = true;
        // What the paying document has used changes by the change of the applied amount, in its
        // own currency.
        double diff = row.DocPayAmount - (reverse ? rt::CDbl(engine::getValue(reverse->amountPaidCurrency)) : 0.0);
        // The whole applied amount is converted alongside its change because the balance check
        // takes both. With the open document in national currency, a rate of 20, 1000 stored and
        // 1500 now applied, diff goes from 500 to 25 and this from 1500 to 75.
        double inPayingCurrency = row.DocPayAmount;
        if (row.DocTransCurrencyID != openDocumentCurrency()) {
            if (openDocumentCurrency() == kNationalCurrency) {
                // Dividing a double by zero would not stop the save but give an infinite or
                // undefined amount, so the zero rate is raised as an error here.
                if (row.DocPayRate == 0) rt::raise(rt::err::DivisionByZero);
                diff /= row.DocPayRate;
                inPayingCurrency /= row.DocPayRate;
            } else {
                diff *= row.DocPayRate;
                inPayingCurrency *= row.DocPayRate;
            }
        }
        // Read again inside this transaction: another user may have spent the document since
        // this window loaded it.
        PayingBalances::checkDocument(paying, inPayingCurrency, diff);
        // Only the two ids change places; the date, rate, paid amount and partiality set for the
        // first direction carry over.
        v.documentID = paying;
        v.paymentWithDocumentID = open;
        v.amount = row.DocPayAmount * row.conversionFactor();
        const std::int32_t id = writeLink(reverse ? reverse->id : 0, v);
        logAndMirror(newLink, id, v, reverse ? reverse->financialOperationID : rt::Variant::null());

        auto rs = db_.GetRecordset("SELECT Total, TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID=?",
                                   {rt::Variant(paying)});
        engine::requireOpen(db_, rs);
        std::optional<double> total;
        double totalPaid = 0;
        if (!rs->eof()) {
            total = rt::CDbl(engine::getValue(rs->value(0)));
            // The stored total moves by the change alone, so saving the same amount again adds
            // nothing. With 200 paid in all, of which 100 came from this link, raising the link to
            // 150 gives 250.
            totalPaid = rt::CDbl(engine::getValue(rs->value(1))) + diff;
        }
        db_.Dispose(rs);
        // No document row was found, so there are no totals to bring up to date; the links already
        // written stay.
        if (!total) return;
        // Balance and status are worked out from the value storedPaid returns, not from the raw
        // sum, so the three columns agree with each other.
        totalPaid = engine::storedPaid(totalPaid);
        db_.ExecuteNonQuery("UPDATE docDocument SET TotalPaid = ?, Balance = ?, StatusPaidID = ? WHERE DocumentID = ?",
                            {rt::Variant(totalPaid), rt::Variant(engine::storedBalance(*total, totalPaid)),
                             rt::Variant(eng_.GetStatusPaidID(*total, totalPaid)), rt::Variant(paying)});
    }

    void saveOperationRow(clsPaymentTransaction& row, clsFinancialOperation& op) {
        // Every operation on the tab is stored again, with the document's party.
        op.BusinessEntityID = list_.BusinessEntityID;
        // Only an operation that already has an id has a stored record to check. The check comes
        // before Save so that a refusal leaves that record unwritten.
        if (op.FinancialOperationID > 0)
            PayingBalances::checkStampedOperation(op.FinancialOperationID, op.Amount, false);
        op.Save();
        // Copied after Save, because an operation that came in without an id has none to link
        // before then. The lookup below and the link itself depend on it.
        row.DocTransDocID = op.FinancialOperationID;

        std::optional<FoundLink> link = findLink(
            "SELECT DocumentPaymentID, AmountPaidCurrency, FinancialOperationID FROM docDocumentPayment "
            "WHERE DocumentID=? AND FinancialOperationID=?",
            list_.DocumentID, row.DocTransDocID);
        // The operation is stored even when nothing is applied from it; only the link is left out.
        if (!link && row.DocPayAmountTransCurrency == 0) return;
        LinkValues v;
        v.documentID = list_.DocumentID;
        v.financialOperationID = op.FinancialOperationID;
        v.date = engine::GetFormatedDateValue(op.DateOperation);
        v.rate = row.DocPayRate;
        // The applied amount is a size, and the three coefficients give it its direction. With 500
        // applied, coefficients 1, -1 and 1 and a rate of 20, amount is -500 and
        // amountPaidCurrency is -10000.
        v.amount = row.DocPayAmount * row.DebitCreditCoef * row.FinancialAffectation * row.CoefRefund;
        v.amountPaidCurrency = v.amount * v.rate;
        v.partiality = row.PartialityNumber;
        const double stored = link ? rt::CDbl(engine::getValue(link->amountPaidCurrency)) : 0.0;
        // The rows carry an application by its size: one the user left as it was keeps the sign it
        // was stored with, rather than turning round against its operation.
        if (link && !rt::sameCents(stored, 0) && rt::sameCents(std::fabs(stored), std::fabs(v.amountPaidCurrency)) &&
            (stored < 0) != (v.amountPaidCurrency < 0)) {
            // With -500 stored and 500 worked out, both figures are turned and -500 is kept. If
            // the user changes the amount to 600 the sizes differ, and the newly worked out sign
            // stands.
            v.amount = -v.amount;
            v.amountPaidCurrency = -v.amountPaidCurrency;
        }
        // Both checks come after the sign has been settled, so they see exactly the amount that
        // will be stored, and before writeLink, so a refusal leaves the link as it was.
        PayingBalances::checkStampedLink(op.FinancialOperationID, link.has_value(), stored, v.amountPaidCurrency);
        PayingBalances::checkOperation(op.FinancialOperationID, link ? link->id : 0, v.amountPaidCurrency, stored);
        const std::int32_t id = writeLink(link ? link->id : 0, v);
        logAndMirror(!link, id, v, rt::Variant(v.financialOperationID));
    }

    clsPaymentTransactions& list_;
    engine::Engine& eng_;
    engine::DataLayer& db_;
    std::optional<std::int32_t> openCurrency_;
};

}  // namespace

// One writer serves the whole list, so the currency lookup is shared. Rows are written one after
// another, and a row that reads a document's TotalPaid sees what the rows before it stored.
void savePaymentRows(clsPaymentTransactions& list) {
    PaymentRowsWriter writer(list);
    for (const auto& row : list) writer.save(*row);
}

}  // namespace finance
