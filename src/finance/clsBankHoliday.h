// One bank holiday of the company: an orgBankHoliday row. `Annual` holidays fall on the same
// day and month every year, the others only on BankHolidayDate itself (HolidayCalendar.h).
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace finance {

class clsBankHoliday : public model::RecordOf<clsBankHoliday> {
public:
    std::int32_t BankHolidayID = 0;
    std::int32_t OwnedBusinessEntityID = 0;
    std::string BankHolidayName;
    rt::Variant BankHolidayDate;
    bool Annual = false;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t UserID = 0;

    // Inserts the row (BankHolidayID 0 or less) or updates it; every column the record knows is
    // written, empty values included, and a new row's key is taken back. A failure raises.
    void Save();
    // Rereads the row of BankHolidayID (nothing for 0 or less).
    void Load();
    // Removes the stored row.
    void Delete();

    static const model::Columns<clsBankHoliday>& columns();
    std::string className() const override { return "clsBankHoliday"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace finance
