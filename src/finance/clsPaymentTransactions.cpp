/*
 * Runs the payment list of a document or operation for late-bound callers. Loading, saving and
 * spreading are handed, with the whole list, to free functions; what stays here is the handling of
 * failures and the cheque-number checks. Load ends a failure in a message, Save puts the rows' ids
 * back and rethrows, and the other loaders and editors raise it again under their own method name.
 * The cheque check looks first in the stored docCheck table, then in the rows in memory, since an
 * unsaved cheque is known to the list alone. The list's fields must be set before a load or save.
 */
#include "finance/clsPaymentTransactions.h"

#include <cmath>

#include "finance/OperationDocumentsLoad.h"
#include "finance/OperationDocumentsSave.h"
#include "finance/PaymentRowsLoad.h"
#include "finance/PaymentRowsLoadOld.h"
#include "finance/PaymentRowsSave.h"
#include "finance/PaymentSpread.h"
#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace finance {

RT_REGISTER_CLASS("Document.clsPaymentTransactions", clsPaymentTransactions);

namespace {

// The PaymentMethodID that marks an operation as a cheque; the loops over the rows skip operations
// with another method before they touch the Check record.
constexpr std::int32_t kChequeMethod = 2;

// A cheque number as a number: its text read in the C locale, nothing when it holds none.
bool chequeNumberOf(const std::string& text, double& out) {
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // An infinite or NaN result is refused too, because the caller compares the number by
    // subtraction.
    return !s.empty() && rt::parseNumber(s, out) && std::isfinite(out);
}

// The ids a row holds before a save, to put back when the save is rolled back.
struct RowIds {
    std::int32_t docTransDocID;
    clsFinancialOperation::SavedIds operation;
};

// The stored cheque that " AND CheckID<>" followed by an id leaves out (blanks and letter case
// aside); 0 for an empty condition. Any other condition raises 5: it is not run as SQL.
std::int32_t excludedByCondition(std::string_view condition) {
    // Blanks are dropped before the comparison, so " AND CheckID<>15" becomes "ANDCheckID<>15";
    // its first 12 characters match the head in any letter case and the rest, "15", is parsed as
    // the id.
    std::string compact;
    for (const char c : condition)
        if (c != ' ') compact += c;
    if (compact.empty()) return 0;
    constexpr std::string_view head = "ANDCHECKID<>";
    // The strict size test sends a bare head with no id to the raise below.
    if (compact.size() > head.size() && rt::iequals(std::string_view(compact).substr(0, head.size()), head)) {
        try {
            // at(0) throws on an empty list, so a tail without an id ends in the same error 5 as a
            // tail that cannot be parsed.
            return document::ParseIdList(std::string_view(compact).substr(head.size())).at(0);
        } catch (...) {
        }
    }
    rt::raise(rt::err::InvalidProcedureCall, "Condición no admitida: " + std::string(condition),
              "clsPaymentTransactions.ValidateCheckNumber");
}

}  // namespace

void clsPaymentTransactions::Load() {
    try {
        loadPaymentRows(*this);
    } catch (const std::exception& e) {
        // The failure stops here: a caller gets a normal return and cannot tell from it that the
        // load was cut short.
        model::showFailure("Error en clsPaymentTransactions.Load", e);
    }
}

void clsPaymentTransactions::Save() {
    std::vector<RowIds> held;
    held.reserve(static_cast<std::size_t>(Count()));
    // Taken before the transaction opens, by position in the list. FinancialOperation() creates an
    // empty operation for a row that has none, so there is one to read ids from and to restore
    // later.
    for (const auto& row : items_) held.push_back({row->DocTransDocID, row->FinancialOperation()->savedIds()});
    try {
        // The transaction lives inside the try block, so it has already been destroyed when the
        // handler puts the ids back. An exception before commit() leaves it uncommitted.
        engine::Transaction tx(model::dataLayer());
        savePaymentRows(*this);
        tx.commit();
    } catch (...) {
        // A rollback undoes the database but not the objects: ids given to rows during the save
        // would point to records that do not exist, and a second Save would take them for stored
        // ones. The index pairs rows with held ids, so the save must not add, remove or reorder
        // rows.
        std::size_t i = 0;
        for (const auto& row : items_) {
            row->DocTransDocID = held[i].docTransDocID;
            row->FinancialOperation()->restoreIds(held[i].operation);
            ++i;
        }
        // Rethrown as it came, so the caller sees the first error with its own number and text.
        throw;
    }
}

