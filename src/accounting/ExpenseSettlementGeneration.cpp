/*
 * Turns the listed register rows into accounting documents in three stages that must keep their
 * order. generate first resolves modules and accounts and stops before writing if one is unusable,
 * then commits the settlement header and, for a cash run, the refund header. Next it loads and
 * builds one expense document per row, collecting the usable ones in a local list. A final
 * transaction writes the lines, removes the pending entries and stores the totals. The helpers in
 * the unnamed namespace each do one database step, and openDocuments works afterwards from the ids
 * and modules kept in the result.
 */
#include "accounting/ExpenseSettlementGeneration.h"

#include <stdexcept>

#include "model/DocumentKinds.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocuments.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "registration/GenerateXMLDocSAT.h"
#include "registration/LoadXMLSAT.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace accounting {

namespace {

constexpr std::int32_t kExpenseType = engine::documentType::kExpenseToVerify;
constexpr std::int32_t kSettlementDocType = engine::documentType::kExpenseSettlement;
constexpr std::int32_t kRefundType = engine::documentType::kRefund;
// Compared exactly, case included, with a row's pagadoCon; only a row with this very text leads to
// a refund.
constexpr const char* kCash = "Efectivo";

// The caller reads a result of 0 as "no module for this type" and refuses the run.
std::int32_t settlementModuleOf(std::int32_t type) {
    return engine::toId(model::currentEngine().Dlookupvalue("ModuleID", "vwQTVModuleDocumentTypeName",
                                                            "DocumentTypeID=?", {rt::Variant(type)}));
}

// The kind found here decides which of the person's accounts a header is charged to. The
// DocRecipientID stored on the header is looked up separately, by module, in settlementHeader.
std::int32_t settlementKindOf(std::int32_t type) {
    return engine::toId(model::currentEngine().Dlookupvalue("DocRecipient", "vwQTVDocumentMainParameters",
                                                            "DocumentTypeID=?", {rt::Variant(type)}));
}

// The person's account a header of the recipient kind is charged to: a debtor's, a creditor's, else 0.
std::int32_t settlementAccount(std::int32_t kind, const SettlementAnswer& answer) {
    if (kind == model::Recipient::Debtor) return answer.DeudorFinancialEntityID;
    if (kind == model::Recipient::Creditor) return answer.AcreedorFinancialEntityID;
    return 0;
}

// A header and its running total. The total starts from what the database already holds, so a run
// adds to a reused header instead of replacing its amount.
struct SettlementHeader {
    std::int32_t id = 0;
    double total = 0;
};

// Finds the header by company, type, reference and account, taking the lowest DocumentID when
// several match, and inserts one when none does. It writes without a transaction of its own, so
// the caller must hold one.
SettlementHeader settlementHeader(std::int32_t type, std::int32_t moduleID, std::int32_t account,
                                  const std::string& reference) {
    engine::DataLayer& db = model::dataLayer();
    engine::Engine& eng = model::currentEngine();
    const std::int32_t company = eng.OwnedBusinessEntityID();
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT DocumentID, Total FROM docDocument WHERE DeletedOn is null AND OwnedBusinessEntityID=? AND "
        "DocumentTypeID=? AND Title=? AND FinancialEntityID=? ORDER BY DocumentID",
        {rt::Variant(company), rt::Variant(type), rt::Variant(reference), rt::Variant(account)});
    // The stored Total is carried into the run: a header found at 500 that receives lines worth
    // 200 is later saved at 700.
    if (!rs->eof()) {
        SettlementHeader found{rt::CLng(rs->value("DocumentID")), engine::toNumber(rs->value("Total"))};
        db.Dispose(rs);
        return found;
    }
    db.Dispose(rs);
    const std::string now = rt::isoDateTime(rt::Now());
    const std::int32_t recipient = engine::toId(
        eng.Dlookupvalue("DocRecipient", "vwQTVModuleDocumentTypeName", "ModuleID=?", {rt::Variant(moduleID)}));
    // The party is derived from the account, so that the header's BusinessEntityID and
    // FinancialEntityID name the same person.
    const std::int32_t party = engine::toId(eng.Dlookupvalue("FinancialBusinessEntityID", "orgFinancialEntity",
                                                             "FinancialEntityID=?", {rt::Variant(account)}));
    db.ExecuteNonQuery(
        "INSERT INTO docDocument (CreatedOn, CreatedBy, ModuleID, DocumentTypeID, DocRecipientID, "
        "OwnedBusinessEntityID, "
        "FinancialEntityID, BusinessEntityID, DateDocument, Title, LanguageID, CurrencyID, Rate, TotalTax) VALUES (?, "
        "?, "
        "?, ?, ?, ?, ?, ?, ?, ?, 3, ?, 1, 0)",
        {rt::Variant(now), rt::Variant(model::engineUserID()), rt::Variant(moduleID), rt::Variant(type),
         rt::Variant(recipient), rt::Variant(company), rt::Variant(account), rt::Variant(party), rt::Variant(now),
         rt::Variant(reference), rt::Variant(eng.CurrencyID())});
    // The id has to be read straight after the insert, before another insert replaces it. A new
    // header starts at a total of 0.
    return {static_cast<std::int32_t>(db.lastInsertId()), 0};
}

