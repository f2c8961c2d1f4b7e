/*
 * Ties the docCheck columns to the record's fields for the inherited storage code and the member
 * table. After a row is read, rowLoaded derives the Key from its id. LoadFinancialOperation works
 * from the id it is given and hands back a separate record.
 */
#include "finance/clsCheck.h"

#include "finance/OperationRecordList.h"
#include "runtime/MemberHelpers.h"

namespace finance {

const model::Columns<clsCheck>& clsCheck::columns() {
    using C = clsCheck;
    using model::Rule;
    // Built once, on the first call, and shared by all records. DateAutorizedTransaction carries
    // no EngineDate rule, unlike the other three dates.
    static const model::Columns<C> cols{
        {1, "CheckID", &C::CheckID},
        {2, "FinancialOperationID", &C::FinancialOperationID},
        {3, "CheckTypeID", &C::CheckTypeID},
        {4, "FinancialEntityID", &C::FinancialEntityID},
        {5, "CheckRecipient", &C::CheckRecipient},
        {6, "CheckNumber", &C::CheckNumber},
        {7, "BankCode", &C::BankCode},
        {8, "BankName", &C::BankName},
        {9, "AccountNumber", &C::AccountNumber},
        {10, "LastStatusID", &C::LastStatusID},
        {11, "StatusID", &C::StatusID},
        {12, "DateAutorizedTransaction", &C::DateAutorizedTransaction},
        {13, "Comments", &C::Comments},
        {14, "PrintedOn", &C::PrintedOn, Rule::EngineDate},
        {15, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {16, "CreatedBy", &C::CreatedBy},
        {17, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {18, "DeletedBy", &C::DeletedBy},
        {19, "UserID", &C::UserID},
    };
    return cols;
}

// Needs CheckID to be filled already: id 12 gives "ID-12".
void clsCheck::rowLoaded() { Key = "ID-" + std::to_string(CheckID); }

std::shared_ptr<clsCheck> clsCheck::LoadFinancialOperation(std::int32_t FinancialOperationID) {
    return recordOfOperation<clsCheck>(FinancialOperationID);
}

const rt::MemberTable& clsCheck::memberTable() const {
    static const rt::MemberTable table =
        rowMembers({rt::method("LoadFinancialOperation", &clsCheck::LoadFinancialOperation)});
    return table;
}

}  // namespace finance