void clsPaymentTransactions::LoadOLD() {
    try {
        loadPaymentRowsOld(*this);
    } catch (const std::exception& e) {
        // Unlike Load, the error goes back to the caller, with the method's name as its source;
        // the methods below follow the same pattern.
        rt::raiseAs(e, "clsPaymentTransactions.LoadOLD");
    }
}

void clsPaymentTransactions::LoadDocuments() {
    try {
        loadOperationDocuments(*this);
    } catch (const std::exception& e) {
        rt::raiseAs(e, "clsPaymentTransactions.LoadDocuments");
    }
}

void clsPaymentTransactions::LoadDocumentsOLD(std::int32_t FinancialOperationID) {
    try {
        loadOperationDocumentsOld(*this, FinancialOperationID);
    } catch (const std::exception& e) {
        rt::raiseAs(e, "clsPaymentTransactions.LoadDocumentsOLD");
    }
}

void clsPaymentTransactions::SaveDocuments() {
    try {
        // No transaction is opened and no ids are kept at this level, unlike in Save; the called
        // function has to provide the single unit of work.
        saveOperationDocuments(*this);
    } catch (const std::exception& e) {
        rt::raiseAs(e, "clsPaymentTransactions.SaveDocuments");
    }
}

void clsPaymentTransactions::ApplyPayment(double PaymentAmount, const std::string& PaymentIndexList) {
    try {
        applyPayment(*this, PaymentAmount, PaymentIndexList);
    } catch (const std::exception& e) {
        rt::raiseAs(e, "clsPaymentTransactions.ApplyPayment");
    }
}

void clsPaymentTransactions::ClearPayments(const std::string& PaymentIndexList) {
    try {
        clearPayments(*this, PaymentIndexList);
    } catch (const std::exception& e) {
        rt::raiseAs(e, "clsPaymentTransactions.ClearPayments");
    }
}

rt::Variant clsPaymentTransactions::AddItem(const rt::Variant& NewPaymentTransaction) {
    try {
        auto row = std::dynamic_pointer_cast<clsPaymentTransaction>(
            NewPaymentTransaction.isObject() ? NewPaymentTransaction.obj() : rt::ObjectRef{});
        // A value that is no object and an object of another class both end as a null pointer
        // here, so one test covers them before the list is touched.
        if (!row) rt::raise(rt::err::TypeMismatch, "AddItem espera una fila de pago (clsPaymentTransaction).");
        items_.add(row, rt::CStr(rt::getProperty(NewPaymentTransaction, "Key")));
    } catch (const std::exception& e) {
        rt::raiseAs(e, "clsPaymentTransactions.AddItem");
    }
    return {};
}

std::int32_t clsPaymentTransactions::validateCheckNumberCall(std::int32_t FinancialEntityID,
                                                             const std::string& ExceptionCheckNumbers,
                                                             const rt::Variant& CheckNumber,
                                                             std::int32_t CurrentCheckID,
                                                             const std::string& ExtraCondition) {
    // The condition is reduced to an id before anything is queried, so its text never becomes part
    // of the SQL.
    const std::int32_t excluded = excludedByCondition(ExtraCondition);
    return ValidateCheckNumber(FinancialEntityID, ExceptionCheckNumbers, rt::CDbl(CheckNumber), CurrentCheckID,
                               excluded);
}

