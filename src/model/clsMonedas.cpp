/*
 * Registers the currency-name cache as a class and holds the single instance that callers of
 * moduleCache share, so an entry added by one is seen by the others.
 */
#include "model/clsMonedas.h"

#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsMonedas", clsMonedas);

const std::shared_ptr<clsMonedas>& clsMonedas::moduleCache() {
    static const std::shared_ptr<clsMonedas> cache = std::make_shared<clsMonedas>();
    return cache;
}

const rt::MemberTable& clsMonedas::memberTable() const {
    static const rt::MemberTable table = keyedListMembers<clsMonedas>();
    return table;
}

}  // namespace model
