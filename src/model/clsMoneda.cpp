/*
 * Makes the three fields of a currency-name entry reachable by name through one table, built on
 * the first call.
 */
#include "model/clsMoneda.h"

#include "runtime/MemberHelpers.h"

namespace model {

const rt::MemberTable& clsMoneda::memberTable() const {
    using C = clsMoneda;
    static const rt::MemberTable table{rt::field("Key", &C::Key), rt::field("NombreMoneda", &C::NombreMoneda),
                                       rt::field("CurrencyID", &C::CurrencyID)};
    return table;
}

}  // namespace model