// The live expense document that a run stopped before settling built for the register row, and
// its stored total; an id of 0 when none.
struct BuiltExpense {
    std::int32_t id = 0;
    double total = 0;
};

// Goes from the register row to the document it names. A deleted document, or one of another type,
// does not count, and the row is then built afresh.
BuiltExpense builtExpense(std::int32_t DocSATID) {
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT d.DocumentID, d.Total FROM docDocumentCFDiSAT AS s INNER JOIN docDocument AS d ON d.DocumentID = "
        "s.DocumentID WHERE s.DocSATID=? AND d.DeletedOn Is Null AND d.DocumentTypeID=? ORDER BY d.DocumentID",
        {rt::Variant(DocSATID), rt::Variant(kExpenseType)});
    BuiltExpense found;
    if (!rs->eof()) found = {engine::toId(rs->value(0)), engine::toNumber(rs->value(1))};
    db.Dispose(rs);
    return found;
}

// Adds one line whose source is the expense document. Quantity is 1 and tax 0, so the same amount
// serves as unit price and total; the payment method text goes into Comments.
void settlementLine(std::int32_t header, const model::clsDocument& expense, double amount, const std::string& method) {
    engine::DataLayer& db = model::dataLayer();
    // The new line is numbered after the live ones: with three lines on the header it becomes
    // number 4. The count is taken again for each line, so lines must be inserted one after the
    // other.
    const std::int32_t lines = engine::toId(db.ExecuteScalar(
        "SELECT Count(*) FROM docDocumentItem WHERE DeletedOn is Null AND DocumentID=?", {rt::Variant(header)}));
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentItem (DocumentID, Quantity, Description, TaxTypeID, TaxPerc, UnitPrice, Total, "
        "SourceDocumentID, LineNumber, Comments) VALUES (?, 1, ?, Null, 0, ?, ?, ?, ?, ?)",
        {rt::Variant(header), rt::Variant(expense.RazonSocialEmisor), rt::Variant(amount), rt::Variant(amount),
         rt::Variant(expense.DocumentID), rt::Variant(lines + 1), rt::Variant(method)});
}

// SubTotal and Total are equal because the lines carry no tax. The paid information is refreshed
// after the update, when the new total is already stored.
void settlementTotals(std::int32_t header, double total) {
    model::dataLayer().ExecuteNonQuery("UPDATE docDocument SET SubTotal=?, Total=? WHERE DocumentID=?",
                                       {rt::Variant(total), rt::Variant(total), rt::Variant(header)});
    model::currentEngine().UpdateDocumentPaidInfo(header);
}

}  // namespace

// One cash row is enough to make the run need a refund header; an empty list needs none.
bool ExpenseSettlementGeneration::cashPaid(const std::vector<SettlementRow>& rows) {
    for (const SettlementRow& r : rows)
        if (r.pagadoCon == kCash) return true;
    return false;
}

