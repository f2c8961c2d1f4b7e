// One overtime entry of a payroll receipt: an orgPayrollItemHorasExtras row (days, hours, kind of
// overtime, amount per hour and amount paid) linked to the receipt by DocumentID.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsPayrollItemHorasExtra : public RecordOf<clsPayrollItemHorasExtra> {
public:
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

    // Inserts the row (PayrollItemID 0 or less) and takes back its key, or updates it; only the
    // columns the record knows are written.
    void Save();
    // Rereads the row of PayrollItemID (nothing for 0 or less, or when the row is gone).
    void Load();
    // Removes the row.
    void Delete();

    static const Columns<clsPayrollItemHorasExtra>& columns();
    std::string className() const override { return "clsPayrollItemHorasExtra"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
