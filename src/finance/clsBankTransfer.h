// The bank transfer of a financial operation: a docBankTransfer row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/KeyedRecordOf.h"

namespace finance {

class clsBankTransfer : public model::KeyedRecordOf<clsBankTransfer> {
public:
    static constexpr const char* kTable = "docBankTransfer";
    static constexpr const char* kKeyColumn = "TransferID";

    std::int32_t TransferID = 0;
    std::int32_t FinancialOperationID = 0;
    std::int32_t BankCodeOrigin = 0;
    std::string BankNameOrigin;
    std::string AccountNumberOrigin;
    std::int32_t BankCodeDest = 0;
    std::string BankNameDest;
    std::string AccountNumberDest;
    std::string TrackingNumber;
    std::string AuthorizationNumber;
    std::int32_t FinancialEntityID = 0;  // the counterpart's account
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    static constexpr auto kKey = &clsBankTransfer::TransferID;

    // Save, Load and Delete of the row come from KeyedRecordOf. Save writes only the record's own
    // columns, so others (RFCBankOrigin) keep their values.
    // A new record filled from the transfer of the operation (empty when it has none); nothing
    // for an id of 0 or less. This record is left as it is.
    std::shared_ptr<clsBankTransfer> LoadFinancialOperation(std::int32_t FinancialOperationID);

    static const model::Columns<clsBankTransfer>& columns();
    std::string className() const override { return "clsBankTransfer"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace finance
