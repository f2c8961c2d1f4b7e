#include "clsBankHolidays.h"

#include <exception>

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "platform/engine/Engine.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace finance {

void clsBankHolidays::Load() {
    try {
        model::loadList<clsBankHoliday>(
            *this, "SELECT * FROM [orgBankHoliday] WHERE [DeletedOn] Is Null AND [OwnedBusinessEntityID] = ?",
            {rt::Variant(model::currentEngine().OwnedBusinessEntityID())}, "BankHolidayID");
    } catch (const rt::Error& e) {
        model::showInformation("", e.description());
    } catch (const std::exception& e) {
        model::showInformation("", e.what());
    }
}

void clsBankHolidays::Save() { model::saveEach(*this, &clsBankHoliday::BankHolidayID); }

void clsBankHolidays::RemoveDeleted() { model::deleteEach(*this); }

const rt::MemberTable& clsBankHolidays::memberTable() const {
    using C = clsBankHolidays;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("RemoveDeleted", &C::RemoveDeleted)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace finance
