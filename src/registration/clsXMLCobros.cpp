/*
 * Registers the receipt collection with the runtime and ties each receipt's lookup key to its file
 * name.
 */
#include "registration/clsXMLCobros.h"

#include "runtime/Registry.h"

namespace registration {

RT_REGISTER_CLASS("Document.clsXMLCobros", clsXMLCobros);

// Passed both as lookup key and as the receipt's Key, from which LoadXML later builds the path.
std::shared_ptr<clsXMLCobro> clsXMLCobros::Add(const std::string& Key) {
    return model::KeyedList<clsXMLCobro>::Add(Key, Key);
}

const rt::MemberTable& clsXMLCobros::memberTable() const {
    static const rt::MemberTable table = keyedListMembers<clsXMLCobros>();
    return table;
}

}  // namespace registration
