#include "model/clsPayrollItemHorasExtra.h"

#include "model/PayrollItemStore.h"
#include "model/RecordMembers.h"
#include "runtime/MemberHelpers.h"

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

void clsPayrollItemHorasExtra::Save() { PayrollItemID = savePayrollItem(*this, kHorasExtrasTable, PayrollItemID); }

void clsPayrollItemHorasExtra::Load() { loadRecord(*this, kHorasExtrasTable, kPayrollItemKey, PayrollItemID); }

void clsPayrollItemHorasExtra::Delete() { deleteRecord(kHorasExtrasTable, kPayrollItemKey, PayrollItemID); }

const rt::MemberTable& clsPayrollItemHorasExtra::memberTable() const {
    using C = clsPayrollItemHorasExtra;
    static const rt::MemberTable table =
        recordMembers(columns().set(),
                      {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace model
