// A document's payment agenda calculated from a 120-instalment payment term (one instalment a
// month for ten years) with 1,000 bank holidays of the company stored: once with every control
// of the term set (Saturdays, Sundays and holidays moved to later days), once with the same
// term without controls. Every calculation reads the term, its detail and the holidays again,
// as the editor's recalculations do. In-memory database.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchDatabase.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "model/EngineAccess.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "runtime/DateTime.h"
#include "runtime/Variant.h"

namespace {

constexpr int kInstalments = 120;
constexpr int kHolidays = 1000;

struct Database : bench::ModelDatabase {
    Database() {
        engine::Transaction tx(*db);
        // Fixed holidays spread over the ten years the agenda covers, plus a few annual ones.
        for (int n = 0; n < kHolidays; ++n) {
            const bool annual = n % 50 == 0;
            const double day = rt::DateSerial(2024, 1, 1 + n * 7 / 2);
            db->ExecuteNonQuery(
                "INSERT INTO orgBankHoliday (OwnedBusinessEntityID, BankHolidayName, BankHolidayDate, Annual) "
                "VALUES (1, 'Feriado', ?, ?)",
                {rt::Variant(rt::isoDateTime(day)), rt::Variant(annual)});
        }
        withControls = term(true);
        withoutControls = term(false);
        tx.commit();
    }

    std::int32_t term(bool controls) {
        db->ExecuteNonQuery(
            "INSERT INTO engPaymentTerm (PaymentTermName, ControlSaturday, ControlSunday, ControlHoliday, "
            "AdjustmentDirectionID) VALUES ('120 meses', ?, ?, ?, 1)",
            {rt::Variant(controls), rt::Variant(controls), rt::Variant(controls)});
        const auto id = static_cast<std::int32_t>(db->lastInsertId());
        for (int n = 1; n <= kInstalments; ++n)
            db->ExecuteNonQuery(
                "INSERT INTO engPaymentTermDetail (PaymentTermID, PaymentUnit, PaymentPeriodID, PaymentPerc) "
                "VALUES (?, ?, 3, ?)",
                {rt::Variant(id), rt::Variant(n), rt::Variant(100.0 / kInstalments)});
        return id;
    }
    std::int32_t withControls = 0;
    std::int32_t withoutControls = 0;
};

void calculate(benchmark::State& state, bool controls) {
    Database data;
    finance::clsDocumentPaymentAgendas agenda;
    const rt::Variant docDate("2024-01-31");
    const std::int32_t termID = controls ? data.withControls : data.withoutControls;
    for (auto _ : state) {
        agenda.CalculatePaymentAgenda(docDate, 1234567.89, termID);
        benchmark::DoNotOptimize(agenda.Count());
    }
    if (agenda.Count() != kInstalments) state.SkipWithError("the agenda does not have 120 instalments");
}

void BM_AgendaEveryControl(benchmark::State& state) { calculate(state, true); }
void BM_AgendaNoControls(benchmark::State& state) { calculate(state, false); }

}  // namespace

BENCHMARK(BM_AgendaEveryControl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AgendaNoControls)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
