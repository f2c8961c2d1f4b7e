/*
 * Drives the opening-balances form without a window: register rows are inserted, a kind is chosen,
 * a counterpart's rows are loaded into tabs, and amounts are then spread or typed over them. Each
 * row splits its amount in pesos into a paid and an open part, and the tests check that split
 * after each change. The kind has to be chosen before loading, since choosing one afterwards
 * leaves the tab empty. Refused input must leave rows and output values as they were.
 */
#include "accounting/SaldosInicialesForm.h"

#include "accounting/OpeningBalanceFixture.h"
#include "runtime/DateTime.h"

namespace {

rt::Variant saldosCutOff() { return rt::Variant::date(rt::DateSerial(2024, 3, 31)); }

// "Saldo" of each row of a tab, in its order.
std::string saldos(const accounting::SaldosInicialesForm& form, int tab) {
    std::string out;
    for (const auto& row : form.tab(tab)) out += rt::numberToString(row->Saldo) + ";";
    return out;
}

}  // namespace

class SaldosInicialesRules : public OpeningBalanceDb {
protected:
    // Received invoices of 1,000 (newest), 800 and 300 of one supplier.
    void threeInvoices() {
        // Newest first, so ids[0] is also the first row of the loaded tab and ids[2] the last.
        const char* days[] = {"2024-03-20 10:00:00", "2024-03-10 10:00:00", "2024-03-01 10:00:00"};
        const double totals[] = {1000, 800, 300};
        for (int i = 0; i < 3; ++i) {
            RegisterRow r;
            r.fecha = days[i], r.total = totals[i];
            ids[i] = add(r);
        }
        form.chooseKind(2);
        form.LoadXMLs("ACEROS Y TORNILLOS DE MEXICO", saldosCutOff());
    }
    accounting::SaldosInicialesForm form;
    std::int32_t ids[3] = {};
};

