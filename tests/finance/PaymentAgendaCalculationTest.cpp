// Calculating a document's payment agenda from its payment term: amounts, interest, due dates
// moved off weekends and bank holidays, and what a failed calculation leaves.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FinanceFixture.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "runtime/Format.h"

using finance::clsDocumentPaymentAgendas;

namespace {

// One expected instalment. perc is the percentage as written in the term, even where the amount
// deviates from it to absorb a remainder; total is amount plus interest.
struct Row {
    std::string due;  // "YYYY-MM-DD"
    double perc;
    double amount;
    double interest;
    double total;
};

// One calculation with its expected rows. setup is a function because the cases are built before
// any fixture or database exists; the test body runs it on its own database. docTotal includes the
// interest.
struct CalcCase {
    const char* name;
    // Writes what the case needs and returns the payment term's id.
    std::function<std::int32_t(FinanceDb&)> setup;
    std::string docDate;
    double docTotal;
    double interest;
    std::vector<Row> expected;
};

// GoogleTest picks this up by argument-dependent lookup and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const CalcCase& c, std::ostream* os) { *os << c.name; }

// The using declarations make the two helpers public, since the case lambdas are not members. The
// lambdas receive a FinanceDb& because CalcCase has to be complete before this class, and cast it
// back; the object passed is the running Calculation.
class Calculation : public FinanceDb, public ::testing::WithParamInterface<CalcCase> {
public:
    using FinanceDb::holiday;
    using FinanceDb::term;
};

// The list is a local static, built on first use, so the suite registration during static
// initialisation can read it without depending on initialisation order.
const std::vector<CalcCase>& cases() {
    using F = Calculation;
    static const std::vector<CalcCase> all{
        {"term 0 on a Saturday is not moved",
         [](FinanceDb&) { return 0; },
         "2024-03-09",
         1160,
         0,
         {{"2024-03-09", 100, 1160, 0, 1160}}},
        {"33.33, 33.33 and 33.34 of 1,000.00",
         [](FinanceDb& f) {
             // Each instalment is a count, a period code and a percentage; code 3 counts months.
             // Here 1000 gives 333.30 + 333.30 + 333.40, which is the full total with no
             // remainder.
             return static_cast<F&>(f).term({{1, 3, 33.33}, {2, 3, 33.33}, {3, 3, 33.34}});
         },
         "2024-01-10",
         1000,
         0,
         {{"2024-02-10", 33.33, 333.30, 0, 333.30},
          {"2024-03-10", 33.33, 333.30, 0, 333.30},
          {"2024-04-10", 33.34, 333.40, 0, 333.40}}},
        {"three times 33.33 of 100.00: the last takes the rest",
         [](FinanceDb& f) {
             // Code 1 counts days. The percentages add up to 99.99, so the last row gets 100 -
             // 66.66 = 33.34 while its percentage stays 33.33.
             return static_cast<F&>(f).term({{1, 1, 33.33}, {2, 1, 33.33}, {3, 1, 33.33}});
         },
         "2024-01-10",
         100,
         0,
         {{"2024-01-11", 33.33, 33.33, 0, 33.33},
          {"2024-01-12", 33.33, 33.33, 0, 33.33},
          {"2024-01-13", 33.33, 33.34, 0, 33.34}}},
        {"a single row of 50 % takes the whole base",
         [](FinanceDb& f) {
             // Code 2 counts weeks, so the 10th becomes the 24th. The only row is also the last,
             // and it takes everything left whatever its percentage.
             return static_cast<F&>(f).term({{2, 2, 50}});
         },
         "2024-01-10",
         1000,
         0,
         {{"2024-01-24", 50, 1000, 0, 1000}}},
        {"interest 60.00 on 1,060.00",
         [](FinanceDb& f) {
             // The interest is taken out before the split: 1060 - 60 = 1000 gives 500 per row, and
             // each row then adds its half of the 60.
             return static_cast<F&>(f).term({{1, 3, 50}, {2, 3, 50}});
         },
         "2024-01-10",
         1060,
         60,
         {{"2024-02-10", 50, 500, 30, 530}, {"2024-03-10", 50, 500, 30, 530}}},
        {"31 January 2023 plus one month is 28 February; two quarters are six months",
         [](FinanceDb& f) {
             // Code 4 counts quarters, so two of them lead from 31 January to 31 July. The month
             // step has no 31 February and stops at the last day.
             return static_cast<F&>(f).term({{1, 3, 50}, {2, 4, 50}});
         },
         "2023-01-31",
         1000,
         0,
         {{"2023-02-28", 50, 500, 0, 500}, {"2023-07-31", 50, 500, 0, 500}}},
        {"period 7 gives the document date, never moved",
         [](FinanceDb& f) {
             // The first two flags avoid weekend days and the third holidays. All are on and 9
             // March 2024 is a Saturday, yet the date stays; the count of 5 has no effect either.
             return static_cast<F&>(f).term({{5, 7, 100}}, true, true, true);
         },
         "2024-03-09",
         1000,
         0,
         {{"2024-03-09", 100, 1000, 0, 1000}}},
        {"a Saturday moves to the Monday going later",
         [](FinanceDb& f) {
             // One day after Friday 1 March is Saturday the 2nd. The final argument 1 moves later,
             // past Sunday, to Monday the 4th.
             return static_cast<F&>(f).term({{1, 1, 100}}, true, true, false, 1);
         },
         "2024-03-01",
         1000,
         0,
         {{"2024-03-04", 100, 1000, 0, 1000}}},
        {"a Saturday moves to the Friday going earlier",
         [](FinanceDb& f) {
             // With 2 the search goes back from Saturday to Friday the 1st, which is the document
             // date itself.
             return static_cast<F&>(f).term({{1, 1, 100}}, true, true, false, 2);
         },
         "2024-03-01",
         1000,
         0,
         {{"2024-03-01", 100, 1000, 0, 1000}}},
        {"a Monday holiday moves the Saturday on to the Tuesday",
         [](FinanceDb& f) {
             // The true makes the holiday return every year, so the 2019 entry also blocks 4 March
             // 2024. Saturday, Sunday and Monday are passed in one search that mixes both kinds of
             // days off.
             static_cast<F&>(f).holiday("2019-03-04", true);
             return static_cast<F&>(f).term({{1, 1, 100}}, true, true, true, 1);
         },
         "2024-03-01",
         1000,
         0,
         {{"2024-03-05", 100, 1000, 0, 1000}}},
        {"two holidays in a row are both passed",
         [](FinanceDb& f) {
             // The first row falls on the 5th, moves to the 6th, which is also a holiday, and ends
             // on the 7th. The second falls on the 11th and stays.
             static_cast<F&>(f).holiday("2024-03-05", false);
             static_cast<F&>(f).holiday("2024-03-06", false);
             return static_cast<F&>(f).term({{1, 1, 50}, {7, 1, 50}}, false, false, true, 1);
         },
         "2024-03-04",
         1000,
         0,
         {{"2024-03-07", 50, 500, 0, 500}, {"2024-03-11", 50, 500, 0, 500}}},
        {"a soft-deleted holiday and another company's holiday move nothing",
         [](FinanceDb& f) {
             // The last two arguments are the company and the deleted mark. Both entries lie on
             // the due date, so if either counted, the row would move to the 6th.
             static_cast<F&>(f).holiday("2024-03-05", false, 1, true);
             static_cast<F&>(f).holiday("2024-03-05", true, 2);
             return static_cast<F&>(f).term({{1, 1, 100}}, false, false, true, 1);
         },
         "2024-03-04",
         1000,
         0,
         {{"2024-03-05", 100, 1000, 0, 1000}}},
    };
    return all;
}

}  // namespace

