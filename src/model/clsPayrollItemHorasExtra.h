// One overtime entry of a payroll receipt: an orgPayrollItemHorasExtras row (days, hours, kind of
// overtime, amount per hour and amount paid) linked to the receipt by DocumentID.
#pragma once

#include <cstdint>
#include <string>

#include "model/KeyedRecordOf.h"

namespace model {

class clsPayrollItemHorasExtra : public KeyedRecordOf<clsPayrollItemHorasExtra> {
public:
    static constexpr const char* kTable = "orgPayrollItemHorasExtras";
    static constexpr const char* kKeyColumn = "PayrollItemID";

    std::int32_t PayrollItemID = 0;
    std::int32_t DocumentID = 0;
    std::int16_t Dias = 0;
    double Horas = 0;  // single precision
    std::string TipoHoras;
    double MontoUnitario = 0;
    double Total = 0;
    std::int16_t LineNumber = 0;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    static constexpr auto kKey = &clsPayrollItemHorasExtra::PayrollItemID;

    // Save, Load and Delete of the row come from KeyedRecordOf.

    static const Columns<clsPayrollItemHorasExtra>& columns();
    std::string className() const override { return "clsPayrollItemHorasExtra"; }

protected:
    // Save writes every column the record knows, an empty value as Null, so a cleared field is
    // cleared in the row too.
    SaveOptions saveOptions() const override;
};

}  // namespace model
