// The amounts of the new transaction dialog: the rate between the document's and the account's
// currency, the account amount, what shows, the question on an account without currency, and
// typed text that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FinanceFixture.h"
#include "finance/PaymentFormRules.h"
#include "finance/TransactionAmounts.h"
#include "finance/clsFinancialOperation.h"

using finance::TransactionAmounts;

namespace {

// Checks the arithmetic behind the new transaction dialog without opening the dialog. The main
// test is a table: each case stores a dollar rate and a fresh account, then takes the amounts
// object through loading currencies, starting the amount, looking up the rate and recalculating,
// in that order. Typed text, the stored currency and the message shown are compared afterwards.
// The two shorter tests set the fields directly, to see that unreadable text leaves them alone and
// that an existing operation fills them from its own values.
class Amounts : public FinanceDb {
protected:
    std::int32_t account(rt::Variant currency) {
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, CurrencyID) VALUES ('Cuenta', "
            "1, ?)",
            {currency});
        // Read straight after the insert, since a later insert would replace the id.
        return static_cast<std::int32_t>(db->lastInsertId());
    }
};

TEST_F(Amounts, RateAmountsAndFieldsByCurrencies) {
    constexpr std::int32_t USD = 1, MXN = 3;
    struct Case {
        const char* name;
        double usdRate;  // the engine's rate of the dollar
        std::int32_t document;
        rt::Variant accountCurrency;
        // The rate is looked up before the question, so a currency given on Yes counts from the
        // next lookup.
        const char* answer;     // to the question on an account without currency
        const char* typedBase;  // typed in the account amount afterwards ("" none)
        // The amount in the document's currency; the account amount further down is what it should
        // become.
        double amount;
        double rate, accountAmount;
        bool showRate, showBase;
        std::int32_t storedCurrency;  // the account's currency afterwards (-1: Null)
    };
    // A dollar document of 100 at 17.5 gives 100 * 17.5 = 1750 pesos, and a peso document of 1750
    // gives 1750 / 17.5 = 100 dollars. A stored rate of 0.05 is turned over to 1 / 0.05 = 20, and
    // a rate of 0 falls back to 1. Typing 1,800.00 against 100 sets the rate to 1800 / 100 = 18.
    const Case cases[] = {
        {"same base currency", 17.5, MXN, rt::Variant(MXN), "", "", 100, 1, 100, false, false, MXN},
        {"same foreign currency", 17.5, USD, rt::Variant(USD), "", "", 100, 17.5, 100, true, false, USD},
        {"dollar document, peso account", 17.5, USD, rt::Variant(MXN), "", "", 100, 17.5, 1750, true, true, MXN},
        {"peso document, dollar account", 17.5, MXN, rt::Variant(USD), "", "", 1750, 17.5, 100, true, true, USD},
        {"1,800.00 typed sets 18", 17.5, USD, rt::Variant(MXN), "", "1,800.00", 100, 18, 1800, true, true, MXN},
        {"100 typed keeps 17.5", 17.5, MXN, rt::Variant(USD), "", "100", 1750, 17.5, 100, true, true, USD},
        {"engine rate 0.05", 0.05, USD, rt::Variant(MXN), "", "", 100, 20, 2000, true, true, MXN},
        {"engine rate 0", 0, USD, rt::Variant(MXN), "", "", 100, 1, 100, true, true, MXN},
        {"no currency, Yes", 17.5, USD, rt::Variant::null(), "yes", "", 100, 1, 100, true, true, MXN},
        {"no currency, No", 17.5, USD, rt::Variant::null(), "no", "", 100, 1, 100, true, true, -1},
    };
    for (const Case& c : cases) {
        exec("UPDATE engRefCurrency SET Rate = ? WHERE CurrencyID = 1", {rt::Variant(c.usdRate)});
        // A new account for each case, because answering Yes writes a currency into the account
        // row.
        const std::int32_t id = account(c.accountCurrency);
        messages.clear();
        // The answer has to be queued before the calls below, which may raise the question.
        if (std::string(c.answer) == "yes") messages.queueAnswer(ui::MsgResult::Yes);
        if (std::string(c.answer) == "no") messages.queueAnswer(ui::MsgResult::No);

        TransactionAmounts a;
        a.BaseCurrencyID = MXN;
        a.DocumentCurrencyID = c.document;
        a.loadCurrencies();
        a.startNew(c.amount);
        a.OperationRate = a.lookupRate(id, date(2024, 3, 1));
        a.recalculate(id);
        if (*c.typedBase) {
            ASSERT_TRUE(a.baseAmountTyped(c.typedBase)) << c.name;
            // Recalculating after the typed amount must keep the rate derived from it and not fall
            // back to the one looked up.
            a.recalculate(id);
        }
        EXPECT_NEAR(a.OperationRate, c.rate, 1e-9) << c.name;
        EXPECT_NEAR(a.AmountAccountCurrency, c.accountAmount, 0.005) << c.name;
        EXPECT_EQ(a.ShowRate, c.showRate) << c.name;
        // The account amount counts as shown only together with the rate, so the two flags are
        // combined before comparing.
        EXPECT_EQ(a.ShowRate && a.ShowBaseAmount, c.showBase) << c.name;
        const rt::Variant stored =
            scalar("SELECT CurrencyID FROM orgFinancialEntity WHERE FinancialEntityID = ?", {rt::Variant(id)});
        // After Yes the row holds the peso id, and after No it is still Null, written here as -1.
        EXPECT_EQ(stored.isNull() ? -1 : rt::CLng(stored), c.storedCurrency) << c.name;
        if (*c.answer) {
            ASSERT_EQ(messages.count(), 1u) << c.name;
            EXPECT_EQ(messages.last().text,
                      "La cuenta seleccionada no tiene moneda asignada. ¿Desea asignar la moneda base?");
            EXPECT_EQ(messages.last().title, "Validación");
        }
    }
}

