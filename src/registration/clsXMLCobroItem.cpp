/*
 * Publishes the fields of a receipt concept to the runtime's access by name; the values themselves
 * are filled while the receipt file is read.
 */
#include "registration/clsXMLCobroItem.h"

#include "runtime/MemberHelpers.h"

namespace registration {

// One table serves every concept and is built on the first call. It holds member pointers, not
// values, so sharing it between objects is sound.
const rt::MemberTable& clsXMLCobroItem::memberTable() const {
    using C = clsXMLCobroItem;
    static const rt::MemberTable table{
        rt::field("Key", &C::Key),
        rt::field("Fecha", &C::Fecha),
        rt::field("MontoDocumento", &C::MontoDocumento),
        rt::field("DivisaDocumento", &C::DivisaDocumento),
        rt::field("MontoAplicado", &C::MontoAplicado),
        rt::field("DivisaMontoAplicado", &C::DivisaMontoAplicado),
        rt::field("TipoDeCambio", &C::TipoDeCambio),
        rt::field("UUID", &C::UUID),
        rt::field("Serie", &C::Serie),
        rt::field("Folio", &C::Folio),
        rt::field("DocumentID", &C::DocumentID),
        rt::field("NumParcialidad", &C::NumParcialidad),
    };
    return table;
}

}  // namespace registration
