/*
 * Describes how a bank transfer's fields map to its row and finds the transfer belonging to a
 * financial operation. The column table drives the reading and writing of rows, and memberTable
 * offers the lookup to late-bound callers.
 */
#include "finance/clsBankTransfer.h"

#include "finance/OperationRecordList.h"
#include "runtime/MemberHelpers.h"

namespace finance {

// Value's ordinals follow the table's order, not the order of the fields.
const model::Columns<clsBankTransfer>& clsBankTransfer::columns() {
    using C = clsBankTransfer;
    using model::Rule;
    // TrackingNumber is 13 although the class declares it before CreatedOn, which is 9.
    // Renumbering an entry would change what a caller asking by ordinal receives.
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

std::shared_ptr<clsBankTransfer> clsBankTransfer::LoadFinancialOperation(std::int32_t FinancialOperationID) {
    // The result is a separate object, so callers must use the returned pointer; the one they
    // called on is not filled.
    return recordOfOperation<clsBankTransfer>(FinancialOperationID);
}

const rt::MemberTable& clsBankTransfer::memberTable() const {
    // Only the extra method is named here; rowMembers supplies the rest.
    static const rt::MemberTable table =
        rowMembers({rt::method("LoadFinancialOperation", &clsBankTransfer::LoadFinancialOperation)});
    return table;
}

}  // namespace finance
