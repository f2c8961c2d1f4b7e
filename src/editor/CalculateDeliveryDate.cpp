/*
 * Works on date serials, in which 1.0 is a day. The overload taking the engine reads the defaults,
 * loads the bank holidays only when their rule is on, and passes both to the overload that does
 * the arithmetic. That one adds the lead time and, past the cut-off, 24 hours, rounds to the
 * second, then steps day by day until no rule blocks the result. An empty text means there is no
 * proposal, while settings that cannot be used raise.
 */
#include "editor/CalculateDeliveryDate.h"

#include <cctype>
#include <cmath>

#include "finance/HolidayCalendar.h"
#include "finance/clsBankHolidays.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace editor {

namespace {

constexpr double kHour = 1.0 / 24.0;
// Ten years of days: a calendar that blocks longer blocks every day.
constexpr std::int64_t kMostMoves = 3660;

// A time of day "H:MM" or "HH:MM[:SS]" as the number HHMM.
int cutOffOf(const std::string& text) {
    int hour = 0, minute = 0;
    std::size_t i = 0;
    auto digits = [&](int& out) {
        const std::size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < 2)
            out = out * 10 + (text[i++] - '0');
        return i > start;
    };
    while (i < text.size() && text[i] == ' ') ++i;
    // The tests run left to right: the colon is consumed before the minutes are read, and the
    // ranges are checked last. "8:30" gives 830 and "8:5" gives 805, while "24:00" raises. What
    // follows the minutes is not read, so "17:05:30" gives 1705.
    if (!digits(hour) || i >= text.size() || text[i++] != ':' || !digits(minute) || hour > 23 || minute > 59)
        rt::raise(rt::err::TypeMismatch, "La hora límite '" + text + "' no es una hora del día");
    return hour * 100 + minute;
}

// 1 Sunday ... 7 Saturday; day 0 of the serials (30 December 1899) was a Saturday.
int weekdayOf(double d) {
    const auto day = static_cast<std::int64_t>(std::floor(d));
    // Serial 0 gives 6 + 1 = 7 and serial 1 gives 0 + 1 = 1. The second +7 is for dates before the
    // epoch, since % keeps the sign of a negative number: day -1 gives 6, Friday.
    return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

int hhmm(double t) { return rt::Hour(t) * 100 + rt::Minute(t); }

// Where one-hour moves off a blocked day end: hour 00 of the next day, with the minutes and
// seconds kept (every hour of a blocked day is blocked, so the hours between are skipped at once).
double nextDay(double d) {
    const double day = std::floor(d);
    // Saturday 15:20:10 is second 55210, which leaves 1210 within the hour, so the result is
    // Sunday 00:20:10.
    const auto second = static_cast<std::int64_t>(std::llround((d - day) * 86400.0)) % 3600;
    return day + 1 + static_cast<double>(second) / 86400.0;
}

std::int32_t hoursOf(engine::Engine& eng, const char* key) {
    const double hours = std::round(engine::toNumber(engine::getValue(rt::Variant(eng.GetDefaultValue(key)))));
    // Written as a negated range so that NaN, which fails both comparisons, raises too instead of
    // reaching the cast.
    if (!(hours >= -2147483648.0 && hours <= 2147483647.0))
        rt::raise(rt::err::Overflow, std::string("El tiempo de entrega '") + key + "' no cabe en horas");
    return static_cast<std::int32_t>(hours);
}

bool ruleOn(engine::Engine& eng, const char* key) {
    return engine::toNumber(engine::getValue(rt::Variant(eng.GetDefaultValue(key)))) == 1;
}

}  // namespace

DeliveryDateDefaults readDeliveryDateDefaults(engine::Engine& eng) {
    DeliveryDateDefaults d;
    d.TimeToDeliveryOrder = hoursOf(eng, "TimeToDeliveryOrder");
    d.TimeToDeliveryOrderExpress = hoursOf(eng, "TimeToDeliveryOrderExpress");
    d.LimitHourToCreateDocDelivery = eng.GetDefaultValue("LimitHourToCreateDocDelivery");
    d.LimitHourToCreateDocDeliveryExpress = eng.GetDefaultValue("LimitHourToCreateDocDeliveryExpress");
    d.LimitHourToCreateDocDeliveryExpressException =
        eng.GetDefaultValue("LimitHourToCreateDocDeliveryExpressException");
    d.DocDeliveryControlSaturday = ruleOn(eng, "DocDeliveryControlSaturday");
    d.DocDeliveryControlSunday = ruleOn(eng, "DocDeliveryControlSunday");
    d.DocDeliveryControlHoliday = ruleOn(eng, "DocDeliveryControlHoliday");
    return d;
}

std::string CalculateDeliveryDate(double orderTime, bool express, const DeliveryDateDefaults& defaults,
                                  const finance::HolidayCalendar& holidays) {
    // The weekend cut-off goes by the day the order was taken, not by the delivery day.
    const int weekday = weekdayOf(orderTime);
    const bool weekend = weekday == 1 || weekday == 7;
    const std::string& cutOff = express ? (weekend ? defaults.LimitHourToCreateDocDeliveryExpressException
                                                   : defaults.LimitHourToCreateDocDeliveryExpress)
                                        : defaults.LimitHourToCreateDocDelivery;
    // 64-bit: a lead time near the top of its range takes the extra day without overflowing.
    std::int64_t hours = express ? defaults.TimeToDeliveryOrderExpress : defaults.TimeToDeliveryOrder;
    if (hours == 0) return {};
    // Compared in whole minutes and strictly: with a cut-off of 17:00, an order at 17:00:59 is
    // still in time and one at 17:01 gets the extra day.
    if (!cutOff.empty() && hhmm(orderTime) > cutOffOf(cutOff)) hours += 24;
    // Hours are not exact fractions of a day in binary; without the rounding, a result just under
    // midnight would be taken for the day before.
    double d = std::round((orderTime + static_cast<double>(hours) * kHour) * 86400.0) / 86400.0;
    const bool holidayRule = defaults.DocDeliveryControlHoliday && !holidays.empty();
    // All the rules are tested again after each move. With both weekend rules on and Monday a
    // holiday, Saturday 10:30 goes to Sunday 00:30, Monday 00:30 and stops at Tuesday 00:30.
    for (std::int64_t moves = 0;; ++moves) {
        const int day = weekdayOf(d);
        const bool blocked = (defaults.DocDeliveryControlSaturday && day == 7) ||
                             (defaults.DocDeliveryControlSunday && day == 1) || (holidayRule && holidays.isHoliday(d));
        if (!blocked) break;
        if (moves >= kMostMoves)
            rt::raise(rt::err::InvalidProcedureCall,
                      "No hay un día de entrega libre en los próximos diez años: revise los días inhábiles");
        d = nextDay(d);
    }
    return rt::isoDateTime(d);
}

std::string CalculateDeliveryDate(engine::Engine& eng, double orderTime, bool express) {
    const DeliveryDateDefaults defaults = readDeliveryDateDefaults(eng);
    const std::int32_t hours = express ? defaults.TimeToDeliveryOrderExpress : defaults.TimeToDeliveryOrder;
    // Leaves before the holidays are loaded, as no proposal will need them.
    if (hours == 0) return {};
    finance::clsBankHolidays list;
    if (defaults.DocDeliveryControlHoliday) list.Load();
    return CalculateDeliveryDate(orderTime, express, defaults, finance::HolidayCalendar(list));
}

// Only the days count: a delivery at 08:00 today is not in the past at 15:00.
bool deliveryDateInThePast(double deliveryDate, double today) { return std::floor(deliveryDate) < std::floor(today); }

}  // namespace editor
