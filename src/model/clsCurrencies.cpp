/*
 * Loads, stores and searches the currency list, leaving everything but the symbol search to the
 * shared list helpers.
 */
#include "model/clsCurrencies.h"

#include <utility>

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

void clsCurrencies::Load() { loadList<clsCurrency>(*this, "SELECT * FROM [engRefCurrency]", {}, "CurrencyID"); }

void clsCurrencies::Save() { saveEach(*this, &clsCurrency::CurrencyID); }

void clsCurrencies::RemoveDeleted() { deleteEach(*this); }

std::int32_t clsCurrencies::GetMonedaCurrencyID(const std::string& Moneda) const {
    for (const auto& c : items_)
        if (c->IntlSymbol == Moneda) return c->CurrencyID;
    // An unsaved currency that matches also gives 0, its CurrencyID until Save.
    return 0;
}

const rt::MemberTable& clsCurrencies::memberTable() const {
    using C = clsCurrencies;
    static const rt::MemberTable table = [] {
        // Built by hand, the collection members first, so that GetMonedaCurrencyID can stand
        // beside the usual list methods.
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("RemoveDeleted", &C::RemoveDeleted),
                             rt::method("GetMonedaCurrencyID", &C::GetMonedaCurrencyID)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace model
