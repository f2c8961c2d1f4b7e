/*
 * Registers the concept collection with the runtime under its class name and narrows the generic
 * keyed list to concepts.
 */
#include "registration/clsXMLCobroItems.h"

#include "runtime/Registry.h"

namespace registration {

RT_REGISTER_CLASS("Document.clsXMLCobroItems", clsXMLCobroItems);

// The key is passed twice, so the list's lookup key and the concept's own Key match.
std::shared_ptr<clsXMLCobroItem> clsXMLCobroItems::Add(const std::string& Key) {
    return model::KeyedList<clsXMLCobroItem>::Add(Key, Key);
}

const rt::MemberTable& clsXMLCobroItems::memberTable() const {
    static const rt::MemberTable table = keyedListMembers<clsXMLCobroItems>();
    return table;
}

}  // namespace registration