SettlementResult ExpenseSettlementGeneration::generate(const std::vector<SettlementRow>& rows,
                                                       const SettlementAnswer& answer) {
    SettlementResult result;
    const bool cash = cashPaid(rows);
    const std::int32_t expenseModule = settlementModuleOf(kExpenseType);
    result.settlementModuleID = settlementModuleOf(kSettlementDocType);
    result.refundModuleID = settlementModuleOf(kRefundType);
    // The refund module is required only when a row was paid in cash, so a run without cash goes
    // on without one.
    if (expenseModule == 0 || result.settlementModuleID == 0 || (cash && result.refundModuleID == 0)) {
        ui::showInfo("No hay un módulo para los gastos, la comprobación de gastos o el reintegro.", kTitle);
        result.stopped = true;
        return result;
    }
    const std::int32_t settlementAccountID = settlementAccount(settlementKindOf(kSettlementDocType), answer);
    // For another kind settlementAccount has returned 0, which would leave the header without a
    // person. The check comes before the first write, so stopping here leaves nothing behind.
    if (settlementKindOf(kSettlementDocType) != model::Recipient::Creditor &&
        settlementKindOf(kSettlementDocType) != model::Recipient::Debtor) {
        ui::showInfo("El destinatario del módulo de comprobación de gastos debe ser un acreedor o un deudor.", kTitle);
        result.stopped = true;
        return result;
    }
    std::int32_t refundAccountID = settlementAccount(settlementKindOf(kRefundType), answer);
    // The refund falls back on the settlement's account when its own kind is neither creditor nor
    // debtor, or when the person has no account of that kind. With a settlement charged to account
    // 12, such a refund is charged to 12 as well.
    if (refundAccountID == 0) refundAccountID = settlementAccountID;
    const std::int16_t expenseRecipient = static_cast<std::int16_t>(engine::toId(model::currentEngine().Dlookupvalue(
        "DocRecipient", "vwQTVModuleDocumentTypeName", "DocumentTypeID=?", {rt::Variant(kExpenseType)})));

    engine::DataLayer& db = model::dataLayer();
    SettlementHeader settlement, refund;
    {
        // The inner block ends this transaction before a builder opens its own. The headers
        // therefore stay even if each row is skipped later, and a run with the same reference and
        // account finds them again.
        engine::Transaction transaction(db);
        settlement =
            settlementHeader(kSettlementDocType, result.settlementModuleID, settlementAccountID, answer.Referencia);
        if (cash) refund = settlementHeader(kRefundType, result.refundModuleID, refundAccountID, answer.Referencia);
        transaction.commit();
    }
    result.settlementID = settlement.id;
    result.refundID = refund.id;

    // The expense documents are built first, each by the builder in its own transaction with its
    // own questions; an entry is removed only with the line that settles it.
    struct Settled {
        // Both pointers are borrowed: row points into the caller's vector, which must not change
        // during the run, and expense is kept alive by the shared pointer stored in
        // result.documents.
        const SettlementRow* row;
        const model::clsDocument* expense;
        double amount;
    };
    std::vector<Settled> settled;
    model::clsDocuments documents;
    registration::GenerateRun run;
    for (const SettlementRow& row : rows) {
        const std::string which = "Registro " + std::to_string(row.DocSATID);
        auto expense = registration::LoadXMLSAT(documents, row.DocSATID);
        if (!expense) {
            result.skipped.push_back(which + ": no se pudo leer su XML.");
            continue;
        }
        // The entry is read again because it may have been removed since the list was loaded. The
        // amount paid also comes from here, as SettlementRow does not carry it.
        const rt::Variant paid =
            db.ExecuteScalar("SELECT MontoPagado FROM docDocumentCFDiSATPorComprobar WHERE DocSATID=? AND UserID=?",
                             {rt::Variant(row.DocSATID), rt::Variant(model::engineUserID())});
        if (paid.isNull() || paid.isEmpty()) {
            result.skipped.push_back(which + ": ya no está en la lista.");
            continue;
        }
        // The answered cost centre only fills a gap; one the loaded document already has is kept.
        if (expense->CostCenterID == 0) expense->CostCenterID = answer.CostCenterID;
        expense->DocumentTypeID = static_cast<std::int16_t>(kExpenseType);
        expense->ModuleID = expenseModule;
        expense->DocRecipientID = expenseRecipient;
        expense->Title = answer.Referencia;
        // The expense document is charged to the creditor account even when the settlement is
        // charged to the debtor account.
        expense->FinancialEntityID = answer.AcreedorFinancialEntityID;
        expense->Rate = row.rate;
        expense->AcreedorFinancialEntityID = answer.AcreedorFinancialEntityID;
        if (const BuiltExpense built = builtExpense(row.DocSATID); built.id > 0) {
            expense->DocumentID = built.id;
            // The stored total replaces the one loaded from the XML, because the settlement amount
            // below is computed from expense->Total.
            expense->Total = built.total;
        } else {
            expense->DocumentID = registration::GenerateXMLDocSAT(*expense, engine::toNumber(paid), true, false, run);
        }
        // Skipping here keeps the row out of the settled list, so it gets no line and its pending
        // entry survives.
        if (expense->DocumentID == 0) {
            result.skipped.push_back(which + ": no se pudo generar el documento de gasto.");
            continue;
        }
        // Lines are stored converted by the row's rate, in keeping with the header's Rate of 1: a
        // Total of 100 at 17.5 settles 1750.
        settled.push_back({&row, expense.get(), expense->Rate * expense->Total});
        result.documents.push_back(expense);
    }

    // Every line, the entries they settle and both totals in one transaction: each header's
    // version moves once for the run.
    engine::Transaction transaction(db);
    // Both holds must exist before the first line is written, so that they span every change to
    // the headers.
    model::DocumentVersionHold settlementVersion(db, settlement.id);
    model::DocumentVersionHold refundVersion(db, refund.id);
    for (const Settled& s : settled) {
        settlementLine(settlement.id, *s.expense, s.amount, s.row->pagadoCon);
        // A cash row is written twice with the same amount, once on the settlement and once on the
        // refund; other rows appear on the settlement only.
        const bool cashRow = s.row->pagadoCon == kCash && refund.id > 0;
        if (cashRow) settlementLine(refund.id, *s.expense, s.amount, s.row->pagadoCon);
        // Removing the entry in the transaction that writes its line keeps the two in step: a
        // failure before the commit leaves the entry listed and no line stored.
        db.ExecuteNonQuery("DELETE FROM docDocumentCFDISATPorComprobar WHERE DocSATID=? AND UserID=?",
                           {rt::Variant(s.row->DocSATID), rt::Variant(model::engineUserID())});
        settlement.total += s.amount;
        if (cashRow) refund.total += s.amount;
    }
    settlementTotals(settlement.id, settlement.total);
    if (refund.id > 0) settlementTotals(refund.id, refund.total);
    // The holds are released after the totals are stored but before the commit, so that the
    // version changes belong to the same transaction as the lines.
    refundVersion.release();
    settlementVersion.release();
    transaction.commit();
    return result;
}

