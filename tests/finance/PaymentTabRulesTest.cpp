// The payments tab's rules that need no window: the currency display formats, what typing an
// applied amount does to a row, the paid sum and the over-payment test, the operation's document
// type and the change-detection text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "finance/PaymentTabRules.h"
#include "finance/clsPaymentTransaction.h"
#include "finance/clsPaymentTransactions.h"
#include "runtime/Convert.h"

using finance::clsPaymentTransaction;
using finance::clsPaymentTransactions;
using finance::PaymentTabRules;

namespace {

constexpr std::int32_t kTabUSD = 1;
constexpr std::int32_t kTabMXN = 3;

// Handed to applyAmount as its formatter. The symbol depends on the currency id, so a text
// formatted with the document's currency instead of the row's would show.
std::string shownAmount(double amount, std::int32_t currency) {
    return (currency == kTabUSD ? "US$" : "$") + rt::CStr(rt::Variant(amount));
}

TEST(PaymentTabRules, CurrencyFormats) {
    // The symbol goes before the number unless the alignment is "R", and an empty alignment acts
    // like "L". Letters placed in front are escaped with a backslash, because in a format pattern
    // they could be read as codes; "$" goes in as it is.
    struct Case {
        bool hasRow;
        const char* symbol;
        const char* alignment;
        const char* expected;
    } const cases[] = {
        {true, "$", "L", "$#,###,##0.00 "},
        {true, "€", "R", "#,###,##0.00 €"},
        {true, "US$", "R", "#,###,##0.00 US$"},  // the alignment wins over the escaping
        {true, "US$", "L", "\\U\\S$#,###,##0.00 "},
        {true, "US$", "", "\\U\\S$#,###,##0.00 "},
        {true, "", "", "#,###,##0.00 "},
        {false, "", "", "#,###,##0.00 "},  // no currency row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + "/" + c.alignment);
        EXPECT_EQ(PaymentTabRules::currencyFormat(c.hasRow, c.symbol, c.alignment), c.expected);
    }
}

// The balance is derived from total and paid. `applied` fills both applied amounts without
// converting, so a dollar row of a peso document starts with 40 in each, and a test's expected
// figures must start from there.
clsPaymentTransaction tabRowOf(std::int32_t currency, double rate, double total, double paid, double applied) {
    clsPaymentTransaction row;
    row.DocTransCurrencyID = currency;
    row.DocPayRate = rate;
    row.DocTransTotal = total;
    row.DocTransPaid = paid;
    row.DocTransBalance = total - paid;
    row.DocPayAmount = applied;
    row.DocPayAmountTransCurrency = applied;
    return row;
}

TEST(PaymentTabRules, ApplyingAnAmountMovesTheRowByTheChangeInItsOwnCurrency) {
    // Take the dollar row at 20: going from 40 to 100 pesos is a change of 60 pesos, or 3 dollars.
    // Paid goes from 2 to 5, balance from 48 to 45, the amount in the row's currency from 40 to
    // 43, and 45 dollars make 900 pesos available.
    struct Case {
        const char* name;
        clsPaymentTransaction row;
        std::int32_t documentCurrency;
        double typed;
        double paid, balance, transCurrency, available;
    } const cases[] = {
        {"one currency, 40 to 100", tabRowOf(kTabMXN, 1, 500, 40, 40), kTabMXN, 100, 100, 400, 100, 400},
        {"a dollar row of a peso document at 20", tabRowOf(kTabUSD, 20, 50, 2, 40), kTabMXN, 100, 5, 45, 43, 900},
        {"a peso row of a dollar document at 20", tabRowOf(kTabMXN, 20, 1000, 0, 0), kTabUSD, 10, 200, 800, 200, 40},
        {"a dollar row of a dollar document", tabRowOf(kTabUSD, 17, 100, 0, 0), kTabUSD, 30, 30, 70, 30, 1190},
        {"lowering the amount", tabRowOf(kTabMXN, 1, 3000, 3000, 3000), kTabMXN, 2000, 2000, 1000, 2000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const and applyAmount changes its row, so each pass works on a copy.
        clsPaymentTransaction row = c.row;
        PaymentTabRules::applyAmount(row, c.typed, c.documentCurrency, shownAmount);
        EXPECT_DOUBLE_EQ(row.DocPayAmount, c.typed);
        EXPECT_NEAR(row.DocTransPaid, c.paid, 1e-9);
        EXPECT_NEAR(row.DocTransBalance, c.balance, 1e-9);
        EXPECT_NEAR(row.DocPayAmountTransCurrency, c.transCurrency, 1e-9);
        EXPECT_NEAR(row.AmountBaseCurrency, c.available, 1e-9);
        // The expected texts are built from the row's final figures, which catches texts formatted
        // before the amounts moved.
        EXPECT_EQ(row.DocTransPaidFormated, shownAmount(row.DocTransPaid, row.DocTransCurrencyID));
        EXPECT_EQ(row.DocTransBalanceFormated, shownAmount(row.DocTransBalance, row.DocTransCurrencyID));
    }
}

// Converting 100 pesos to dollars at rate 0 would divide by zero. The row keeps its paid 2
// instead, and no infinity gets into the figures that are stored or shown.
TEST(PaymentTabRules, AForeignRowWithoutARateMovesByNothingInsteadOfInfinity) {
    clsPaymentTransaction row = tabRowOf(kTabUSD, 0, 50, 2, 0);
    PaymentTabRules::applyAmount(row, 100, kTabMXN, shownAmount);
    EXPECT_TRUE(std::isfinite(row.DocTransPaid));
    EXPECT_DOUBLE_EQ(row.DocTransPaid, 2);
    EXPECT_TRUE(std::isfinite(row.AmountBaseCurrency));
}

// Negative amounts pass here, since the rule only refuses what is too large or not a number. 1e299
// is finite, so a plain finiteness test would let it through.
TEST(PaymentTabRules, TypedAmountsBeyondAnyAmountAreRefused) {
    EXPECT_TRUE(PaymentTabRules::acceptableAmount(0));
    EXPECT_TRUE(PaymentTabRules::acceptableAmount(-2500.5));
    EXPECT_TRUE(PaymentTabRules::acceptableAmount(999999999.99));
    EXPECT_FALSE(PaymentTabRules::acceptableAmount(1e299));  // 300 digits typed
    EXPECT_FALSE(PaymentTabRules::acceptableAmount(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(PaymentTabRules::acceptableAmount(std::numeric_limits<double>::quiet_NaN()));
}

// Each row adds amount × debit/credit sign × affectation: 3000·1·1 + 500·(-1)·1 + 100·1·0 = 2500.
// A refund turns the sign of the whole sum.
TEST(PaymentTabRules, PaidSumCountsEachRowsSignsAndARefundNegatesIt) {
    clsPaymentTransactions rows;
    auto add = [&](double amount, std::int16_t debitCredit, std::int16_t affectation) {
        // "IDNew" asks the list for a key of its own making, so three rows added under the same
        // text do not collide.
        std::string key = "IDNew";
        const auto row = rows.Add(key);
        row->DocPayAmount = amount;
        row->DebitCreditCoef = debitCredit;
        row->FinancialAffectation = affectation;
    };
    add(3000, 1, 1);
    add(500, -1, 1);  // a credit note paying the invoice counts against the collection
    add(100, 1, 0);   // a row of a module without payments counts nothing
    EXPECT_DOUBLE_EQ(PaymentTabRules::paidSum(rows, false), 2500);
    EXPECT_DOUBLE_EQ(PaymentTabRules::paidSum(rows, true), -2500);
    EXPECT_DOUBLE_EQ(PaymentTabRules::appliedSum(rows), 2500);
}

// The cent needs slack for binary fractions: 0.3 - 0.29 comes out slightly above 0.01 in doubles,
// yet is a difference of one cent and must not count. Two cents do count, and a sum below the
// total is no over-payment.
TEST(PaymentTabRules, OverPaymentIsMoreThanOneCentOverTheTotal) {
    struct Case {
        double applied, total;
        bool overpaid;
    } const cases[] = {
        {7134.00, 7134.00, false}, {7134.01, 7134.00, false}, {7134.02, 7134.00, true}, {100.01, 100.00, false},
        {100.02, 100.00, true},    {0.3, 0.29, false},        {-5, 0, false},           {10000, 7134, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.applied) + " over " + std::to_string(c.total));
        EXPECT_EQ(PaymentTabRules::overpaid(c.applied, c.total), c.overpaid);
    }
}

// In this table 26 and 33 pass through whatever the recipient, while 5 and 12 give way to a type
// chosen by the recipient. Recipient 0 leaves 5 as it is, and recipients without an entry (3, 11,
// -1) give 0.
TEST(PaymentTabRules, OperationDocumentTypeByTheDocumentAndItsRecipient) {
    struct Case {
        std::int16_t documentType, recipient, expected;
    } const cases[] = {
        {26, 1, 26}, {33, 2, 33}, {5, 0, 5},   {5, 1, 31}, {12, 2, 32}, {5, 6, 39},
        {5, 7, 42},  {5, 9, 51},  {5, 10, 52}, {5, 3, 0},  {5, 11, 0},  {5, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.documentType) + "/" + std::to_string(c.recipient));
        EXPECT_EQ(PaymentTabRules::operationDocumentType(c.documentType, c.recipient), c.expected);
    }
}

// The flag chooses between "editar" and "eliminar", and the status is put in lower case to sit
// inside the sentence.
TEST(PaymentTabRules, LockedChequeMessage) {
    EXPECT_EQ(PaymentTabRules::lockedChequeMessage(true, "1042", "Cobrado"),
              "No se puede editar el registro debido a que el estatus del cheque No.1042 es cobrado");
    EXPECT_EQ(PaymentTabRules::lockedChequeMessage(false, "7", "Cancelado"),
              "No se puede eliminar el registro debido a que el estatus del cheque No.7 es cancelado");
}

TEST(PaymentTabRules, GridSnapshotFollowsEveryColumnOfEveryRow) {
    clsPaymentTransactions rows;
    std::string key = "TransID1";
    auto row = rows.Add(key);
    row->Key = key;
    row->DocumentTypeID = 2;
    row->DocTransDocID = 1;
    row->DocPayAmount = 3000;
    row->PartialityNumber = 1;
    // The snapshot is what later edits are compared with, so two equal lists must give equal texts
    // and a change in any column must give another.
    const std::string before = PaymentTabRules::gridSnapshot(rows);
    EXPECT_NE(before.find("TransID1"), std::string::npos);
    row->PartialityNumber = 2;  // the last column
    EXPECT_NE(PaymentTabRules::gridSnapshot(rows), before);
    // Putting the value back restores the same text: the snapshot depends on the present values,
    // not on the fact that a row was touched.
    row->PartialityNumber = 1;
    EXPECT_EQ(PaymentTabRules::gridSnapshot(rows), before);
    row->DocPayAmountTransCurrency = 5;  // a hidden column counts too
    EXPECT_NE(PaymentTabRules::gridSnapshot(rows), before);
    EXPECT_EQ(PaymentTabRules::gridSnapshot(clsPaymentTransactions()), "");
}

}  // namespace
