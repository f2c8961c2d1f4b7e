// The engine's value helpers that need no database.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/NameSplit.h"
#include "platform/engine/TotalLetter.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

using engine::getValue;
using rt::Variant;

TEST(EngineValues, RoundsHalfAwayFromZeroOnTheDecimalValue) {
    struct Row {
        Variant x;
        int n;
        double expected;
    };
    // 2.675, 1.005 and 8.325 are stored as doubles slightly below the half, so rounding in binary
    // would give 2.67, 1.00 and 8.32. Null, Empty and text that is no number count as 0, and True
    // counts as -1.
    const Row rows[] = {
        {Variant(2.675), 2, 2.68},         {Variant(1.005), 2, 1.01}, {Variant(-0.125), 2, -0.13},
        {Variant(0.12345), 4, 0.1235},     {Variant(1e-10), 2, 0.0},  {Variant("12.5"), 0, 13.0},
        {Variant(-2.5), 0, -3.0},          {Variant(8.325), 2, 8.33}, {Variant(1234.5678), 6, 1234.5678},
        {Variant::null(), 2, 0.0},         {Variant(), 4, 0.0},       {Variant("$1,234.565"), 2, 1234.57},
        {Variant("no es número"), 2, 0.0}, {Variant(true), 0, -1.0},  {Variant(std::int32_t{7}), 2, 7.0},
    };
    for (const auto& r : rows) {
        // The rows share one assertion, so the type, value and digits are attached to show which
        // row failed.
        SCOPED_TRACE(rt::TypeName(r.x) + " " + r.x.toString() + " to " + std::to_string(r.n));
        EXPECT_DOUBLE_EQ(getValue(r.x, r.n), r.expected);
    }
}

TEST(EngineValues, OneArgumentGetValueOnlyTurnsEmptyIntoZero) {
    // Texts made only of blanks or tabs count as empty, along with Null and Empty.
    for (const Variant& empty : {Variant::null(), Variant(), Variant(""), Variant("   "), Variant("\t ")}) {
        const Variant v = getValue(empty);
        // The zero has to be a Long and not an empty text or a Double, whichever kind of empty
        // value went in.
        EXPECT_EQ(v.type(), rt::VarType::Long);
        EXPECT_EQ(v.longValue(), 0);
    }
    // Anything else comes back as it is: a text stays a text.
    for (const Variant& kept : {Variant("03"), Variant("abc"), Variant(2.5), Variant(std::int32_t{0}), Variant(false),
                                Variant::date(45322.0)}) {
        // 0 and False are values and not empties, so they keep their own type, and a date stays a
        // date.
        EXPECT_TRUE(getValue(kept).same(kept)) << kept.toString();
    }
}

TEST(EngineValues, ReadsNumbersTypedWithBlanksSeparatorsAndSymbols) {
    struct Row {
        const char* text;
        bool ok;
        double value;
    };
    // A currency symbol may stand on one side only, with the sign before or after a leading one,
    // and blanks between digits are dropped. Empty text is a valid 0, but a lone symbol is not.
    // The literal with hex escapes is split in two because the 3 after it would otherwise be read
    // as part of the last escape.
    const Row rows[] = {
        {"$1,234.56", true, 1234.56},
        {"-$1,234.56", true, -1234.56},
        {"$-1,234.56", true, -1234.56},
        {"1,234.56 US$", true, 1234.56},
        {"-1,234.57 US$", true, -1234.57},
        {" 12 ", true, 12},
        {"1 234.5", true, 1234.5},
        {"MXN 5", true, 5},
        {"\xE2\x82\xAC"
         "3.10",
         true, 3.1},
        {"", true, 0},
        {"   ", true, 0},
        {"1e3", true, 1000},
        {"03", true, 3},
        {"abc", false, 0},
        {"12abc", false, 0},
        {"$", false, 0},
        {"--5", false, 0},
        {"1.2.3", false, 0},
        {"$5 US$", false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Starting from -99 shows that a successful read of an empty text really writes 0 and does
        // not merely leave the variable alone.
        double v = -99;
        EXPECT_EQ(engine::readNumber(std::string_view(r.text), v), r.ok);
        // After a failed read the output is not checked, so callers should go by the returned
        // flag.
        if (r.ok) {
            EXPECT_DOUBLE_EQ(v, r.value);
        }
    }
}

TEST(EngineValues, FormatsMoneyThatReadsBackToTheRoundedAmount) {
    EXPECT_EQ(engine::formatCurrencyText(1234.5, "$", false), "$1,234.50");
    EXPECT_EQ(engine::formatCurrencyText(-1234.567, "US$", true), "-1,234.57 US$");
    // The amount rounds to zero, and the minus sign must go with it: "$0.00" and not "-$0.00".
    EXPECT_EQ(engine::formatCurrencyText(-0.004, "$", false), "$0.00");
    EXPECT_EQ(engine::formatCurrencyText(1000000, "", false), "1,000,000.00");
    EXPECT_EQ(engine::formatCurrencyText(2.675, "$", false), "$2.68");
    // Each amount is written with the symbol on either side and read back. 999.999 becomes
    // "$1,000.00" and must return as 1000, the same as rounding it directly.
    for (double amount : {0.0, 0.005, -0.005, 12.5, 999.999, -1234.567, 1234567.891, 2.675}) {
        for (bool right : {false, true}) {
            const std::string text = engine::formatCurrencyText(amount, right ? "US$" : "$", right);
            double back = 0;
            // Fatal, because comparing a value that was never read would only add a misleading
            // second failure.
            ASSERT_TRUE(engine::readNumber(std::string_view(text), back)) << text;
            EXPECT_DOUBLE_EQ(back, getValue(Variant(amount), 2)) << text;
        }
    }
}

TEST(EngineValues, DateColumnValueIsNullOrIsoText) {
    // A date that was not filled in becomes Null for the column, never an empty text.
    for (const Variant& empty : {Variant::null(), Variant(), Variant(""), Variant("  "), Variant::nothing()})
        EXPECT_TRUE(engine::GetFormatedDateValue(empty).isNull());
    // Missing parts of the time are filled with zeros, so the result always has the full form down
    // to the second.
    EXPECT_EQ(engine::GetFormatedDateValue(Variant("2024-01-31")).str(), "2024-01-31 00:00:00");
    EXPECT_EQ(engine::GetFormatedDateValue(Variant("2024-01-31 13:45")).str(), "2024-01-31 13:45:00");
    EXPECT_EQ(engine::GetFormatedDateValue(Variant("2024-01-31 13:45:07")).str(), "2024-01-31 13:45:07");
    // A serial date is a whole number of days plus a fraction for the time, so the two parts can
    // be added. The last seconds of a leap day would show a rounding slip into the next day.
    const double serial = rt::DateSerial(2024, 2, 29) + rt::TimeSerial(23, 59, 58);
    EXPECT_EQ(engine::GetFormatedDateValue(Variant::date(serial)).str(), "2024-02-29 23:59:58");
    try {
        // Only empty values turn into Null. Text that cannot be read as a date raises, so a typing
        // mistake does not quietly clear the column.
        engine::GetFormatedDateValue(Variant("no es fecha"));
        FAIL() << "a text that is not a date must raise";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::TypeMismatch);
    }
}

