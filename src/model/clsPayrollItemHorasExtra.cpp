/*
 * Maps an overtime entry to the twelve columns of its row and sets how the inherited Save treats
 * empty values. Horas is a double in memory, so its column carries the rule for single precision.
 */
#include "model/clsPayrollItemHorasExtra.h"

namespace model {

const Columns<clsPayrollItemHorasExtra>& clsPayrollItemHorasExtra::columns() {
    using C = clsPayrollItemHorasExtra;
    static const Columns<C> cols{
        {1, "PayrollItemID", &C::PayrollItemID},
        {2, "DocumentID", &C::DocumentID},
        {3, "Dias", &C::Dias},
        {4, "Horas", &C::Horas, Rule::Single},
        {5, "TipoHoras", &C::TipoHoras},
        {6, "MontoUnitario", &C::MontoUnitario},
        {7, "Total", &C::Total},
        {8, "LineNumber", &C::LineNumber},
        {9, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {10, "CreatedBy", &C::CreatedBy},
        {11, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {12, "DeletedBy", &C::DeletedBy},
    };
    return cols;
}

SaveOptions clsPayrollItemHorasExtra::saveOptions() const {
    SaveOptions options;
    // Only this option is changed; the others keep the defaults of SaveOptions.
    options.skipEmpty = false;
    return options;
}

}  // namespace model
