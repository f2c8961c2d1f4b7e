/*
 * Keeps a list of vouchers in memory: Add settles the key, creates the entry and stores it under
 * that key, and the member table offers the list's methods by name.
 */
#include "model/clsPolizas.h"

#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsPolizas", clsPolizas);

std::shared_ptr<clsPoliza> clsPolizas::Add(std::string& Key) {
    if (Key == "IDNew") {
        // With "ID1" and "ID3" held, the count gives 3; "ID3" is taken, so the new key is "ID4".
        std::int64_t n = Count() + 1;
        while (items_.contains(idKey(n))) ++n;
        Key = idKey(n);
    }
    auto entry = std::make_shared<clsPoliza>();
    entry->Key = Key;
    items_.add(entry, Key);
    return entry;
}

const rt::MemberTable& clsPolizas::memberTable() const {
    using C = clsPolizas;
    static const rt::MemberTable table{rt::method("Add", &C::Add),
                                       rt::method("Item", &C::Item),
                                       rt::propertyGet("Count", &C::Count),
                                       rt::method("Remove", &C::Remove),
                                       rt::propertyGet("NewEnum", &C::enumerated),
                                       rt::propertyGet("_NewEnum", &C::enumerated)};
    return table;
}

}  // namespace model
