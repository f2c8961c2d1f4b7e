// One disability of a payroll receipt: an orgPayrollItemIncapacidades row (days, kind of
// disability, amount deducted) linked to the receipt by DocumentID.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsPayrollItemIncapacidad : public RecordOf<clsPayrollItemIncapacidad> {
public:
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

    // Inserts the row (PayrollItemID 0 or less) and takes back its key, or updates it; only the
    // columns the record knows are written.
    void Save();
    // Rereads the row of PayrollItemID (nothing for 0 or less, or when the row is gone).
    void Load();
    // Removes the row.
    void Delete();

    static const Columns<clsPayrollItemIncapacidad>& columns();
    std::string className() const override { return "clsPayrollItemIncapacidad"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
