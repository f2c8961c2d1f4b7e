/*
 * Maps each public field of a register row to its own name, so that callers working by member name
 * reach the same data as C++ code.
 */
#include "accounting/clsXML.h"

#include "runtime/MemberHelpers.h"

namespace accounting {

const rt::MemberTable& clsXML::memberTable() const {
    using C = clsXML;
    // Built on the first call and shared by all instances, as the entries point to members, not to
    // one object's data.
    static const rt::MemberTable table{
        rt::field("Key", &C::Key),         rt::field("DocSATID", &C::DocSATID),
        rt::field("Fecha", &C::Fecha),     rt::field("UUID", &C::UUID),
        rt::field("Folio", &C::Folio),     rt::field("Monto", &C::Monto),
        rt::field("Divisa", &C::Divisa),   rt::field("TC", &C::TC),
        rt::field("MontoMN", &C::MontoMN), rt::field("Pagado", &C::Pagado),
        rt::field("Saldo", &C::Saldo),     rt::field("TipoComprobante", &C::TipoComprobante),
    };
    return table;
}

}  // namespace accounting
