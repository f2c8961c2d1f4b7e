/*
 * Gives loaded cheques their own Key and publishes the list's members by name.
 */
#include "finance/clsChecks.h"

namespace finance {

void clsChecks::loaded(clsCheck& r) { r.Key = "ID-" + std::to_string(r.CheckID); }

const rt::MemberTable& clsChecks::memberTable() const {
    static const rt::MemberTable table = storedListMembers<clsChecks>();
    return table;
}

}  // namespace finance
