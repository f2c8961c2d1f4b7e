// The document's currency and rate: price conversion, the currency change, the rate button and
// the rate box's focus loss, with the catalogue rate written only after Yes.
#include <gtest/gtest.h>

#include "PartyFixture.h"
#include "editor/EditorCurrency.h"
#include "runtime/DateTime.h"

namespace {

// Drives the document currency logic through plain callbacks and checks what it does to the price
// lines, the rate box and the stored catalogue rate. change() copies the fixture's state into a
// CurrencyEditor, calls currencyChange and lets the callbacks write the results back, so a test
// can set up a state, run one change and read the outcome. The rate button and the rate box's
// focus loss use their own small structures but share the scripted answers and the rate of 20 that
// SetUp stores. Questions and messages are recorded, not shown.
constexpr std::int32_t kDollar = 1;  // rate 20 in these tests
constexpr std::int32_t kPeso = 3;

// Members keep their values between the rounds of a loop, so tests reset the ones whose starting
// value matters.
class EditorCurrencyTest : public PartyDb {
protected:
    void SetUp() override {
        PartyDb::SetUp();
        exec("UPDATE engRefCurrency SET Rate = 20 WHERE CurrencyID = 1");
        // NULL, not 0: currency 2 is the case of a catalogue entry without any rate.
        exec("UPDATE engRefCurrency SET Rate = NULL WHERE CurrencyID = 2");
    }
    // Reads the database directly, so it shows whether a Yes really was written and a No was not.
    double storedRate(std::int32_t currency) {
        return rt::CDbl(scalar("SELECT Rate FROM engRefCurrency WHERE CurrencyID = ?", {rt::Variant(currency)}));
    }

    // The editor's state as the currency change sees it.
    std::vector<editor::PriceLine> lines;
    std::string box = "1.00";
    double priceRate = 1;
    std::int32_t windowCurrency = kPeso;
    std::vector<std::string> asked, told;
    std::vector<bool> answers;
    bool enabled = true;
    // Stays -1 unless the code puts the selection back, as it does when it refuses a change.
    std::int32_t reselected = -1;
    int totals = 0;

