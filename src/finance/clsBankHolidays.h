// The bank holidays of the company in use, in the order the database gives them. Users clear
// the list, load it and test dates against it through HolidayCalendar.
#pragma once

#include "finance/clsBankHoliday.h"
#include "model/RecordList.h"

namespace finance {

class clsBankHolidays : public model::RecordList<clsBankHoliday> {
public:
    // Appends the live holidays of the engine's owned company (OwnedBusinessEntityID). Guards
    // itself: a failure is shown in an information box and the holidays read so far stay.
    void Load();
    // Saves every holiday in list order, in one transaction; the first failure rolls back and
    // raises.
    void Save();
    // Removes every holiday's stored row, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "clsBankHolidays"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace finance
