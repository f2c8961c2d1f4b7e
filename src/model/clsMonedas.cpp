#include "clsMonedas.h"

#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsMonedas", clsMonedas);

std::shared_ptr<clsMoneda> clsMonedas::Add(const std::string& Key, const std::string& sKey) {
    auto m = std::make_shared<clsMoneda>();
    m->Key = Key;
    items_.add(m, sKey);
    return m;
}

std::shared_ptr<clsMoneda> clsMonedas::Item(const rt::Variant& index) const {
    return items_.item(rt::Locator::fromVariant(index));
}

void clsMonedas::Remove(const rt::Variant& index) { items_.remove(rt::Locator::fromVariant(index)); }

const std::shared_ptr<clsMonedas>& clsMonedas::moduleCache() {
    static const std::shared_ptr<clsMonedas> cache = std::make_shared<clsMonedas>();
    return cache;
}

const rt::MemberTable& clsMonedas::memberTable() const {
    using C = clsMonedas;
    static const rt::MemberTable table{
        rt::method("Add", &C::Add, rt::Required{1}), rt::method("Item", &C::Item),
        rt::propertyGet("Count", &C::Count),         rt::method("Remove", &C::Remove),
        rt::propertyGet("NewEnum", &C::enumerated),  rt::propertyGet("_NewEnum", &C::enumerated)};
    return table;
}

}  // namespace model