TEST_P(Calculation, RowsOfTheTerm) {
    const CalcCase& c = GetParam();
    // Has to run before the calculation, which looks up the term and the holidays written here.
    const std::int32_t termID = c.setup(*this);
    clsDocumentPaymentAgendas agenda;
    // Set beforehand because the calculation subtracts it from the document total and spreads it
    // over the rows.
    agenda.InterestTotal = c.interest;
    agenda.CalculatePaymentAgenda(rt::Variant(c.docDate), c.docTotal, termID);

    // A failed calculation reports itself by a message instead of an exception, so an empty log
    // means it went through.
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(agenda.Dirty);
    EXPECT_DOUBLE_EQ(agenda.Total, c.docTotal - c.interest);
    // Stops the test here on a mismatch, as the loop below indexes the expected rows by position.
    ASSERT_EQ(agenda.Count(), static_cast<int>(c.expected.size()));
    int n = 0;
    for (const auto& r : agenda) {
        // After the increment n is the row number starting at 1, which is what PartialityNumber
        // must equal.
        const Row& e = c.expected[static_cast<std::size_t>(n++)];
        EXPECT_EQ(rt::Format(r->DatePayment, "YYYY-MM-DD"), e.due) << n;
        EXPECT_DOUBLE_EQ(r->TotalPerc, e.perc) << n;
        EXPECT_NEAR(r->Amount, e.amount, 1e-9) << n;
        EXPECT_NEAR(r->InterestAmount, e.interest, 1e-9) << n;
        EXPECT_NEAR(r->Total, e.total, 1e-9) << n;
        EXPECT_EQ(r->PartialityNumber, n);
        // Calculated rows have no stored id until they are saved.
        EXPECT_EQ(r->DocumentPaymentAgendaID, 0);
    }
}

