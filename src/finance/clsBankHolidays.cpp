/*
 * Fills, saves and deletes the company's holidays as one list, leaving the work on each row to the
 * shared list functions. Load skips rows with a DeletedOn date and adds to what the list already
 * holds.
 */
#include "finance/clsBankHolidays.h"

#include <exception>

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "platform/engine/Engine.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace finance {

void clsBankHolidays::Load() {
    try {
        model::loadList<clsBankHoliday>(
            *this, "SELECT * FROM [orgBankHoliday] WHERE [DeletedOn] Is Null AND [OwnedBusinessEntityID] = ?",
            {rt::Variant(model::currentEngine().OwnedBusinessEntityID())}, "BankHolidayID");
    } catch (const rt::Error& e) {
        // The failure ends here, so a caller gets no exception and cannot tell a partly read list
        // from a full one.
        ui::tellFailure(e.description(), "");
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), "");
    }
}

void clsBankHolidays::Save() { model::saveEach(*this, &clsBankHoliday::BankHolidayID); }

void clsBankHolidays::RemoveDeleted() { model::deleteEach(*this); }

const rt::MemberTable& clsBankHolidays::memberTable() const {
    using C = clsBankHolidays;
    static const rt::MemberTable table = storedListMembers<C>();
    return table;
}

}  // namespace finance
