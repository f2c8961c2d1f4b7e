/*
 * Deletes the payments a user took off a document and follows the deletion through to accounting.
 * writeRemovals handles one operation at a time: it checks the balance, stamps and saves the
 * operation, soft-deletes its links, then reads and stamps its vouchers. After the loop it sweeps
 * the document's own links. The vouchers it collects on the way are the input of
 * removeOutsideVouchers, which talks to the outside package and shares no other state with it.
 */
#include "finance/PaymentTabSave.h"

#include <exception>

#include "finance/DeletePaymentSQL.h"
#include "finance/PayingBalances.h"
#include "finance/clsBankTransfer.h"
#include "finance/clsCheck.h"
#include "finance/clsFinancialOperation.h"
#include "finance/clsPaymentTransaction.h"
#include "finance/clsPaymentTransactions.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Registry.h"

namespace finance {

namespace {

// All three settings must hold together; each is converted to a number first, so the comparisons
// are numeric.
bool outsidePackageSynchronised(engine::Engine& eng) {
    auto setting = [&](const char* key) { return rt::CDbl(engine::getValue(rt::Variant(eng.GetDefaultValue(key)))); };
    return setting("AccountingActivated") == 1 && setting("AccountingSynchroWithSoftwareID") != 0 &&
           setting("AccountingSynchroTypeID") == 0;
}

}  // namespace

std::vector<PaymentTabSave::Voucher> PaymentTabSave::writeRemovals(const clsPaymentTransactions& removed,
                                                                   std::int32_t documentID) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = model::dataLayer();
    std::vector<Voucher> vouchers;
    // Read once for the whole run, and not at all when no operation was removed.
    const bool outside = !removed.items().empty() && outsidePackageSynchronised(eng);
    for (const auto& row : removed) {
        const auto op = row->FinancialOperation();
        // Comes before the stamps and the save, so an exception raised here leaves this operation
        // unwritten; operations handled earlier in the loop depend on the caller's rollback.
        PayingBalances::checkStampedOperation(op->FinancialOperationID, op->Amount, true);
        // One moment is shared by the operation, its cheque, its transfer and its vouchers, so
        // their deletion stamps agree.
        const rt::Variant now = rt::Variant::date(rt::Now());
        op->DeletedOn = now;
        op->DeletedBy = eng.UserID();
        if (clsFinancialOperation::hasCheck(op->PaymentMethodID)) {
            op->Check()->DeletedOn = now;
            op->Check()->DeletedBy = eng.UserID();
        }
        if (clsFinancialOperation::hasBankTransfer(op->PaymentMethodID)) {
            op->BankTransfer()->DeletedOn = now;
            op->BankTransfer()->DeletedBy = eng.UserID();
        }
        op->Save();
        DeletePaymentSQL(" FinancialOperationID = ? AND DeletedOn Is Null", "Document.ucPayment.SaveData 1",
                         {rt::Variant(op->FinancialOperationID)});
        const std::string stamp = rt::isoDateTime(now.toDouble());
        auto rs = db.GetRecordset(
            "SELECT PolizaID, Ejercicio, Periodo, Tipo, Num FROM accPoliza WHERE FinancialOperationID = ?",
            {rt::Variant(op->FinancialOperationID)});
        // The IDs are gathered first and the recordset is disposed of before the updates, so
        // accPoliza is not written while it is still being read here.
        std::vector<rt::Variant> ids;
        for (; !rs->eof(); rs->MoveNext()) {
            ids.push_back(rs->value("PolizaID"));
            if (outside)
                vouchers.push_back({rs->value("PolizaID"), rs->value("Ejercicio"), rs->value("Periodo"),
                                    rs->value("Tipo"), rs->value("Num")});
        }
        db.Dispose(rs);
        for (const rt::Variant& id : ids)
            db.ExecuteNonQuery("UPDATE accPoliza SET DeletedOn = ?, DeletedBy = ? WHERE PolizaID = ?",
                               {rt::Variant(stamp), rt::Variant(eng.UserID()), id});
    }
    // Runs once, even when nothing was removed, because a link of this document may point to an
    // operation that was deleted or cancelled somewhere else.
    DeletePaymentSQL(
        " docDocumentPayment.DocumentID = ? AND docDocumentPayment.DeletedOn Is Null AND ( FinancialOperationID in "
        "(SELECT FinancialOperationID FROM "
        "docFinancialOperation WHERE docFinancialOperation.DeletedOn Is Not Null OR "
        "docFinancialOperation.CancelledOn Is Not Null))",
        "Document.ucPayment.SaveData 3", {rt::Variant(documentID)});
    return vouchers;
}

void PaymentTabSave::removeOutsideVouchers(const std::vector<Voucher>& vouchers) {
    for (const Voucher& v : vouchers) {
        // The try sits inside the loop and also covers creating the object, so a failure at any
        // step costs one voucher only.
        try {
            const rt::Variant link(rt::CreateObject("Meridon.clsMain"));
            rt::setProperty(link, "BaltrumLib", rt::Variant(rt::ObjectRef(model::currentEngine().shared_from_this())));
            rt::letProperty(link, "AllIDs", v.PolizaID);
            // The voucher is named by year, period, type and number here, while its PolizaID
            // travels separately through AllIDs, set before the call.
            rt::callMethod(link, "SuprimirPoliza", {v.Ejercicio, v.Periodo, v.Tipo, v.Num});
        } catch (const std::exception&) {
            // The package keeps this voucher; the module's own books already have it deleted.
        }
    }
}

}  // namespace finance