    // Answers are used up in order. With none left the reply is No, so an unexpected question
    // changes nothing by itself but still shows in asked.
    bool answer(const std::string& q) {
        asked.push_back(q);
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // The window currency and the price rate are copied in before the call. The editor therefore
    // still holds the old rate for the conversion after setRateText has changed the fixture's.
    void change(std::int32_t selected, double paid = 0, bool loading = false) {
        editor::CurrencyEditor e;
        e.IsLoading = loading;
        e.selected = selected;
        e.windowCurrency = windowCurrency;
        e.Paid = paid;
        e.PriceRate = priceRate;
        // Passed by pointer, so converted prices land directly in the fixture's lines.
        e.lines = &lines;
        e.ask = [this](const std::string& q, const std::string& title) { return answer(title + ": " + q); };
        e.inform = [this](const std::string& t, const std::string& title) { told.push_back(title + ": " + t); };
        e.selectCurrency = [this](std::int32_t c) { reselected = c; };
        e.linesChanged = [] {};
        // Copies the chain of the real box, where new text also sets the price rate. Without the
        // second assignment priceRate would keep the old value after a change.
        e.setRateText = [this](const std::string& t) {
            box = t;
            priceRate = editor::rateOf(t);  // the box's change sets PriceRate
        };
        e.rateBoxText = [this] { return box; };
        e.enableRate = [this](bool on) { enabled = on; };
        e.setWindowCurrency = [this](std::int32_t c) { windowCurrency = c; };
        e.setPriceRate = [this](double r) { priceRate = r; };
        e.updateTotal = [this] { ++totals; };
        editor::currencyChange(*eng, e);
    }
};

}  // namespace

TEST(ConvertPrices, PricesFollowTheRateUnlessARateIsZero) {
    struct Case {
        const char* what;
        editor::PriceLine line;
        // from is the rate the prices are expressed in and to is the new one; a price becomes
        // price * from / to.
        double from, to;
        editor::PriceLine expected;
        // Rows that leave it out round the total to 6 decimals.
        int priceDecimals = 6;
    };
    // From 1 to 20, 100 becomes 100 * 1 / 20 = 5 and the total 3 * 5 = 15. With a rate of 0 the
    // prices stay, but the stale total 1 is recomputed as 2 * 100 = 200. A unit price of 0 skips
    // the line altogether, so its total 33 survives. With 2 decimals the price stays 33.333...,
    // yet the total uses 33.33 and gives 99.99 instead of 100.
    const Case cases[] = {
        {"rate 1 to 20", {100, 80, 3, 300}, 1, 20, {5, 4, 3, 15}},
        {"rate 20 back to 1", {5, 4, 3, 15}, 20, 1, {100, 80, 3, 300}},
        {"unit price 0 keeps the line", {0, 80, 3, 33}, 1, 20, {0, 80, 3, 33}},
        {"a price rate of 0 keeps the prices, the total follows", {100, 80, 2, 1}, 0, 20, {100, 80, 2, 200}},
        {"a new rate of 0 keeps the prices, the total follows", {100, 80, 2, 1}, 1, 0, {100, 80, 2, 200}},
        // The prices keep every decimal; the total is the quantity times the price to 6 decimals.
        {"prices unrounded", {10, 10, 1, 10}, 1, 3, {10.0 / 3, 10.0 / 3, 1, 3.333333}},
        // Customer prices shown to 2 decimals: 33.33 a unit, 99.99 for three, as the live totals.
        {"prices to 2 decimals", {100, 80, 3, 300}, 1, 3, {100.0 / 3, 80.0 / 3, 3, 99.99}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<editor::PriceLine> lines{c.line};
        editor::convertPrices(lines, c.from, c.to, c.priceDecimals);
        EXPECT_DOUBLE_EQ(lines[0].UnitPrice, c.expected.UnitPrice);
        EXPECT_DOUBLE_EQ(lines[0].CostPrice, c.expected.CostPrice);
        EXPECT_DOUBLE_EQ(lines[0].Total, c.expected.Total);
    }
}

TEST_F(EditorCurrencyTest, ChangingTheCurrencyOffersToAdaptThePrices) {
    struct Case {
        const char* what;
        bool yes;
        double unitPrice, costPrice;
    };
    // The answer decides about the prices alone: after No the line keeps 100 and 80, but the
    // currency, the box and the rate still change.
    for (const Case& c : {Case{"Yes", true, 5, 4}, Case{"No", false, 100, 80}}) {
        SCOPED_TRACE(c.what);
        lines = {{100, 80, 2, 200}};
        box = "1.00";
        priceRate = 1;
        windowCurrency = kPeso;
        asked.clear();
        answers = {c.yes};
        change(kDollar);
        EXPECT_EQ(asked,
                  std::vector<std::string>{
                      "Documento: Desea adaptar los precios de productos al nuevo tipo de cambio de este documento"});
        EXPECT_DOUBLE_EQ(lines[0].UnitPrice, c.unitPrice);
        EXPECT_DOUBLE_EQ(lines[0].CostPrice, c.costPrice);
        // Holds for both answers: 2 * 5 = 10 after Yes and 2 * 100 = 200 after No.
        EXPECT_DOUBLE_EQ(lines[0].Total, 2 * c.unitPrice);
        EXPECT_EQ(box, "20");
        EXPECT_DOUBLE_EQ(priceRate, 20);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(windowCurrency, kDollar);
        // The total is refreshed once per change, after No as well. The counter is then cleared
        // for the next round.
        EXPECT_EQ(totals, 1);
        totals = 0;
    }
}

TEST_F(EditorCurrencyTest, PaymentsRefuseTheChangeOfADocumentWithLines) {
    lines = {{100, 80, 2, 200}};
    // 50 paid and one line present: the change is refused before any question, the selection goes
    // back to the peso and the rate and total are left alone.
    change(kDollar, 50);
    EXPECT_EQ(told, std::vector<std::string>{
                        "Validación: No puede cambiar la divisa si existen pagos asociados al documento"});
    EXPECT_EQ(reselected, kPeso);
    EXPECT_EQ(windowCurrency, kPeso);
    EXPECT_EQ(box, "1.00");
    EXPECT_DOUBLE_EQ(lines[0].UnitPrice, 100);
    EXPECT_EQ(totals, 0);

    // Without lines any currency can be chosen, payments or not, and no question is asked.
    lines.clear();
    told.clear();
    change(kDollar, 50);
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(windowCurrency, kDollar);
    EXPECT_EQ(box, "20");
}

TEST_F(EditorCurrencyTest, TheRateBoxTakesTheCatalogueRate) {
    struct Case {
        const char* what;
        std::int32_t selected;
        std::string expectedBox;
        bool enabled;
        std::int32_t currency;
    };
    // The peso gives a fixed "1.00" and locks the box, and so does a selection of -1. The NULL
    // rate gives "0" and leaves the box open for typing.
    const Case cases[] = {
        {"the national currency", kPeso, "1.00", false, kPeso},
        {"no entry selected: the installation's currency", -1, "1.00", false, kPeso},
        {"a currency without a rate", 2, "0", true, 2},
        {"the document's own currency again: a typed rate is lost", kDollar, "20", true, kDollar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines = {{100, 80, 2, 200}};
        // Only the dollar row starts in the dollar, which makes it a choice of the currency
        // already in use: the typed 18.5 gives way to the catalogue's 20 without a question.
        windowCurrency = c.selected == kDollar ? kDollar : kPeso;
        box = "18.5";
        priceRate = 18.5;
        asked.clear();
        change(c.selected);
        EXPECT_EQ(box, c.expectedBox);
        // enabled is not reset between rows, so the third row, coming after a locked one, passes
        // only if the box is actively unlocked.
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(windowCurrency, c.currency);
        EXPECT_DOUBLE_EQ(priceRate, editor::rateOf(c.expectedBox));
        if (c.selected == kDollar || c.selected == -1) {
            EXPECT_TRUE(asked.empty());
        }
    }
    // While the editor loads nothing happens.
    box = "7";
    // The loading flag stops the handler before it touches the box, which would otherwise show 20.
    change(kDollar, 0, true);
    EXPECT_EQ(box, "7");
}

TEST_F(EditorCurrencyTest, TheRateButtonOffersTodaysChangedRateOnly) {
    raw("CREATE TABLE engRefCurrencyRate (CurrencyID INTEGER, RateDate TEXT, Rate REAL)");
    const double today = rt::Today();
    struct Case {
        const char* what;
        double date;
        double engineRate;
        bool yes;
        std::string box;
        bool offered;
        double stored;
    };
    // An offer needs a document dated today and a rate other than 0, 1 and the stored 20. The box
    // shows 19.87654 cut to 4 decimals as 19.8765, but a Yes stores the full value. Rows without
    // an offer still script a Yes, so a question asked by mistake would also alter the stored
    // rate.
    const Case cases[] = {
        {"today, changed, Yes", today, 19.87654, true, "19.8765", true, 19.87654},
        {"today, changed, No", today, 19.5, false, "19.5", true, 20},
        {"yesterday", today - 1, 19.5, true, "19.5", false, 20},
        {"the engine gives 1", today, 1, true, "1.00", false, 20},
        {"the engine gives 0", today, 0, true, "0", false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the day's rate and the catalogue rate are restored, because a Yes in an earlier row
        // has overwritten the 20.
        exec("DELETE FROM engRefCurrencyRate");
        exec("UPDATE engRefCurrency SET Rate = 20 WHERE CurrencyID = 1");
        exec("INSERT INTO engRefCurrencyRate (CurrencyID, RateDate, Rate) VALUES (1, ?, ?)",
             {rt::Variant(rt::isoDate(c.date)), rt::Variant(c.engineRate)});
        asked.clear();
        answers = {c.yes};
        editor::RateButton b;
        b.selected = kDollar;
        b.documentDate = c.date;
        b.today = today;
        b.setRateText = [this](const std::string& t) { box = t; };
        b.ask = [this](const std::string& q) { return answer(q); };
        editor::cmdCurrencyRate_Click(*eng, b);
        EXPECT_EQ(box, c.box);
        // Stops the test on a wrong count, since asked[0] is read next.
        ASSERT_EQ(asked.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(asked[0], "El tipo de cambio de esta moneda ha cambiado. Desea actualizarlo?");
        }
        EXPECT_DOUBLE_EQ(storedRate(kDollar), c.stored);
    }
    // No currency is selected here, so the click must end with the message and the focus on the
    // currency list, without needing the other callbacks.
    editor::RateButton none;
    bool focused = false;
    none.inform = [this](const std::string& t, const std::string& title) { told.push_back(title + ": " + t); };
    none.focusCurrency = [&] { focused = true; };
    editor::cmdCurrencyRate_Click(*eng, none);
    EXPECT_EQ(told, std::vector<std::string>{"Documento: Tiene que escoger una divisa"});
    EXPECT_TRUE(focused);
}

TEST_F(EditorCurrencyTest, LeavingTheRateBoxSetsTheDocumentRateOfCustomerDocuments) {
    struct Case {
        const char* what;
        std::int32_t recipient;
        std::int32_t selected;
        std::string text;
        bool yes;
        double documentRate;  // -1: not set
        bool offered;
        double stored;
    };
    // Empty and zero text both set a document rate of 1. A typed rate is taken for recipient 1
    // even after No, as the question concerns the catalogue alone: 21 goes to the document while
    // 20 stays stored. Recipient 2 gets neither a rate nor a question, and the peso takes its 2
    // without an offer to save it.
    const Case cases[] = {
        {"empty", 1, kDollar, "", true, 1, false, 20},
        {"zero", 1, kDollar, "0", true, 1, false, 20},
        {"a supplier document", 2, kDollar, "21", true, -1, false, 20},
        {"the national currency", 1, kPeso, "2", true, 2, false, 20},
        {"the catalogue's rate", 1, kDollar, "20", true, 20, false, 20},
        {"changed, No", 1, kDollar, "21", false, 21, true, 20},
        {"changed, Yes", 1, kDollar, "21.5", true, 21.5, true, 21.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE engRefCurrency SET Rate = 20 WHERE CurrencyID = 1");
        asked.clear();
        answers = {c.yes};
        double documentRate = -1;
        editor::RateFocusLoss f;
        f.DocRecipient = c.recipient;
        f.selected = c.selected;
        f.currencyName = "Dólar";
        f.boxText = c.text;
        // Left at -1 when the callback is not called, which no row expects as a real rate.
        f.setDocumentRate = [&](double r) { documentRate = r; };
        f.ask = [this](const std::string& q) { return answer(q); };
        editor::txtCurrencyRate_LostFocus(*eng, f);
        EXPECT_DOUBLE_EQ(documentRate, c.documentRate);
        ASSERT_EQ(asked.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(asked[0], "El tipo de cambio para 'Dólar' ha cambiado. ¿Desea guardarlo?");
        }
        // Reads the dollar even in the peso row, where it shows that the dollar's rate was not
        // touched.
        EXPECT_DOUBLE_EQ(storedRate(kDollar), c.stored);
    }
}
