// Spreading an amount over the rows of a payment list, giving it back, and adding rows made
// elsewhere: what each row takes, its paid amount, balance and texts, and that a bad list
// changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaymentEngineFixture.h"
#include "finance/clsPaymentTransactions.h"
#include "runtime/Error.h"
#include "runtime/Object.h"

using finance::clsPaymentTransaction;
using finance::clsPaymentTransactions;

namespace {

struct SpreadRow {
    double base;  // what the row can take, in the list's currency
    double rate = 1;
    std::int16_t rateCoef = 0;
    double applied = 0;
};

class PaymentSpread : public PaymentEngine {
protected:
    // A list in pesos with rows R1, R2 ... whose balance in their own currency is `base` converted.
    static clsPaymentTransactions rows(const std::vector<SpreadRow>& wanted) {
        clsPaymentTransactions list;
        list.CurrencyID = kMXN;
        int n = 0;
        for (const SpreadRow& r : wanted) {
            std::string key = "R" + std::to_string(++n);
            auto row = list.Add(key);
            row->DocPayRate = r.rate;
            row->RateCoef = r.rateCoef;
            row->AmountBaseCurrency = r.base;
            row->DocTransBalance = r.rate == 0 ? r.base : r.base / row->conversionFactor();
            row->DocPayAmount = r.applied;
        }
        return list;
    }
    // Each row as "applied/paid/balance/base/paid text/balance text" joined with blanks; a row the
    // walk never reached keeps empty texts.
    static std::string figures(const clsPaymentTransactions& list) {
        std::string out;
        for (const auto& r : list) {
            if (!out.empty()) out += " ";
            out += number(r->DocPayAmount) + "/" + number(r->DocTransPaid) + "/" + number(r->DocTransBalance) + "/" +
                   number(r->AmountBaseCurrency) + "/" + r->DocTransPaidFormated + "/" + r->DocTransBalanceFormated;
        }
        return out;
    }
};

TEST_F(PaymentSpread, ApplyPaymentTakesRowByRowUntilTheAmountIsUsed) {
    struct Case {
        const char* name;
        std::vector<SpreadRow> rows;
        double amount;
        const char* positions;
        std::string expected;
    };
    const Case cases[] = {
        {"the whole list in order",
         {{60}, {70}, {50}},
         100,
         "",
         "60/60/0/0/$60.00/$0.00 40/40/30/30/$40.00/$30.00 0/0/50/50//"},
        {"listed rows in the order written",
         {{60}, {70}, {50}},
         200,
         "3,1",
         "60/60/0/0/$60.00/$0.00 0/0/70/70// 50/50/0/0/$50.00/$0.00"},
        // The third listed row finds nothing left: it is recalculated with what it already
        // applied, and the fourth is never reached.
        {"the rest runs out on the second listed row",
         {{60}, {70}, {50, 1, 0, 5}, {30}},
         100,
         "1,2,3,4",
         "60/60/0/0/$60.00/$0.00 40/40/30/30/$40.00/$30.00 5/5/45/45/$5.00/$45.00 0/0/30/30//"},
        // A row with nothing to take takes its nothing; the first row with a balance stops the walk.
        {"an amount of 0", {{0}, {60}, {70}}, 0, "", "0/0/0/0/$0.00/$0.00 0/0/60/60// 0/0/70/70//"},
        {"a position listed twice", {{60}, {70}, {50}}, 100, "2,2", "0/0/60/60// 0/70/0/0/$70.00/$0.00 0/0/50/50//"},
        // Rate 4 dividing and multiplying: the amounts move in the row's currency, the texts in pesos.
        {"rows in another currency",
         {{100, 4, -1}, {100, 4, 1}},
         160,
         "",
         "100/400/0/0/$400.00/$0.00 60/15/10/40/$15.00/$10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsPaymentTransactions list = rows(c.rows);
        list.ApplyPayment(c.amount, c.positions);
        EXPECT_EQ(figures(list), c.expected);
    }
}

TEST_F(PaymentSpread, ClearPaymentsGivesBackWhatTheRowsApplyUnconverted) {
    clsPaymentTransactions list = rows({{60}, {70}, {100, 4, 1}});
    list.ApplyPayment(100, "");
    list.ApplyPayment(40, "3");  // 10 dollars taken
    list.ClearPayments("2,2");
    list.ClearPayments("3");
    // The second visit of row 2 finds nothing applied; row 3 gets back 40, not the 10 dollars.
    EXPECT_EQ(figures(list), "60/60/0/0/$60.00/$0.00 0/0/70/70/$0.00/$70.00 0/-30/55/220/-$30.00/$55.00");
}

TEST_F(PaymentSpread, ABadListIsACallErrorAndChangesNoRow) {
    struct Case {
        const char* name;
        bool apply;
        const char* positions;
        std::int32_t error;
    };
    const Case cases[] = {
        {"clearing an empty list", false, "", rt::err::InvalidProcedureCall},
        {"clearing a list with a word", false, "3,x", rt::err::TypeMismatch},
        {"clearing past the last row", false, "1,4", rt::err::SubscriptOutOfRange},
        {"applying over a list with a word", true, "1,x", rt::err::TypeMismatch},
        {"applying to position 0", true, "1,0", rt::err::SubscriptOutOfRange},
        {"applying past the last row", true, "1,2,4", rt::err::SubscriptOutOfRange},
        {"applying over a row without a rate", true, "1,3", rt::err::DivisionByZero},
        {"clearing a row without a rate", false, "1,3", rt::err::DivisionByZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsPaymentTransactions list = rows({{60, 1, 0, 10}, {70}, {50, 0, -1}});
        const std::string before = figures(list);
        try {
            if (c.apply)
                list.ApplyPayment(100, c.positions);
            else
                list.ClearPayments(c.positions);
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_FALSE(e.description().empty());
        }
        EXPECT_EQ(figures(list), before);
    }
}

TEST_F(PaymentSpread, AddItemAddsTheRowUnderItsOwnKeyAndGivesEmpty) {
    clsPaymentTransactions list = rows({{60}});
    auto row = std::make_shared<clsPaymentTransaction>();
    row->Key = "TransID7";
    row->DocPayAmount = 12;
    EXPECT_TRUE(list.AddItem(rt::Variant(rt::ObjectRef(row))).isEmpty());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.item("TransID7"), row);
    EXPECT_EQ(list.Item(rt::Variant(2))->DocPayAmount, 12);

    struct Case {
        const char* name;
        rt::Variant added;
        std::int32_t error;
    };
    const Case cases[] = {
        {"a key already held", rt::Variant(rt::ObjectRef(row)), rt::err::DuplicateKey},
        {"something that is not a row", rt::Variant(rt::ObjectRef(std::make_shared<clsPaymentTransactions>())),
         rt::err::TypeMismatch},
        {"no object", rt::Variant("R9"), rt::err::TypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            list.AddItem(c.added);
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), c.error);
        }
        EXPECT_EQ(list.Count(), 2);
    }
}

}  // namespace
