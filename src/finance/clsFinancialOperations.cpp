/*
 * Fills a list from one joined query and saves it as a unit. Load reads each operation from the
 * shared result, then fetches its cheque and payment chain separately. Save opens a transaction
 * around those the records open themselves, and keeps a copy of their ids to undo them together.
 */
#include "finance/clsFinancialOperations.h"

#include <unordered_set>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/MemberHelpers.h"

namespace finance {

void clsFinancialOperations::Load(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    model::RecordsetGuard rows = model::openQuery(
        "SELECT docFinancialOperation.* FROM docFinancialOperation INNER JOIN docDocumentPayment ON "
        "docFinancialOperation.FinancialOperationID = docDocumentPayment.FinancialOperationID WHERE "
        "docFinancialOperation.DeletedOn is Null AND docDocumentPayment.DocumentID=?",
        {rt::Variant(DocumentID)});
    if (rows->eof()) return;
    // The binding is made once for the result and passed to each readRow, as the rows all have the
    // same columns.
    const auto binding = clsFinancialOperation().sharedBinding(*rows);
    const int keyField = rows->fieldIndex("FinancialOperationID");
    // An operation linked by several payment rows comes back once for each of them.
    std::unordered_set<std::int32_t> seen;
    for (; !rows->eof(); rows->MoveNext()) {
        const std::int32_t id = rows->value(keyField).toLong();
        if (!seen.insert(id).second) continue;
        std::string key = model::idKey(id);
        auto op = Add(key);
        op->readRow(*rows, *binding);
        // Has to follow readRow, which supplies the CheckID used here. The payment method is not
        // tested, unlike in the operation's own Load.
        const auto check = op->Check();
        check->CheckID = op->CheckID;
        check->Load();
        check->Key = model::idKey(check->CheckID);
        op->loadPaymentChain();
    }
}

void clsFinancialOperations::Save() {
    // A record whose Save fails restores its own ids, but the records before it succeeded and hold
    // new ones; this copy is what puts those back.
    std::vector<clsFinancialOperation::SavedIds> kept;
    for (const auto& op : items_) kept.push_back(op->savedIds());
    try {
        engine::Transaction tx(model::dataLayer());
        for (const auto& op : items_) op->Save();
        tx.commit();
    } catch (...) {
        // The rows written before the failure are gone again, and so are their ids.
        std::size_t i = 0;
        for (const auto& op : items_) op->restoreIds(kept[i++]);
        throw;
    }
}

const rt::MemberTable& clsFinancialOperations::memberTable() const {
    using C = clsFinancialOperations;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save)}) t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace finance
