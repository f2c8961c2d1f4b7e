/*
 * Maps a bank holiday object to its database row and exposes it to late-bound callers. One column
 * table serves both: the shared record functions use it to read and write the fields, and
 * memberTable builds the callable members from it. Save, Load and Delete all find the row through
 * BankHolidayID.
 */
#include "finance/clsBankHoliday.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace finance {

namespace {
constexpr const char* kBankHolidayTable = "orgBankHoliday";
constexpr const char* kBankHolidayKey = "BankHolidayID";
}  // namespace

const model::Columns<clsBankHoliday>& clsBankHoliday::columns() {
    using C = clsBankHoliday;
    using model::Rule;
    // A field missing here is neither stored nor reachable by name.
    static const model::Columns<C> cols{
        {1, "BankHolidayID", &C::BankHolidayID},
        {2, "OwnedBusinessEntityID", &C::OwnedBusinessEntityID},
        {3, "BankHolidayName", &C::BankHolidayName},
        {4, "BankHolidayDate", &C::BankHolidayDate},
        {5, "Annual", &C::Annual},
        {6, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {7, "CreatedBy", &C::CreatedBy},
        {8, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {9, "DeletedBy", &C::DeletedBy},
        {10, "UserID", &C::UserID},
    };
    return cols;
}

void clsBankHoliday::Save() {
    model::SaveOptions options;
    // Lets a cleared field overwrite the stored value instead of being passed over.
    options.skipEmpty = false;
    // Taking the key back makes a second Save update the new row rather than insert another.
    BankHolidayID = model::saveRecord(*this, kBankHolidayTable, kBankHolidayKey, BankHolidayID, options);
}

void clsBankHoliday::Load() { model::loadRecord(*this, kBankHolidayTable, kBankHolidayKey, BankHolidayID); }

void clsBankHoliday::Delete() { model::deleteRecord(kBankHolidayTable, kBankHolidayKey, BankHolidayID); }

const rt::MemberTable& clsBankHoliday::memberTable() const {
    using C = clsBankHoliday;
    static const rt::MemberTable table = model::recordMembers(
        columns().set(),
        {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace finance
