// The proposed delivery date-time of an order: the company's lead time (normal or express) added
// to the moment the order was taken, a day more when it came in after the day's cut-off, then
// moved hour by hour off Saturdays, Sundays and bank holidays as the company asks.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}
namespace finance {
class HolidayCalendar;
}

namespace editor {

// The installation defaults the proposal reads (GetDefaultValue).
struct DeliveryDateDefaults {
    std::int32_t TimeToDeliveryOrder = 0;                      // hours; 0 no proposal
    std::int32_t TimeToDeliveryOrderExpress = 0;               // hours; 0 no proposal
    std::string LimitHourToCreateDocDelivery;                  // cut-off "HH:MM" ("" none)
    std::string LimitHourToCreateDocDeliveryExpress;           // express, Monday to Friday
    std::string LimitHourToCreateDocDeliveryExpressException;  // express, Saturday and Sunday
    bool DocDeliveryControlSaturday = false;                   // each on when its default is exactly 1
    bool DocDeliveryControlSunday = false;
    bool DocDeliveryControlHoliday = false;
};
DeliveryDateDefaults readDeliveryDateDefaults(engine::Engine& eng);

// The proposal for an order taken at `orderTime` (a date serial) in the general date form
// "YYYY-MM-DD HH:MM:SS"; "" when the lead time is 0. A cut-off that is not a time of day raises
// 13; a calendar that blocks every day for ten years raises 5 instead of searching for ever.
std::string CalculateDeliveryDate(double orderTime, bool express, const DeliveryDateDefaults& defaults,
                                  const finance::HolidayCalendar& holidays);

// The editor's proposal: the defaults and every bank holiday read at each call.
std::string CalculateDeliveryDate(engine::Engine& eng, double orderTime, bool express);

// Whether a delivery date (a date serial) lies before today's date.
bool deliveryDateInThePast(double deliveryDate, double today);

}  // namespace editor
