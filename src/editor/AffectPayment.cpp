/*
 * Writes one line payment through three linked tables and retires the movements a later save no
 * longer produces. AffectPayment stores the movement first, because its id keys the application,
 * and the application's id in turn goes into the mirror row. Each step looks for an existing row
 * and chooses between insert and update, so saving the same document again does not add second
 * payments. RemoveOtherPayments is meant to follow once all lines are paid, as it needs the
 * complete list of keys. Parameters are positional, so the order of each value list must match its
 * SQL text.
 */
#include "editor/AffectPayment.h"

#include <algorithm>
#include <string>

#include "editor/CopyHeader.h"
#include "finance/DeletePaymentSQL.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace editor {

namespace {

using rt::Variant;

// The document date as the payment rows store it: "YYYY-mm-dd" (Null without a date).
Variant paymentDate(const Variant& date) {
    if (date.isNull() || date.isEmpty()) return Variant();
    double serial = 0;
    // Text has to be parsed first, and text that is no date is stored as Null instead of stopping
    // the save; any other value is taken as a date serial.
    if (date.isString()) {
        if (!rt::parseDate(date.str(), serial)) return Variant();
    } else {
        serial = rt::CDbl(date);
    }
    return Variant(rt::isoDate(serial));
}

}  // namespace

PaymentAccount AffectPayment(engine::Engine& eng, const PaymentDocument& doc, const LinePayment& payment) {
    engine::DataLayer& db = eng.db();
    // The movement of this line and partiality; a retired one is left as it is.
    const std::int32_t found = engine::toId(db.ExecuteScalar(
        "SELECT FinancialOperationID FROM docFinancialOperation WHERE DocumentID = ? AND DocumentItemID = ? AND "
        "PartialityNumber = ? AND DeletedOn Is Null ORDER BY FinancialOperationID",
        {Variant(doc.DocumentID), Variant(payment.DocumentItemID), Variant(payment.PartialityNumber)}));

    PaymentAccount account;
    account.FinancialEntityID = doc.FinancialEntityID;
    account.CurrencyID = engine::toId(eng.Dlookupvalue("CurrencyID", "orgFinancialEntity", "FinancialEntityID = ?",
                                                       {Variant(account.FinancialEntityID)}));
    // The currency settled here is both stored with the movement and returned, so the editor and
    // the row agree.
    if (account.CurrencyID == 0) account.CurrencyID = eng.CurrencyID();

    // Rounded once, before any use, so the movement, the amount in letters, the application and
    // the mirror carry the same figure; 116.004 is stored as 116.00 in all of them.
    const double amount = engine::roundValue(payment.Amount, 2);
    const Variant date = paymentDate(doc.DateDocument);
    // This text stands for partiality 2, the tax. Partiality 1 replaces it with the name of the
    // line's expense type.
    Variant description("Impuestos");
    if (payment.PartialityNumber == 1)
        description = unlessEmpty(engine::textOf(
            eng.DLookup("ItemName", "engRefExpense", "ExpenseID = ?", {Variant(payment.ExpenseTypeID)})));
    const Variant comments = unlessEmpty(payment.Comments);

    // DateAffectation and PaymentMethodID are written Null every time.
    const engine::Params columns{Variant(doc.DocumentID),
                                 Variant(doc.ModuleID),
                                 Variant(doc.DocumentTypeID),
                                 Variant(doc.DocRecipientID),
                                 Variant(eng.OwnedBusinessEntityID()),
                                 date,
                                 Variant(account.FinancialEntityID),
                                 Variant(amount),
                                 Variant(account.CurrencyID),
                                 Variant(eng.GetTotalLetter(amount, account.CurrencyID)),
                                 Variant(amount),
                                 Variant(payment.DebitCreditCoef * amount),
                                 description,
                                 Variant(payment.DebitCreditCoef),
                                 Variant(payment.DocumentItemID),
                                 Variant(payment.PartialityNumber)};
    // Both branches share the sixteen values above. The amount appears twice there, for Amount and
    // AmountRate, which are equal at rate 1, and then signed for the account: a coefficient of -1
    // with 250 gives -250.
    std::int32_t operationID = found;
    if (found == 0) {
        // The creation stamp and user go ahead of the shared values, as the column list starts
        // with them: two plus sixteen fill the eighteen placeholders. Null and the rate 1 are
        // literals in the SQL and take no parameter.
        engine::Params values{Variant(rt::isoDateTime(rt::Now())), Variant(eng.UserID())};
        values.insert(values.end(), columns.begin(), columns.end());
        db.ExecuteNonQuery(
            "INSERT INTO docFinancialOperation (CreatedOn, CreatedBy, DocumentID, ModuleID, DocumentTypeID, "
            "DocRecipientID, "
            "OwnedBusinessEntityID, DateOperation, DateAffectation, FinancialEntityID, Amount, CurrencyID, "
            "TotalLetter, Rate, "
            "AmountRate, FinancialEntityAmount, PaymentMethodID, Description, DebitCreditCoef, DocumentItemID, "
            "PartialityNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, Null, ?, ?, ?, ?, 1, ?, ?, Null, ?, ?, ?, ?)",
            values);
        // Has to be read before the next insert, which would replace the id with its own.
        operationID = static_cast<std::int32_t>(db.lastInsertId());
    } else {
        // The id goes last, for the WHERE clause. CreatedOn and CreatedBy are not in the update,
        // so the movement keeps its first stamp.
        engine::Params values = columns;
        values.push_back(Variant(found));
        db.ExecuteNonQuery(
            "UPDATE docFinancialOperation SET DocumentID = ?, ModuleID = ?, DocumentTypeID = ?, DocRecipientID = ?, "
            "OwnedBusinessEntityID = ?, DateOperation = ?, DateAffectation = Null, FinancialEntityID = ?, Amount = ?, "
            "CurrencyID = ?, TotalLetter = ?, Rate = 1, AmountRate = ?, FinancialEntityAmount = ?, PaymentMethodID = "
            "Null, "
            "Description = ?, DebitCreditCoef = ?, DocumentItemID = ?, PartialityNumber = ? WHERE FinancialOperationID "
            "= ?",
            values);
    }

    // Its application to the document.
    const Variant operation(operationID);
    // Shared by the application and its mirror, in the column order both use; the amount is given
    // twice because Amount and AmountPaidCurrency are the same at rate 1.
    const engine::Params applied{Variant(doc.DocumentID), operation, date, Variant(amount), Variant(amount), comments};
    std::int32_t paymentID = engine::toId(db.ExecuteScalar(
        "SELECT DocumentPaymentID FROM docDocumentPayment WHERE FinancialOperationID = ? ORDER BY DocumentPaymentID",
        {operation}));
    // Looked up by movement and not by document, since a document has one application for each
    // movement. If there are several, the lowest id is the one updated.
    if (paymentID == 0) {
        db.ExecuteNonQuery(
            "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, DateOperation, Amount, Rate, "
            "AmountPaidCurrency, "
            "Comments) VALUES (?, ?, ?, ?, 1, ?, ?)",
            applied);
        paymentID = static_cast<std::int32_t>(db.lastInsertId());
    } else {
        engine::Params values = applied;
        values.push_back(Variant(paymentID));
        db.ExecuteNonQuery(
            "UPDATE docDocumentPayment SET DocumentID = ?, FinancialOperationID = ?, DateOperation = ?, Amount = ?, "
            "Rate = 1, "
            "AmountPaidCurrency = ?, Comments = ? WHERE DocumentPaymentID = ?",
            values);
    }

    // The mirror of the application (a table without a key: its rows of the movement).
    engine::Params mirrored{Variant(paymentID)};
    // The mirror has the same columns with the application's id in front, hence seven values.
    mirrored.insert(mirrored.end(), applied.begin(), applied.end());
    // Selects a constant because existence is all that matters; Null means that no row was found.
    // Without a key, the update below reaches every mirror row of the movement.
    const bool mirrorExists =
        !db.ExecuteScalar("SELECT 1 FROM docDocumentPaymentEspejo WHERE FinancialOperationID = ?", {operation})
             .isNull();
    if (!mirrorExists) {
        db.ExecuteNonQuery(
            "INSERT INTO docDocumentPaymentEspejo (DocumentPaymentID, DocumentID, FinancialOperationID, DateOperation, "
            "Amount, "
            "Rate, AmountPaidCurrency, Comments) VALUES (?, ?, ?, ?, ?, 1, ?, ?)",
            mirrored);
    } else {
        mirrored.push_back(operation);
        db.ExecuteNonQuery(
            "UPDATE docDocumentPaymentEspejo SET DocumentPaymentID = ?, DocumentID = ?, FinancialOperationID = ?, "
            "DateOperation = ?, Amount = ?, Rate = 1, AmountPaidCurrency = ?, Comments = ? WHERE FinancialOperationID "
            "= ?",
            mirrored);
    }
    // The word logged follows the mirror, not the movement: an existing movement whose mirror row
    // had to be added is logged as "New".
    eng.WriteToTableLog(mirrorExists ? "Edit" : "New",
                        "docDocumentPayment.DocumentPaymentID=" + std::to_string(paymentID), "Document", "ucGeneral",
                        "AffectPayment");
    return account;
}

