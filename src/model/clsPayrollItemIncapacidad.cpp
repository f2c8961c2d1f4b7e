/*
 * Maps a disability to the ten columns of its row and sets how the inherited Save treats empty
 * values. Here Dias carries the single-precision rule, as it is a double in memory.
 */
#include "model/clsPayrollItemIncapacidad.h"

namespace model {

const Columns<clsPayrollItemIncapacidad>& clsPayrollItemIncapacidad::columns() {
    using C = clsPayrollItemIncapacidad;
    static const Columns<C> cols{
        {1, "PayrollItemID", &C::PayrollItemID},
        {2, "DocumentID", &C::DocumentID},
        {3, "Dias", &C::Dias, Rule::Single},
        {4, "TipoIncapacidad", &C::TipoIncapacidad},
        {5, "Descuento", &C::Descuento},
        {6, "LineNumber", &C::LineNumber},
        {7, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {8, "CreatedBy", &C::CreatedBy},
        {9, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {10, "DeletedBy", &C::DeletedBy},
    };
    return cols;
}

SaveOptions clsPayrollItemIncapacidad::saveOptions() const {
    SaveOptions options;
    // The remaining options stay at the defaults of SaveOptions.
    options.skipEmpty = false;
    return options;
}

}  // namespace model
