// The texts of a printed CFDi, worked by hand: amounts as money, totals in Spanish words as Mexican
// invoices write them, the address without the separators of empty parts.
#include <gtest/gtest.h>

#include <string>

#include "cfdi/PrintedAmounts.h"

namespace {

// Each test runs a table of inputs with the exact text expected, so rounding, grouping, grammar
// and accents are all compared letter by letter. MoneyText and PriceText write figures,
// NumberInWords writes whole numbers, AmountInWords adds currency and cents to such words, and
// JoinPresent builds the address line. SCOPED_TRACE adds the expected text to a failure, which
// tells which row of a table broke.
TEST(PrintedAmounts, MoneyHasItsSignSeparatorsAndCents) {
    const struct {
        double amount;
        // Digits after the point, padded or rounded to fit. With 2, 999.995 becomes $1,000.00 and
        // gains a separator, and -0.001 becomes $0.00 without a minus sign; with 6, 0.125 becomes
        // $0.125000.
        int decimals;
        const char* text;
    } cases[] = {
        {4007.8, 2, "$4,007.80"},   {185, 2, "$185.00"}, {0, 2, "$0.00"},      {1234567.891, 2, "$1,234,567.89"},
        {999.995, 2, "$1,000.00"},  {-5, 2, "-$5.00"},   {-0.001, 2, "$0.00"}, {0.125, 6, "$0.125000"},
        {100000, 2, "$100,000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cfdi::MoneyText(c.amount, c.decimals), c.text);
    }
    // PriceText takes no digit count: 1450 is padded to two decimals, 0.125 keeps its three, and
    // 12.3456789 is rounded to six.
    EXPECT_EQ(cfdi::PriceText(1450), "$1,450.00");
    EXPECT_EQ(cfdi::PriceText(0.125), "$0.125");
    EXPECT_EQ(cfdi::PriceText(12.3456789), "$12.345679");
}

TEST(PrintedAmounts, NumbersInSpanishWords) {
    const struct {
        long long number;
        // True shortens a final uno: 21 gives veintiún instead of veintiuno. Before mil the short
        // form comes even with false, as 21000 shows.
        bool beforeNoun;
        const char* words;
    } cases[] = {
        {0, false, "cero"},
        {1, false, "uno"},
        {1, true, "un"},
        {16, false, "dieciséis"},
        {21, false, "veintiuno"},
        {21, true, "veintiún"},
        {22, false, "veintidós"},
        {31, true, "treinta y un"},
        {45, false, "cuarenta y cinco"},
        {100, false, "cien"},
        {101, false, "ciento uno"},
        {115, false, "ciento quince"},
        {500, false, "quinientos"},
        {777, false, "setecientos setenta y siete"},
        {1000, false, "mil"},
        {1001, false, "mil uno"},
        {2000, false, "dos mil"},
        {4007, true, "cuatro mil siete"},
        {21000, false, "veintiún mil"},
        {100000, false, "cien mil"},
        {101000, false, "ciento un mil"},
        {1000000, false, "un millón"},
        {2516131, true, "dos millones quinientos dieciséis mil ciento treinta y un"},
        {1000000000, false, "mil millones"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(cfdi::NumberInWords(c.number, c.beforeNoun), c.words);
    }
}

TEST(PrintedAmounts, TotalsInWordsWithTheirCents) {
    const struct {
        double amount;
        // The currency sets the noun and the ending: MXN closes with M.N., while USD and EUR
        // repeat their code. JPY has no name here, so the code itself serves as the noun.
        const char* currency;
        const char* words;
    } cases[] = {
        {4007.8, "MXN", "Cuatro mil siete pesos 80/100 M.N."},
        {922.2, "MXN", "Novecientos veintidós pesos 20/100 M.N."},
        {1, "MXN", "Un peso 00/100 M.N."},
        {21.5, "", "Veintiún pesos 50/100 M.N."},
        {0.99, "MXN", "Cero pesos 99/100 M.N."},
        {1000000, "MXN", "Un millón de pesos 00/100 M.N."},
        {3000000.01, "MXN", "Tres millones de pesos 01/100 M.N."},
        {2516131.005, "MXN", "Dos millones quinientos dieciséis mil ciento treinta y un pesos 01/100 M.N."},
        {150.8, "USD", "Ciento cincuenta dólares 80/100 USD"},
        {1, "USD", "Un dólar 00/100 USD"},
        {31, "EUR", "Treinta y un euros 00/100 EUR"},
        {12.3, "JPY", "Doce JPY 30/100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // Whole millions take "de" before the noun, but 2516131 does not. An amount of 1 uses the
        // singular, and the half cent in 2516131.005 rounds up to 01/100.
        EXPECT_EQ(cfdi::AmountInWords(c.amount, c.currency), c.words);
    }
}

TEST(PrintedAmounts, EmptyPartsLeaveNoSeparator) {
    // A part holding only a space is dropped just like an empty one.
    EXPECT_EQ(cfdi::JoinPresent({"", " ", "", "C.P. 44100"}), "C.P. 44100");
    EXPECT_EQ(cfdi::JoinPresent({"Av. Juárez 12", "", "Guadalajara", "Jalisco", "", "C.P. 44100"}),
              "Av. Juárez 12, Guadalajara, Jalisco, C.P. 44100");
    EXPECT_EQ(cfdi::JoinPresent({"", "", ""}), "");
}

}  // namespace