TEST(EngineValues, PadsOnTheChosenSide) {
    // Without a side the fill goes in front. "L", in either case, keeps the text at the left and
    // fills behind it.
    EXPECT_EQ(engine::Pad(Variant(std::int32_t{12}), 5, "0"), "00012");
    EXPECT_EQ(engine::Pad(Variant("ab"), 5, " ", "L"), "ab   ");
    EXPECT_EQ(engine::Pad(Variant("ab"), 4, "*", "l"), "ab**");
    // Text already longer than the width is returned whole and never cut.
    EXPECT_EQ(engine::Pad(Variant("123456"), 3, "0"), "123456");
    EXPECT_EQ(engine::Pad(Variant::null(), 3, "0"), "000");
    EXPECT_EQ(engine::Pad(Variant("ñ"), 3, "0"), "00ñ");  // width counts characters, not bytes
    // An empty fill text could never reach the width, so a blank is used in its place.
    EXPECT_EQ(engine::Pad(Variant("7"), 3, ""), "  7");
}

TEST(EngineValues, SplitsSerialNumbersIntoPrefixAndDigits) {
    struct Row {
        const char* serial;
        const char* prefix;
        const char* digits;
    };
    // Only the digits at the very end count: "A1B22" splits into "A1B" and "22". The digits stay
    // text, so leading zeros such as those in "00123" survive.
    const Row rows[] = {
        {"AB-00123", "AB-", "00123"}, {"123", "", "123"}, {"AB", "AB", ""}, {"", "", ""}, {"A1B22", "A1B", "22"}};
    for (const auto& r : rows) {
        EXPECT_EQ(engine::GetSerialNumberPrefix(r.serial), r.prefix) << r.serial;
        EXPECT_EQ(engine::GetSerialNumberNumValue(r.serial), r.digits) << r.serial;
    }
}

TEST(EngineValues, LastDayOfTheMonth) {
    EXPECT_EQ(engine::GetLastDayMonth(Variant::date(rt::DateSerial(2024, 2, 10))), 29);
    EXPECT_EQ(engine::GetLastDayMonth(Variant::date(rt::DateSerial(2023, 2, 10))), 28);
    // 1900 is divisible by 100 but not by 400, so its February has 28 days although the year is
    // divisible by four.
    EXPECT_EQ(engine::GetLastDayMonth(Variant::date(rt::DateSerial(1900, 2, 1))), 28);
    EXPECT_EQ(engine::GetLastDayMonth(Variant("2024-04-30")), 30);
    EXPECT_EQ(engine::GetLastDayMonth(Variant("2024-12-01 10:00:00")), 31);
}

