// The cheque of a financial operation paid or collected by cheque: a docCheck row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/KeyedRecordOf.h"

namespace finance {

class clsCheck : public model::KeyedRecordOf<clsCheck> {
public:
    static constexpr const char* kTable = "docCheck";
    static constexpr const char* kKeyColumn = "CheckID";

    std::int32_t CheckID = 0;
    std::int32_t FinancialOperationID = 0;
    std::int32_t CheckTypeID = 0;  // 1 issued to a supplier, 2 received from a customer
    std::int32_t FinancialEntityID = 0;
    std::string CheckRecipient;
    std::string CheckNumber;
    std::int16_t BankCode = 0;
    std::string BankName;
    std::string AccountNumber;
    std::int32_t LastStatusID = 0;
    std::int32_t StatusID = 0;
    rt::Variant DateAutorizedTransaction;
    std::string Comments;
    rt::Variant PrintedOn;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t UserID = 0;
    static constexpr auto kKey = &clsCheck::CheckID;

    // Save, Load and Delete of the row come from KeyedRecordOf; a Load of a CheckID above 0
    // makes Key "ID-" and the id.
    // A new record filled from the cheque of the operation (empty when it has none); nothing for
    // an id of 0 or less. This record is left as it is.
    std::shared_ptr<clsCheck> LoadFinancialOperation(std::int32_t FinancialOperationID);

    static const model::Columns<clsCheck>& columns();
    std::string className() const override { return "clsCheck"; }
    const rt::MemberTable& memberTable() const override;

protected:
    void rowLoaded() override;

private:
    // Reads many cheques at once and keys them as Load does.
    friend class clsFinancialOperation;
};

}  // namespace finance