TEST_F(Amounts, TextThatIsNotANumberChangesNothing) {
    TransactionAmounts a;
    a.BaseCurrencyID = 3;
    a.DocumentCurrencyID = 1;
    a.AmountDocumentCurrency = 100;
    a.AmountAccountCurrency = 1750;
    a.OperationRate = 17.5;
    // Commas are accepted only as proper thousands separators, so "1,2,3" and "1,0000" are
    // refused, as is a number followed by letters.
    for (const char* typed : {"abc", "1,2,3", "12abc", "1,0000"}) {
        EXPECT_FALSE(a.amountTyped(typed)) << typed;
        EXPECT_FALSE(a.baseAmountTyped(typed)) << typed;
        EXPECT_FALSE(a.rateTyped(typed)) << typed;
    }
    EXPECT_EQ(a.AmountDocumentCurrency, 100);
    EXPECT_EQ(a.AmountAccountCurrency, 1750);
    EXPECT_EQ(a.OperationRate, 17.5);
    double v = 0;
    // Accepted forms: grouped thousands, surrounding spaces, a minus sign, and empty text, which
    // reads as 0 and not as an error.
    for (const auto& [typed, value] :
         {std::pair{"1,234,567.5", 1234567.5}, {" 12 ", 12.0}, {"-1,000", -1000.0}, {"", 0.0}}) {
        EXPECT_TRUE(finance::PaymentFormRules::readTypedNumber(typed, v)) << typed;
        EXPECT_EQ(v, value) << typed;
    }
}

// The operation's Amount is on the account's side (1750) and its AmountRate on the document's side
// (100), so the two must not be swapped when shown.
TEST_F(Amounts, AnExistingOperationShowsItsOwnAmounts) {
    finance::clsFinancialOperation op;
    op.CurrencyID = 3;
    op.Amount = 1750;
    op.AmountRate = 100;
    op.Rate = 17.5;
    TransactionAmounts a;
    a.DocumentCurrencyID = 1;
    a.Rate = 17.5;
    a.startExisting(op);
    EXPECT_EQ(a.AmountDocumentCurrency, 100);
    EXPECT_EQ(a.AmountAccountCurrency, 1750);
    EXPECT_EQ(a.OperationRate, 17.5);
    EXPECT_EQ(TransactionAmounts::amountText(1234.5), "1,234.50");
    a.OperationRate = 0.05;
    // A rate below one is displayed turned over, 1 / 0.05 = 20, with six decimals, while
    // OperationRate itself was set to 0.05.
    EXPECT_EQ(a.rateText(), "20.000000");
}

}  // namespace