// Cases are named by index because GoogleTest allows no blanks or punctuation in test names.
INSTANTIATE_TEST_SUITE_P(Terms, Calculation, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<CalcCase>& info) { return std::to_string(info.index); });

TEST_F(FinanceDb, AFailedCalculationLeavesTheAgendaAsItWas) {
    // The second instalment falls beyond the last date the calendar knows.
    const std::int32_t termID = term({{1, 3, 50}, {100000, 6, 50}});
    clsDocumentPaymentAgendas agenda;
    agenda.CalculatePaymentAgenda(rt::Variant("2024-01-10"), 300, 0);
    // Cleared so that a failed calculation that wrongly marked the agenda as changed would be
    // noticed.
    agenda.Dirty = false;
    agenda.Total = 300;

    agenda.CalculatePaymentAgenda(rt::Variant("2024-05-01"), 1000, termID);

    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Cálculo del agenda de pagos");
    EXPECT_FALSE(agenda.Dirty);
    EXPECT_DOUBLE_EQ(agenda.Total, 300);
    // Date, total and rows must all be those of the first calculation. A half-applied second one
    // would show 2024-05-01, 1000 or a row of 500.
    EXPECT_EQ(rt::Format(agenda.DateDocument, "YYYY-MM-DD"), "2024-01-10");
    ASSERT_EQ(agenda.Count(), 1);
    EXPECT_DOUBLE_EQ(agenda.Item(rt::Variant(1))->Amount, 300);
    EXPECT_TRUE(agenda.Item(rt::Variant("ID-1")) != nullptr);
}

TEST_F(FinanceDb, ACalendarWithoutWorkingDaysIsRefusedNotSearchedForEver) {
    // DateSerial carries day numbers above 31 into the following months, so d runs through all 366
    // days of the leap year 2024, 29 February included. As yearly holidays they block each date in
    // any year, leaving the search no day to stop at.
    for (int d = 0; d < 366; ++d) holiday(rt::isoDate(rt::DateSerial(2024, 1, 1 + d)), true);
    const std::int32_t termID = term({{1, 1, 100}}, false, false, true);
    clsDocumentPaymentAgendas agenda;
    agenda.CalculatePaymentAgenda(rt::Variant("2024-05-01"), 1000, termID);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Cálculo del agenda de pagos");
    EXPECT_EQ(agenda.Count(), 0);
    EXPECT_FALSE(agenda.Dirty);
}
