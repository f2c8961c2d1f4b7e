#include "DeletePaymentSQL.h"

#include <string>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace finance {

namespace {

bool nonZero(const rt::Variant& v) { return rt::CDbl(engine::getValue(v)) != 0; }

}  // namespace

void DeletePaymentSQL(std::string_view condition, std::string_view reason, const engine::Params& params) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    engine::Transaction tx(db);
    model::RecordsetGuard rows{
        db, db.GetRecordset("SELECT * FROM docDocumentPayment WHERE " + std::string(condition),
                            engine::Access::Updatable, params)};
    const int id = rows->fieldIndex("DocumentPaymentID");
    const int amount = rows->fieldIndex("Amount");
    const int amountPaid = rows->fieldIndex("AmountPaidCurrency");
    const int deletedAmount = rows->fieldIndex("DeletedAmount");
    const int deletedAmountPaid = rows->fieldIndex("DeletedAmountPaidCurrency");
    const int deletedReason = rows->fieldIndex("DeletedReason");
    const int deletedOn = rows->fieldIndex("DeletedOn");
    const int deletedBy = rows->fieldIndex("DeletedBy");
    const rt::Variant now(rt::isoDateTime(rt::Now()));
    const rt::Variant user(eng.UserID());
    const std::string note = reason.empty() ? std::string() : " (" + std::string(reason) + ")";
    while (!rows->eof()) {
        if (const rt::Variant a = rows->value(amount); nonZero(a)) rows->setValue(deletedAmount, a);
        if (const rt::Variant a = rows->value(amountPaid); nonZero(a)) rows->setValue(deletedAmountPaid, a);
        if (const rt::Variant r = rows->value(deletedReason); r.isNull() || rt::CStr(r).empty())
            rows->setValue(deletedReason, rt::Variant(reason));
        rows->setValue(amount, rt::Variant(0.0));
        rows->setValue(amountPaid, rt::Variant(0.0));
        rows->setValue(deletedOn, now);
        rows->setValue(deletedBy, user);
        rows->Update();
        eng.WriteToTableLog("Delete", "docDocumentPayment.DocumentPaymentID=" + rt::CStr(rows->value(id)) + note,
                            "Document", "modMain", "DeletePaymentSQL");
        rows->MoveNext();
    }
    tx.commit();
}

}  // namespace finance
