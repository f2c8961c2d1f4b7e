// The delivery-date proposal of a 40,000-hour lead time with both weekend rules and 1,000 bank
// holidays against the same hours added without any rule.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/CalculateDeliveryDate.h"
#include "finance/HolidayCalendar.h"
#include "finance/clsBankHoliday.h"
#include "finance/clsBankHolidays.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace {

constexpr std::int32_t kLeadHours = 40000;

// 1,000 holidays: 20 annual ones and 980 dated ones spread over the years the lead time crosses,
// among them the Monday and Tuesday right after the proposal's weekend (the proposal moves 94
// hours, to Wednesday 00:00).
finance::clsBankHolidays& holidays() {
    static finance::clsBankHolidays list = [] {
        finance::clsBankHolidays l;
        auto add = [&](double date, bool annual) {
            std::string key = "IDNew";
            auto h = l.Add(key);
            h->BankHolidayDate = rt::Variant(rt::isoDate(date));
            h->Annual = annual;
        };
        for (int i = 0; i < 20; ++i) add(rt::DateSerial(2001, 1 + i % 12, 1 + i), true);
        const double start = rt::DateSerial(2026, 3, 4);
        for (int i = 0; i < 978; ++i) add(start + 2 + i * 1.7, false);
        // The Monday and Tuesday after the proposal's weekend.
        add(rt::DateSerial(2030, 9, 30), false);
        add(rt::DateSerial(2030, 10, 1), false);
        return l;
    }();
    return list;
}

// Thursday 5 March 2026, 10:00: the proposal lands on Saturday 28 September 2030 at 02:00.
double orderTime() { return rt::DateSerial(2026, 3, 5) + rt::TimeSerial(10, 0, 0); }

editor::DeliveryDateDefaults rules() {
    editor::DeliveryDateDefaults d;
    d.TimeToDeliveryOrder = kLeadHours;
    d.LimitHourToCreateDocDelivery = "09:00";
    d.DocDeliveryControlSaturday = d.DocDeliveryControlSunday = d.DocDeliveryControlHoliday = true;
    return d;
}

// The proposal, the holiday calendar built from the list on every call as the editor does.
void BM_CalculateDeliveryDate(benchmark::State& state) {
    const editor::DeliveryDateDefaults defaults = rules();
    for (auto _ : state) {
        const finance::HolidayCalendar calendar(holidays());
        benchmark::DoNotOptimize(editor::CalculateDeliveryDate(orderTime(), false, defaults, calendar));
    }
}
BENCHMARK(BM_CalculateDeliveryDate);

// The proposal over a calendar built once (the rules' own cost).
void BM_CalculateDeliveryDateCalendarReady(benchmark::State& state) {
    const editor::DeliveryDateDefaults defaults = rules();
    const finance::HolidayCalendar calendar(holidays());
    for (auto _ : state)
        benchmark::DoNotOptimize(editor::CalculateDeliveryDate(orderTime(), false, defaults, calendar));
}
BENCHMARK(BM_CalculateDeliveryDateCalendarReady);

// The same hours added and written without rules.
void BM_PlainHoursAdded(benchmark::State& state) {
    for (auto _ : state) {
        const double d = orderTime() + static_cast<double>(kLeadHours + 24) / 24.0;
        benchmark::DoNotOptimize(rt::isoDateTime(d));
    }
}
BENCHMARK(BM_PlainHoursAdded);

}  // namespace

BENCHMARK_MAIN();
