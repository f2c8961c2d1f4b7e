/*
 * Registers the list of paid invoices for creation by name and gives it the keyed list's members.
 */
#include "model/clsDoctoRelacionados.h"

#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsDoctoRelacionados", clsDoctoRelacionados);

const rt::MemberTable& clsDoctoRelacionados::memberTable() const {
    static const rt::MemberTable table = keyedListMembers<clsDoctoRelacionados>();
    return table;
}

}  // namespace model
