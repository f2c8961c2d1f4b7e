/*
 * Publishes the unit's key and name as fields reachable by name at run time.
 */
#include "model/clsUnit.h"

#include "runtime/MemberHelpers.h"

namespace model {

const rt::MemberTable& clsUnit::memberTable() const {
    static const rt::MemberTable table{rt::field("Key", &clsUnit::Key), rt::field("UnitName", &clsUnit::UnitName)};
    return table;
}

}  // namespace model