// The amount is the open balance, given to the newest row until it is full and then to the next:
// 1500 fills the 1000 and leaves 500 for the 800. 5000 exceeds the sum of the rows, so the total
// stops at 2100. Each call replaces the split of the one before.
TEST_F(SaldosInicialesRules, SpreadsAnAmountNewestFirst) {
    threeInvoices();
    struct Case {
        double amount;
        const char* expected;
        double total;
    };
    const Case cases[] = {{1500, "1000;500;0;", 1500}, {0, "0;0;0;", 0}, {5000, "1000;800;300;", 2100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        form.applyAutomatic(1, c.amount);
        EXPECT_EQ(saldos(form, 1), c.expected);
        EXPECT_DOUBLE_EQ(form.tabTotal(1), c.total);
        for (const auto& row : form.tab(1)) EXPECT_DOUBLE_EQ(row->Pagado + row->Saldo, row->MontoMN);
    }
}

// Selecting a row opens it whole; typing 400 as paid then leaves 600 open and reports a change of
// 400.
TEST_F(SaldosInicialesRules, TypedCellsChangeTheSplitOrAreRefused) {
    threeInvoices();
    form.applyToSelection(1, {ids[0]});
    EXPECT_EQ(saldos(form, 1), "1000;0;0;");

    auto result = form.editPagado(1, ids[0], "400");
    EXPECT_TRUE(result.refusal.empty());
    EXPECT_DOUBLE_EQ(result.amountDelta, 400);
    EXPECT_EQ(saldos(form, 1), "600;0;0;");

    // The paid part may not exceed the row's 1000 or be negative, and 1e400 is too large for a
    // double. The rate refuses the same kinds of text.
    struct Refused {
        const char* column;
        const char* typed;
    };
    for (const Refused& r :
         {Refused{"Pagado", "1200"}, Refused{"Pagado", "abc"}, Refused{"Pagado", "-1"}, Refused{"Pagado", "1e400"},
          Refused{"T.C.", "abc"}, Refused{"T.C.", "-1"}, Refused{"T.C.", "1e400"}}) {
        SCOPED_TRACE(std::string(r.column) + " " + r.typed);
        result =
            std::string(r.column) == "Pagado" ? form.editPagado(1, ids[0], r.typed) : form.editTC(1, ids[0], r.typed);
        EXPECT_FALSE(result.refusal.empty());
        EXPECT_FALSE(result.changed);
        EXPECT_EQ(saldos(form, 1), "600;0;0;");
        // Item counts from 1, so this is ids[0], the newest row, and its rate must still be 1.
        EXPECT_DOUBLE_EQ(form.tab(1).Item(rt::Variant(1))->TC, 1);
    }

    // A paid row follows a new rate whole; the amount box does not move.
    result = form.editTC(1, ids[1], "2");
    EXPECT_DOUBLE_EQ(result.amountDelta, 0);
    // The second row was never opened, so all of its 800 counts as paid. At rate 2 its amount
    // becomes 1600 and the paid part follows, which keeps the balance at 0.
    const auto paid = form.tab(1).Item(rt::Variant(2));
    EXPECT_DOUBLE_EQ(paid->MontoMN, 1600);
    EXPECT_DOUBLE_EQ(paid->Pagado, 1600);
    EXPECT_DOUBLE_EQ(paid->Saldo, 0);

    form.removeFromSelection(1, {ids[0], ids[1]});
    EXPECT_EQ(saldos(form, 1), "0;0;0;");
}

// The variable is written only on success: after both refusals it still holds the 1500 read first.
TEST_F(SaldosInicialesRules, ReadsTypedAmounts) {
    double value = -1;
    EXPECT_TRUE(accounting::SaldosInicialesForm::readAmount("1,500.00", value));
    EXPECT_DOUBLE_EQ(value, 1500);
    EXPECT_FALSE(accounting::SaldosInicialesForm::readAmount("abc", value));
    EXPECT_FALSE(accounting::SaldosInicialesForm::readAmount("1e400", value));
    EXPECT_DOUBLE_EQ(value, 1500);
}

// A counterpart without a name is listed as "RFC: " and its tax id, and one whose only row is
// cancelled is not listed.
TEST_F(SaldosInicialesRules, ListsCounterpartsAndLoadsANameWithAnApostrophe) {
    RegisterRow named;
    named.rfc = "ANG010101AAA", named.name = rt::Variant("D'Angelo");
    add(named);
    RegisterRow unnamed;
    unnamed.rfc = "SIN010101AAA", unnamed.name = rt::Variant::null();
    add(unnamed);
    RegisterRow cancelled;
    cancelled.rfc = "CAN010101AAA", cancelled.name = rt::Variant("CANCELADO SA"), cancelled.status = "Cancelado";
    add(cancelled);
    form.chooseKind(2);
    EXPECT_EQ(form.LoadRecipients(), (std::vector<std::string>{"RFC: SIN010101AAA", "D'Angelo"}));
    form.LoadXMLs("D'Angelo", saldosCutOff());
    EXPECT_EQ(form.RFC, "ANG010101AAA");
    EXPECT_EQ(form.tab(1).Count(), 1);
    form.chooseKind(1);
    EXPECT_EQ(form.tab(1).Count(), 0);
    EXPECT_TRUE(form.LoadRecipients().empty());
}

// The issuer's RFC equals the RFCBank of one of the company's accounts, which marks it as a bank.
// The defaults are then the modules whose DocumentTypeID parameter is 29 for income and 35 for
// expense.
TEST_F(SaldosInicialesRules, ABankIssuerDefaultsToTheModulesOfItsTypes) {
    RegisterRow r;
    r.rfc = "BAN010101AAA", r.name = rt::Variant("BANCO DEL NORTE");
    add(r);
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, CurrencyID, "
        "RFCBank) VALUES ('Cuenta', 1, 1, 3, 'BAN010101AAA')");
    exec(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (901, 'DocumentTypeID', '29'), "
        "(902, 'DocumentTypeID', '35')");
    form.chooseKind(2);
    const accounting::SaldosTypeDefaults defaults = form.typeDefaults("BANCO DEL NORTE");
    EXPECT_EQ(defaults.ingreso, 901);
    EXPECT_EQ(defaults.egreso, 902);
}
