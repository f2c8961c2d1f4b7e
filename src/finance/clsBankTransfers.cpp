/*
 * Builds the transfer list's member table once, on first use, for all instances.
 */
#include "finance/clsBankTransfers.h"

namespace finance {

const rt::MemberTable& clsBankTransfers::memberTable() const {
    static const rt::MemberTable table = storedListMembers<clsBankTransfers>();
    return table;
}

}  // namespace finance
