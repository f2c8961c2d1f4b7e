// The expense catalogue as the editor's expense column lists it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelFixture.h"
#include "model/clsExpenses.h"
#include "runtime/Error.h"

using model::clsExpenses;
using rt::Variant;

namespace {

// The installation's country is 412.
class Expenses : public ModelDb {
protected:
    // Row 4 is deleted and row 5 belongs to country 840, so both must stay out of the list, while
    // row 1 with country 0 is shown. Rows 6 and 7 lack a category or a name and show how the
    // display name is joined when one side is NULL.
    void SetUp() override {
        ModelDb::SetUp();
        exec(
            "INSERT INTO engRefExpense (ExpenseID, CategoryName, ItemName, ItemOrder, CountryID, DeletedOn) VALUES "
            "(1, 'Viáticos', 'Hotel', 1, 0, NULL), (2, 'Viáticos', 'Comidas', 2, 412, NULL), "
            "(3, 'Oficina', 'Papelería', 5, 412, NULL), (4, 'Oficina', 'Borrado', 0, 412, '2024-01-01'), "
            "(5, 'Otro', 'Extranjero', 0, 840, NULL), (6, NULL, 'Sin categoría', 0, 412, NULL), "
            "(7, 'Banco', NULL, 0, 412, NULL)");
    }
    static std::vector<std::string> names(const clsExpenses& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r->ItemName);
        return out;
    }
};

TEST_F(Expenses, ListShowsTheLiveExpensesOfTheCountryByCategory) {
    struct Case {
        const char* classification;
        const char* filter;
        std::vector<std::string> names;
    };
    // The separator stays even when one side is empty. Comidas precedes Hotel although its
    // ItemOrder is 2 against 1, so ItemOrder does not decide the order within a category.
    const std::vector<std::string> byCategory{"(NO ESPECIFICADO)",   " - Sin categoría",   "Banco - ",
                                              "Oficina - Papelería", "Viáticos - Comidas", "Viáticos - Hotel"};
    // Only the exact text "Bank" gives bare item names; "bank" is treated like an empty
    // classification, and a filter of "0" like no filter.
    const std::vector<Case> cases{
        {"", "", byCategory},
        {"bank", "", byCategory},
        {"Gasto", "0", byCategory},
        {"Bank", "", {"(NO ESPECIFICADO)", "Sin categoría", "", "Papelería", "Comidas", "Hotel"}},
        {"", "CategoryName='Oficina'", {"(NO ESPECIFICADO)", "Oficina - Papelería"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classification) + " / " + c.filter);
        clsExpenses list;
        list.Load(c.classification, c.filter);
        EXPECT_EQ(names(list), c.names);
        // The leading entry is added whatever the filter, under the key ID0 and with expense id 0.
        ASSERT_TRUE(list.Item(Variant("ID0")));
        EXPECT_EQ(list.Item(Variant("ID0"))->ExpenseID, 0);
    }
}

TEST_F(Expenses, FailuresReachTheCallerWithWhatWasAddedKept) {
    clsExpenses bad;
    EXPECT_THROW(bad.Load("", "CategoryName = = 'x'"), rt::Error);
    EXPECT_EQ(bad.Count(), 1) << "the leading entry stays";

    clsExpenses twice;
    twice.Load("", "");
    const int n = twice.Count();
    try {
        // A second load would repeat ID0 and the other keys already held, so it fails and the
        // count stays as it was. A list has to be emptied or replaced before it is loaded again.
        twice.Load("", "");
        ADD_FAILURE() << "a second load must fail";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 457);
    }
    EXPECT_EQ(twice.Count(), n);
}

// The match is case-sensitive and runs against the names as this list was loaded, so "Hotel" is
// found after a "Bank" load and not after a plain one. No match gives an empty pointer.
TEST_F(Expenses, ExpenseNameMatchesTheDisplayNameExactly) {
    clsExpenses list;
    list.Load("", "");
    EXPECT_FALSE(list.GetExpenseName("Hotel")) << "a bare item name is not a display name";
    ASSERT_TRUE(list.GetExpenseName("Viáticos - Hotel"));
    EXPECT_EQ(list.GetExpenseName("Viáticos - Hotel")->ExpenseID, 1);
    EXPECT_FALSE(list.GetExpenseName("viáticos - hotel"));

    clsExpenses bank;
    bank.Load("Bank", "");
    ASSERT_TRUE(bank.GetExpenseName("Hotel"));
    EXPECT_EQ(bank.GetExpenseName("Hotel")->ExpenseID, 1);
}

// The listed ItemName is the joined "Oficina - Papelería". Save must not write that text over the
// stored "Papelería", nor lose the order and country.
TEST_F(Expenses, SavingAListedEntryKeepsTheStoredValuesItDoesNotHold) {
    clsExpenses list;
    list.Load("", "");
    auto paper = list.Item(Variant("ID3"));
    ASSERT_TRUE(paper);
    paper->Description = "Hojas y plumas";
    paper->Save();
    EXPECT_EQ(scalar("SELECT ItemName FROM engRefExpense WHERE ExpenseID = 3").toString(), "Papelería");
    EXPECT_EQ(scalar("SELECT ItemOrder FROM engRefExpense WHERE ExpenseID = 3").toLong(), 5);
    EXPECT_EQ(scalar("SELECT CountryID FROM engRefExpense WHERE ExpenseID = 3").toLong(), 412);
    EXPECT_EQ(scalar("SELECT Description FROM engRefExpense WHERE ExpenseID = 3").toString(), "Hojas y plumas");

    // A name the caller sets is written.
    paper->ItemName = "Papelería fina";
    paper->Save();
    EXPECT_EQ(scalar("SELECT ItemName FROM engRefExpense WHERE ExpenseID = 3").toString(), "Papelería fina");
}

}  // namespace