std::int32_t clsPaymentTransactions::ValidateCheckNumber(std::int32_t FinancialEntityID,
                                                         std::string_view ExceptionCheckNumbers, double CheckNumber,
                                                         std::int32_t CurrentCheckID, std::int32_t excludedCheckID,
                                                         const clsCheck* current) const {
    // val() of a Null number reads 0, as the number joined to an empty text would.
    std::string sql = "SELECT CheckID FROM docCheck WHERE FinancialEntityID = ? AND val(CheckNumber) = ?";
    // The values are bound by position: account, number, then the excluded id when there is one. A
    // new condition with a placeholder must push its value in the same order as it appears in the
    // text.
    engine::Params params{rt::Variant(FinancialEntityID), rt::Variant(CheckNumber)};
    const std::vector<std::int32_t> exceptions = document::ParseIdList(ExceptionCheckNumbers);
    // The exceptions are joined into the text as parsed integers, not as the caller's string. An
    // empty list must add nothing, since NOT IN needs at least one value.
    if (!exceptions.empty()) sql += " AND val(CheckNumber) NOT IN (" + document::JoinIds(exceptions) + ")";
    if (excludedCheckID != 0) {
        sql += " AND CheckID <> ?";
        params.push_back(rt::Variant(excludedCheckID));
    }
    const rt::Variant found = model::dataLayer().ExecuteScalar(sql, params);
    // A stored match settles the answer and the rows are not looked at. CurrentCheckID plays no
    // part in this query; a stored cheque being edited is left out through excludedCheckID or the
    // exception list.
    if (rt::CDbl(engine::getValue(found)) > 0) return -1;

    for (const auto& row : *this) {
        const auto op = row->FinancialOperation();
        // The exception list is not applied to the rows: it frees numbers of stored cheques, while
        // a number held by another row in memory still counts as used.
        if (op->FinancialEntityID != FinancialEntityID || op->PaymentMethodID != kChequeMethod) continue;
        const auto check = op->Check();
        // The cheque under test: the same record, or the stored cheque being edited. Unsaved
        // cheques all have CheckID 0, so only identity tells them apart.
        if (check.get() == current) continue;
        if (CurrentCheckID > 0 && check->CheckID == CurrentCheckID) continue;
        double number = 0;
        // The comparison is numeric, so a row holding " 125 " clashes with 125. The small
        // tolerance absorbs floating-point noise, and a text without a number cannot clash.
        if (chequeNumberOf(check->CheckNumber, number) && std::fabs(number - CheckNumber) < 1e-6) return -1;
    }
    return 0;
}

double clsPaymentTransactions::GetMaxCheckNumber(std::int32_t FinancialEntityID, std::string_view) const {
    // The join is needed because the deletion mark and the account filter are taken from the
    // operation, not from the cheque. The list's own operation is left out, so its cheque does not
    // raise the maximum while it is edited.
    const rt::Variant max = model::dataLayer().ExecuteScalar(
        "SELECT Max(val(docCheck.CheckNumber)) AS MaxOfCheckNumber FROM docCheck INNER JOIN "
        "docFinancialOperation ON docCheck.FinancialOperationID = docFinancialOperation.FinancialOperationID "
        "WHERE docFinancialOperation.FinancialEntityID = ? AND docFinancialOperation.DeletedOn Is Null AND "
        "docFinancialOperation.FinancialOperationID <> ?",
        {rt::Variant(FinancialEntityID), rt::Variant(FinancialOperationID)});
    return rt::CDbl(engine::getValue(max));
}

std::string clsPaymentTransactions::AllCheckNumbers() {
    std::string out;
    for (const auto& row : *this) {
        const auto op = row->FinancialOperation();
        if (op->PaymentMethodID != kChequeMethod) continue;
        // The comma goes before a number once there is text, so cheque rows "101" and "102" give
        // "101,102" with none at the end.
        if (!out.empty()) out += ',';
        out += op->Check()->CheckNumber;
    }
    return out;
}

const rt::MemberTable& clsPaymentTransactions::memberTable() const {
    using C = clsPaymentTransactions;
    // Built once, on the first call, and shared by all instances; it holds member pointers, not
    // values of one list.
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        for (const rt::MemberGroup& g :
             {rt::field("CurrencyID", &C::CurrencyID), rt::field("BusinessEntityID", &C::BusinessEntityID),
              rt::field("ContactID", &C::ContactID), rt::field("Coef", &C::Coef),
              rt::field("DocumentID", &C::DocumentID), rt::field("FinancialOperationID", &C::FinancialOperationID),
              rt::field("DocRecipient", &C::DocRecipient), rt::field("CoefRefund", &C::CoefRefund)})
            for (const rt::Member& m : g.members) t.add(m);
        addCollectionMembers<C>(t);
        for (rt::Member m :
             {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
              rt::method("ValidateCheckNumber", &C::validateCheckNumberCall, rt::Required{3}),
              rt::method("GetMaxCheckNumber", &C::maxCheckNumberCall),
              rt::method("AllCheckNumbers", &C::AllCheckNumbers), rt::method("LoadOLD", &C::LoadOLD),
              rt::method("LoadDocuments", &C::LoadDocuments),
              rt::method("LoadDocumentsOLD", &C::LoadDocumentsOLD, rt::Required{0}),
              rt::method("SaveDocuments", &C::SaveDocuments),
              rt::method("ApplyPayment", &C::ApplyPayment, rt::Required{1}),
              rt::method("ClearPayments", &C::ClearPayments, rt::Required{0}), rt::method("AddItem", &C::AddItem)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace finance
