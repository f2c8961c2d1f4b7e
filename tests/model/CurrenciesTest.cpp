// Currencies: the currency list with its search by symbol, and the currency-name cache of the
// CFDi reader as a late-bound caller reaches it.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/clsCurrencies.h"
#include "model/clsMonedas.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

using model::clsCurrencies;
using rt::Variant;

namespace {

// Checks two ways of getting from a currency text to its id. The list is loaded from the currency
// table and searched by symbol, where letter case counts. The name cache is filled by its caller
// and ignores case in its keys. The cache is reached only through late-bound calls, so its member
// names and error numbers are part of what is checked.
class Currencies : public ModelDb {};

TEST_F(Currencies, SymbolSearchFollowsListOrderAndCase) {
    // The installation holds USD 1, EUR 2 and MXN 3; a soft-deleted one and a second "USD" follow.
    exec(
        "INSERT INTO engRefCurrency (CurrencyID, IntlSymbol, Currency, DeletedOn) VALUES "
        "(4, 'GBP', 'Libra', '2024-01-01'), (5, 'USD', 'Dólar (otro)', NULL), (6, 'usd', 'minúsculas', NULL)");
    clsCurrencies empty;
    // A list that was not loaded answers 0, the same as for an unknown symbol, and raises no
    // error.
    EXPECT_EQ(empty.GetMonedaCurrencyID("USD"), 0);

    clsCurrencies list;
    list.Load();
    EXPECT_EQ(list.Count(), 6);
    // Currencies 1 and 5 both carry "USD", and the first in list order wins. "usd" matches only
    // currency 6, and "Usd" matches none.
    EXPECT_EQ(list.GetMonedaCurrencyID("USD"), 1);
    EXPECT_EQ(list.GetMonedaCurrencyID("usd"), 6);
    EXPECT_EQ(list.GetMonedaCurrencyID("Usd"), 0);
    EXPECT_EQ(list.GetMonedaCurrencyID("GBP"), 4) << "a soft-deleted currency is found";
    EXPECT_FALSE(list.Item(Variant("ID99")));

    auto peso = list.Item(Variant("ID3"));
    ASSERT_TRUE(peso);
    EXPECT_EQ(peso->Value(Variant(4)).toString(), "Peso");
    EXPECT_TRUE(peso->Value(Variant("Currency")).same(peso->Value(Variant(4))));
    // Value does not know sCurrency, yet the same name works as a property of the object.
    EXPECT_TRUE(peso->Value(Variant("sCurrency")).isEmpty());
    EXPECT_EQ(rt::getProperty(Variant(rt::ObjectRef(peso)), "sCurrency").toString(), "Peso");
}

TEST_F(Currencies, NameCacheCreatedByProgIDKeepsItsOwnKeyRules) {
    Variant cache(rt::CreateObject("Document.clsMonedas"));
    Variant dollar = rt::callMethod(cache, "Add", {Variant("Dolares"), Variant("Dolares")});
    rt::letProperty(dollar, "NombreMoneda", Variant("Dolares"));
    rt::letProperty(dollar, "CurrencyID", Variant(std::int32_t{1}));
    try {
        // The second argument is the key, and "DOLARES" collides with "Dolares" because keys are
        // compared without regard to case.
        rt::callMethod(cache, "Add", {Variant("otro"), Variant("DOLARES")});
        ADD_FAILURE() << "a duplicate key must fail";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 457);
    }
    rt::callMethod(cache, "Add", {Variant("a"), Variant("")});
    rt::callMethod(cache, "Add", {Variant("b"), Variant("")});
    rt::callMethod(cache, "Add", {Variant("c")});
    // The refused duplicate left nothing behind: one entry before it and three after it make 4.
    EXPECT_EQ(rt::getProperty(cache, "Count").toLong(), 4);
    EXPECT_EQ(rt::getProperty(rt::callMethod(cache, "Item", {Variant("dolares")}), "CurrencyID").toLong(), 1);
    // Positions count from 1 in the order of adding: Dolares, a, b, c.
    EXPECT_EQ(rt::getProperty(rt::callMethod(cache, "Item", {Variant(std::int32_t{3})}), "Key").toString(), "b");
    try {
        rt::callMethod(cache, "Item", {Variant("Pesos")});
        ADD_FAILURE() << "an uncached text must fail";
    } catch (const rt::Error& e) {
        // A missing key raises error 5 here, whereas the currency list above returns an empty
        // reference for "ID99".
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(rt::enumerate(cache).size(), 4u);

    // The library's own cache is one instance for as long as the library is loaded.
    EXPECT_EQ(model::clsMonedas::moduleCache().get(), model::clsMonedas::moduleCache().get());
    EXPECT_THROW(rt::CreateObject("Document.clsMoneda"), rt::Error) << "entries are not creatable";
}

}  // namespace
