#include "finance/clsBankTransfer.h"

#include "finance/OperationRecordList.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace finance {

// Value's ordinals follow the table's order, not the order of the fields.
const model::Columns<clsBankTransfer>& clsBankTransfer::columns() {
    using C = clsBankTransfer;
    using model::Rule;
    static const model::Columns<C> cols{
        {1, "TransferID", &C::TransferID},
        {2, "FinancialOperationID", &C::FinancialOperationID},
        {3, "BankCodeOrigin", &C::BankCodeOrigin},
        {4, "BankNameOrigin", &C::BankNameOrigin},
        {5, "AccountNumberOrigin", &C::AccountNumberOrigin},
        {6, "BankCodeDest", &C::BankCodeDest},
        {7, "BankNameDest", &C::BankNameDest},
        {8, "AccountNumberDest", &C::AccountNumberDest},
        {9, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {10, "CreatedBy", &C::CreatedBy},
        {11, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {12, "DeletedBy", &C::DeletedBy},
        {13, "TrackingNumber", &C::TrackingNumber},
        {14, "AuthorizationNumber", &C::AuthorizationNumber},
        {15, "FinancialEntityID", &C::FinancialEntityID},
    };
    return cols;
}

void clsBankTransfer::Save() { TransferID = model::saveRecord(*this, kTable, kKeyColumn, TransferID); }

void clsBankTransfer::Load() { model::loadRecord(*this, kTable, kKeyColumn, TransferID); }

void clsBankTransfer::Delete() { model::deleteRecord(kTable, kKeyColumn, TransferID); }

std::shared_ptr<clsBankTransfer> clsBankTransfer::LoadFinancialOperation(std::int32_t FinancialOperationID) {
    return recordOfOperation<clsBankTransfer>(FinancialOperationID);
}

const rt::MemberTable& clsBankTransfer::memberTable() const {
    using C = clsBankTransfer;
    static const rt::MemberTable table = model::recordMembers(
        columns().set(), {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete),
                          rt::method("LoadFinancialOperation", &C::LoadFinancialOperation)});
    return table;
}

}  // namespace finance
