/*
 * Publishes the Key and Valor members for access by name, through one table shared by all
 * instances.
 */
#include "platform/engine/clsValor.h"

#include "runtime/MemberHelpers.h"

namespace engine {

const rt::MemberTable& clsValor::memberTable() const {
    static const rt::MemberTable table{
        rt::field("Key", &clsValor::Key),
        rt::field("Valor", &clsValor::Valor),
    };
    return table;
}

}  // namespace engine
