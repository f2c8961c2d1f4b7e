// One disability of a payroll receipt: an orgPayrollItemIncapacidades row (days, kind of
// disability, amount deducted) linked to the receipt by DocumentID.
#pragma once

#include <cstdint>
#include <string>

#include "model/KeyedRecordOf.h"

namespace model {

class clsPayrollItemIncapacidad : public KeyedRecordOf<clsPayrollItemIncapacidad> {
public:
    static constexpr const char* kTable = "orgPayrollItemIncapacidades";
    static constexpr const char* kKeyColumn = "PayrollItemID";

    std::int32_t PayrollItemID = 0;
    std::int32_t DocumentID = 0;
    double Dias = 0;  // single precision
    std::int16_t TipoIncapacidad = 0;
    double Descuento = 0;
    std::int16_t LineNumber = 0;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    static constexpr auto kKey = &clsPayrollItemIncapacidad::PayrollItemID;

    // Save, Load and Delete of the row come from KeyedRecordOf.

    static const Columns<clsPayrollItemIncapacidad>& columns();
    std::string className() const override { return "clsPayrollItemIncapacidad"; }

protected:
    // Save writes every column the record knows, an empty value as Null, so a cleared field is
    // cleared in the row too.
    SaveOptions saveOptions() const override;
};

}  // namespace model