void ExpenseSettlementGeneration::openDocuments(const SettlementResult& result, bool cash) {
    // The limit is all or nothing: five expense documents are all opened, while six open none and
    // show the message instead.
    if (static_cast<int>(result.documents.size()) <= kOpenLimit) {
        for (const auto& doc : result.documents) {
            std::int32_t moduleID = doc->ModuleID;
            registration::OpenDocument(doc->DocumentID, moduleID);
        }
    } else {
        ui::showInfo(
            "Hay demasiados documentos por abrir (El límite es de 5 documentos para evitar saturar la memoria). Puede "
            "abrir los documentos posteriormente en el módulo de gastos por comprobar",
            kTitle);
    }
    if (ui::askYesNo("¿Desea abrir el documento de 'Comprobación de gastos'?", kTitle)) {
        std::int32_t moduleID = result.settlementModuleID;
        registration::OpenDocument(result.settlementID, moduleID);
    }
    // cash must be the cashPaid value of the rows that gave this result, since refundID is 0 for a
    // run without cash. The test comes first so that the question is not asked in vain.
    if (cash && ui::askYesNo("¿Desea abrir el documento de 'Reintegro'?", kTitle)) {
        std::int32_t moduleID = result.refundModuleID;
        registration::OpenDocument(result.refundID, moduleID);
    }
}

}  // namespace accounting
