#include "finance/DeletePaymentSQL.h"

#include <string>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace finance {

void DeletePaymentSQL(std::string_view condition, std::string_view reason, const engine::Params& params) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    const std::string where = " WHERE " + std::string(condition);
    engine::Transaction tx(db);
    // The rows the condition matches, for their audit rows (written in key order, whatever order
    // the server keeps its rows in); the write lock is held from here on.
    std::vector<rt::Variant> ids;
    {
        model::RecordsetGuard rows{db, db.GetRecordset("SELECT DocumentPaymentID FROM docDocumentPayment" + where +
                                                           " ORDER BY DocumentPaymentID",
                                                       params)};
        for (; !rows->eof(); rows->MoveNext()) ids.push_back(rows->value(0));
    }
    if (ids.empty()) return;
    // Each row's amounts move to the deleted columns unless they are 0 (a row deleted before
    // keeps the amounts and the reason of its first removal).
    engine::Params values{rt::Variant(reason), rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(eng.UserID())};
    values.insert(values.end(), params.begin(), params.end());
    db.ExecuteNonQuery(
        "UPDATE docDocumentPayment SET DeletedAmount = IIf(Amount <> 0, Amount, DeletedAmount), "
        "DeletedAmountPaidCurrency = IIf(AmountPaidCurrency <> 0, AmountPaidCurrency, DeletedAmountPaidCurrency), "
        "DeletedReason = IIf(IsNull(DeletedReason) Or DeletedReason = '', ?, DeletedReason), Amount = 0, "
        "AmountPaidCurrency = 0, DeletedOn = ?, DeletedBy = ?" +
            where,
        values);
    const std::string note = reason.empty() ? std::string() : " (" + std::string(reason) + ")";
    for (const rt::Variant& id : ids)
        eng.WriteToTableLog("Delete", "docDocumentPayment.DocumentPaymentID=" + rt::CStr(id) + note, "Document",
                            "modMain", "DeletePaymentSQL");
    tx.commit();
}

}  // namespace finance