TEST(EngineTotalLetter, AmountsInSpanishWords) {
    const auto peso = engine::nationalCurrencyWords();
    const auto dollar = engine::currencyWords("Dólar", "USD");
    struct Row {
        double amount;
        // Points at one of the two currencies above, which live as long as the table of rows does.
        const engine::CurrencyWords* currency;
        const char* text;
    };
    // The amount is rounded to cents before it is split, so 2.999 becomes three whole pesos and
    // -0.001 loses its MENOS. DE appears only when the words end in a million: 1000000 has it,
    // 1500000 does not. One thousand is MIL without UN, and 21 shortens to VEINTIÚN before a noun.
    const Row rows[] = {
        {0, &peso, "CERO PESOS 00/100 M.N."},
        {1, &peso, "UN PESO 00/100 M.N."},
        {21.5, &peso, "VEINTIÚN PESOS 50/100 M.N."},
        {1001.01, &peso, "MIL UN PESOS 01/100 M.N."},
        {1000000, &peso, "UN MILLÓN DE PESOS 00/100 M.N."},
        {2.999, &peso, "TRES PESOS 00/100 M.N."},
        {100, &dollar, "CIEN DÓLARES 00/100 USD"},
        {1234.56, &peso, "MIL DOSCIENTOS TREINTA Y CUATRO PESOS 56/100 M.N."},
        {16, &peso, "DIECISÉIS PESOS 00/100 M.N."},
        {22, &peso, "VEINTIDÓS PESOS 00/100 M.N."},
        {101, &peso, "CIENTO UN PESOS 00/100 M.N."},
        {575, &peso, "QUINIENTOS SETENTA Y CINCO PESOS 00/100 M.N."},
        {700, &peso, "SETECIENTOS PESOS 00/100 M.N."},
        {900.1, &peso, "NOVECIENTOS PESOS 10/100 M.N."},
        {2000, &peso, "DOS MIL PESOS 00/100 M.N."},
        {21000, &peso, "VEINTIÚN MIL PESOS 00/100 M.N."},
        {2000000, &peso, "DOS MILLONES DE PESOS 00/100 M.N."},
        {1500000, &peso, "UN MILLÓN QUINIENTOS MIL PESOS 00/100 M.N."},
        {1000000000, &peso, "MIL MILLONES DE PESOS 00/100 M.N."},
        {-5.25, &peso, "MENOS CINCO PESOS 25/100 M.N."},
        {-0.001, &peso, "CERO PESOS 00/100 M.N."},
        {1, &dollar, "UN DÓLAR 00/100 USD"},
        {0.5, &dollar, "CERO DÓLARES 50/100 USD"},
    };
    for (const auto& r : rows) EXPECT_EQ(engine::totalLetterText(r.amount, *r.currency), r.text) << r.amount;
}

TEST(EngineTotalLetter, ForeignCurrencyNamesTakeTheirPlural) {
    // Names are put in capitals. One ending in a vowel takes S and one ending in a consonant takes
    // ES, so "yen" gives YENES.
    EXPECT_EQ(engine::currencyWords("Euro", "EUR").plural, "EUROS");
    EXPECT_EQ(engine::currencyWords("yen", "JPY").plural, "YENES");
    // A name already in the plural is kept and does not get a second ending.
    EXPECT_EQ(engine::currencyWords("Pesos colombianos", "COP").plural, "PESOS COLOMBIANOS");
    // Blanks around the catalogue's texts are removed, or they would show up inside the finished
    // sentence.
    EXPECT_EQ(engine::currencyWords(" Dólar ", " USD ").suffix, "USD");
}

TEST(EngineNameSplit, SplitsSpanishPersonalNames) {
    struct Row {
        const char* full;
        const char* first;
        const char* father;
        const char* mother;
    };
    // Names are read from the end: the last surname is the mother's when there are two, and the
    // words left in front form the first name. Particles join the surname that follows, in any
    // case, so "de la Garza" stays whole. With two words the second is the father's surname, and a
    // single word is only a first name.
    const Row rows[] = {
        {"Juan Pérez López", "Juan", "Pérez", "López"},
        {"María José de la Garza Ruiz", "María José", "de la Garza", "Ruiz"},
        {"Ana Díaz", "Ana", "Díaz", ""},
        {"  Juan   Pérez\tLópez ", "Juan", "Pérez", "López"},
        {"Ana", "Ana", "", ""},
        {"", "", "", ""},
        {"José DE LOS Santos", "José", "DE LOS Santos", ""},
        {"Luis del Valle y Gómez", "Luis", "del Valle", "y Gómez"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.full);
        EXPECT_EQ(engine::GetContactPartName("FirstName", r.full), r.first);
        EXPECT_EQ(engine::GetContactPartName("LastNameFather", r.full), r.father);
        // GetContactValue takes the name first and the part second, the reverse of
        // GetContactPartName, and the part's name may be in any case.
        EXPECT_EQ(engine::GetContactValue(r.full, "lastnamemother"), r.mother);
    }
    // An unknown part gives an empty text and not an error.
    EXPECT_EQ(engine::GetContactPartName("Nickname", "Juan Pérez López"), "");
}
