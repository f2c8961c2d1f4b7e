#include "model/clsPayrollItemIncapacidad.h"

#include "model/PayrollItemStore.h"
#include "model/RecordMembers.h"
#include "runtime/MemberHelpers.h"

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

void clsPayrollItemIncapacidad::Save() { PayrollItemID = savePayrollItem(*this, kIncapacidadesTable, PayrollItemID); }

void clsPayrollItemIncapacidad::Load() { loadRecord(*this, kIncapacidadesTable, kPayrollItemKey, PayrollItemID); }

void clsPayrollItemIncapacidad::Delete() { deleteRecord(kIncapacidadesTable, kPayrollItemKey, PayrollItemID); }

const rt::MemberTable& clsPayrollItemIncapacidad::memberTable() const {
    using C = clsPayrollItemIncapacidad;
    static const rt::MemberTable table =
        recordMembers(columns().set(),
                      {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace model
