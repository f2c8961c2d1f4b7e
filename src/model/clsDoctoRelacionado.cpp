/*
 * Lists the fields of a paid invoice for callers that reach them by name; there is no table behind
 * it and no saving.
 */
#include "model/clsDoctoRelacionado.h"

#include "runtime/MemberHelpers.h"

namespace model {

const rt::MemberTable& clsDoctoRelacionado::memberTable() const {
    using C = clsDoctoRelacionado;
    // One table serves all objects, as it holds member pointers, not values. A new field needs an
    // entry here to be reachable by name.
    static const rt::MemberTable table{
        rt::field("Key", &C::Key),
        rt::field("IdDocumento", &C::IdDocumento),
        rt::field("Serie", &C::Serie),
        rt::field("Folio", &C::Folio),
        rt::field("MonedaDR", &C::MonedaDR),
        rt::field("TipoCambioDR", &C::TipoCambioDR),
        rt::field("MetodoDePagoDR", &C::MetodoDePagoDR),
        rt::field("NumParcialidad", &C::NumParcialidad),
        rt::field("ImpSaldoAnt", &C::ImpSaldoAnt),
        rt::field("ImpPagado", &C::ImpPagado),
        rt::field("ImpSaldoInsoluto", &C::ImpSaldoInsoluto),
    };
    return table;
}

}  // namespace model