// An empty list retires every live movement tied to a line of the document. Movements without a
// line (DocumentItemID 0 or Null) fall outside the query and stay.
void RemoveOtherPayments(engine::Engine& eng, std::int32_t documentID, const std::vector<PaymentKey>& paid) {
    engine::DataLayer& db = eng.db();
    // The ids are gathered first, and the inner block ends the guard's life, so the recordset is
    // released before the loop below changes the same table.
    std::vector<std::int32_t> retired;
    {
        model::RecordsetGuard rows{
            db,
            db.GetRecordset("SELECT FinancialOperationID, DocumentItemID, PartialityNumber FROM docFinancialOperation "
                            "WHERE DocumentID = ? AND DocumentItemID > 0 AND DeletedOn Is Null",
                            {Variant(documentID)})};
        engine::requireOpen(db, rows.rs);
        for (; !rows->eof(); rows->MoveNext()) {
            const PaymentKey key{engine::toId(rows->value(1)), static_cast<std::int16_t>(engine::toId(rows->value(2)))};
            if (std::find(paid.begin(), paid.end(), key) == paid.end()) retired.push_back(engine::toId(rows->value(0)));
        }
    }
    for (const std::int32_t id : retired) {
        // The payment rows go first, narrowed to this document as well as the movement; the
        // movement is marked afterwards with the time and user.
        finance::DeletePaymentSQL("FinancialOperationID = ? AND DocumentID = ?",
                                  "Document.ucGeneral.AffectPaymentOnSave", {Variant(id), Variant(documentID)});
        db.ExecuteNonQuery(
            "UPDATE docFinancialOperation SET DeletedOn = ?, DeletedBy = ? WHERE FinancialOperationID = ?",
            {Variant(rt::isoDateTime(rt::Now())), Variant(eng.UserID()), Variant(id)});
    }
}

}  // namespace editor
