// The payments tab's work at every load, edit and close: the change-detection text of the grid
// (every column of every row, by the grid's column names) and the paid sum, over 5,000 rows,
// against a plain join of the same values' texts and a plain sum over the same fields.
#include <benchmark/benchmark.h>

#include <string>

#include "finance/PaymentTabRules.h"
#include "finance/clsPaymentTransaction.h"
#include "finance/clsPaymentTransactions.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace {

constexpr int kRows = 5000;

// The list is filled once by the lambda and kept for the whole run, so both benchmarks read
// identical rows and the filling is not measured.
finance::clsPaymentTransactions& rows() {
    static finance::clsPaymentTransactions list = [] {
        finance::clsPaymentTransactions l;
        for (int i = 0; i < kRows; ++i) {
            std::string key = "TransID" + std::to_string(i + 1);
            const auto row = l.Add(key);
            row->Key = key;
            // Every third row, starting with the first, has type 1 and below a coefficient of -1;
            // the others have type 2 and +1. The sum therefore has to apply signs: the first three
            // rows give -250.5 + 251.5 + 252.5 = 253.5.
            row->DocumentTypeID = static_cast<std::int16_t>(i % 3 == 0 ? 1 : 2);
            row->DocTransDocID = i + 1;
            // Month and day cycle separately and the day stays within 28, so each date is valid.
            // For i = 13 it is 14 February.
            row->DocTransDate = rt::DateSerial(2024, 1 + i % 12, 1 + i % 28);
            row->DocTransName = "Cobro " + std::to_string(i + 1);
            row->DocTransTotalFormated = "$1,000.00";
            row->DocTransPaidFormated = "$250.50";
            row->DocTransBalanceFormated = "$749.50";
            row->AmountBaseCurrency = 749.5;
            row->DocPayRate = 1;
            row->DocPayAmount = 250.5 + i;
            row->DocPayAmountTransCurrency = 250.5 + i;
            row->PartialityNumber = 1;
            row->DebitCreditCoef = static_cast<std::int16_t>(i % 3 == 0 ? -1 : 1);
            row->FinancialAffectation = 1;
        }
        return l;
    }();
    return list;
}

void BM_TabSnapshotAndPaidSum(benchmark::State& state) {
    // Taken as const because the list is shared; a change made here would alter what the other
    // benchmark measures.
    const finance::clsPaymentTransactions& list = rows();
    for (auto _ : state) {
        std::string snapshot = finance::PaymentTabRules::gridSnapshot(list);
        double paid = finance::PaymentTabRules::paidSum(list, false);
        benchmark::DoNotOptimize(snapshot);
        benchmark::DoNotOptimize(paid);
    }
    // Lets the library report rows per second, counting each row once per iteration.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TabSnapshotAndPaidSum)->Unit(benchmark::kMicrosecond);

// The same texts joined straight from the fields, and the same sum.
void BM_PlainJoinAndSum(benchmark::State& state) {
    const finance::clsPaymentTransactions& list = rows();
    for (auto _ : state) {
        // Starts empty in each iteration, so the cost of growing the string is part of the
        // baseline. The texts run together without separators.
        std::string snapshot;
        double paid = 0;
        for (const auto& r : list) {
            snapshot += r->Key;
            snapshot += std::to_string(r->DocumentTypeID);
            snapshot += std::to_string(r->DocTransDocID);
            // The field holds a date as DateSerial returned it; wrapping it as a date makes CStr
            // convert it as one and not as a plain number.
            snapshot += rt::CStr(rt::Variant::date(r->DocTransDate));
            snapshot += r->DocTransName;
            snapshot += r->DocTransTotalFormated;
            snapshot += r->DocTransPaidFormated;
            snapshot += r->DocTransBalanceFormated;
            snapshot += rt::numberToString(r->AmountBaseCurrency);
            snapshot += rt::numberToString(r->DocPayRate);
            snapshot += rt::numberToString(r->DocPayAmount);
            snapshot += rt::numberToString(r->DocPayAmountTransCurrency);
            snapshot += std::to_string(r->PartialityNumber);
            // Amount times both factors, so row 0 contributes 250.5 * -1 * 1 = -250.5.
            paid += r->DocPayAmount * r->DebitCreditCoef * r->FinancialAffectation;
        }
        benchmark::DoNotOptimize(snapshot);
        benchmark::DoNotOptimize(paid);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainJoinAndSum)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
