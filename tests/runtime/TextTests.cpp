// Text functions count characters, not bytes, and fold Spanish letters.
#include <gtest/gtest.h>

#include "runtime/Error.h"
#include "runtime/Text.h"
#include "support/ErrorNumber.h"

using namespace rt;

namespace {}  // namespace

// Checks the text functions on literal inputs, many with accented letters, where counting UTF-8
// bytes or folding ASCII letters alone would give another answer. Positions start at 1, and a
// search that finds nothing gives 0. Comparison is exact unless CompareMode::Text is passed.
// Rejected arguments go through errorOf, which turns the raised rt::Error into a number to
// compare.
TEST(Text, PositionsCountCharacters) {
    EXPECT_EQ(Len("Añadir"), 6u);
    EXPECT_EQ(Len("éxito"), 5u);
    EXPECT_EQ(Len(""), 0u);
    EXPECT_EQ(Len("€ 5"), 3u);
    EXPECT_EQ(Left("Añadir", 2), "Añ");
    EXPECT_EQ(Right("Añadir", 5), "ñadir");
    EXPECT_EQ(Right("éxito", 10), "éxito");
    EXPECT_EQ(Mid("Añadir", 2, 3), "ñad");
    EXPECT_EQ(Mid("Añadir", 3), "adir");
    EXPECT_EQ(Mid("éxito", 9), "");
    EXPECT_EQ(Mid("éxito", 1, 0), "");
    EXPECT_EQ(InStr("Añadir un éxito", "éxito"), 11);
    // The start position is itself searched, and the result still counts from the beginning of the
    // text, not from the start.
    EXPECT_EQ(InStr("Añadir", "a", 3), 3);
    EXPECT_EQ(InStr("Añadir", "z"), 0);
    EXPECT_EQ(InStr("Añadir", ""), 1);
    EXPECT_EQ(InStr("Añadir", "", 4), 4);
    EXPECT_EQ(InStr("", "a"), 0);
    EXPECT_EQ(InStr("abc", "a", 5), 0);
    EXPECT_EQ(InStr("AÑO año", "año", 1, CompareMode::Text), 1);
    EXPECT_EQ(InStr("AÑO año", "año", 2, CompareMode::Text), 5);
    EXPECT_EQ(InStrRev("a/ñ/b", "/"), 4);
    EXPECT_EQ(InStrRev("a/ñ/b", "/", 3), 2);
    // A match must end at or before the start position: the one at 3 covers characters 3 and 4, so
    // start 4 finds it and start 3 falls back to the one at 1.
    EXPECT_EQ(InStrRev("ñ.ñ.ñ", "ñ.", 4), 3);
    EXPECT_EQ(InStrRev("ñ.ñ.ñ", "ñ.", 3), 1);
    EXPECT_EQ(InStrRev("abc", "x"), 0);
    EXPECT_EQ(InStrRev("abc", "c", 9), 0);
    EXPECT_EQ(InStrRev("ÉXITO", "x", -1, CompareMode::Text), 2);
}

TEST(Text, BadArgumentsRaise5) {
    // errorOf gives 0 when nothing is raised, so a call that accepts the bad argument fails the
    // comparison too.
    EXPECT_EQ(errorOf([] { Left("abc", -1); }), 5);
    EXPECT_EQ(errorOf([] { Right("abc", -1); }), 5);
    EXPECT_EQ(errorOf([] { Mid("abc", 0); }), 5);
    EXPECT_EQ(errorOf([] { Mid("abc", 1, -2); }), 5);
    EXPECT_EQ(errorOf([] { InStr("abc", "a", 0); }), 5);
    EXPECT_EQ(errorOf([] { InStrRev("abc", "a", 0); }), 5);
    EXPECT_EQ(errorOf([] { Space(-1); }), 5);
    EXPECT_EQ(errorOf([] { String(2, ""); }), 5);
    EXPECT_EQ(errorOf([] { Asc(""); }), 5);
    EXPECT_EQ(errorOf([] { Replace("abc", "a", "b", 0); }), 5);
}

TEST(Text, CaseOfSpanishLetters) {
    EXPECT_EQ(UCase("añadir éxito, acción, pingüino"), "AÑADIR ÉXITO, ACCIÓN, PINGÜINO");
    EXPECT_EQ(LCase("ÁÉÍÓÚÜÑ ABC"), "áéíóúüñ abc");
    EXPECT_EQ(UCase("x÷y"), "X÷Y");            // the division sign has no case
    EXPECT_EQ(UCase("€ 5 \xFF"), "€ 5 \xFF");  // other characters and stray bytes pass through
    EXPECT_TRUE(iequals("Descripción", "DESCRIPCIÓN"));
    EXPECT_TRUE(iequals("ñ", "Ñ"));
    EXPECT_FALSE(iequals("n", "ñ"));
    EXPECT_FALSE(iequals("abc", "abcd"));
    EXPECT_EQ(foldCase("ProductID Ñ"), "productid ñ");
    // Exact order goes by character code, a (97) after B (66); Text ignores case, so a comes
    // before B.
    EXPECT_EQ(StrComp("a", "B"), 1);
    EXPECT_EQ(StrComp("a", "B", CompareMode::Text), -1);
    EXPECT_EQ(StrComp("Éxito", "éXITO", CompareMode::Text), 0);
    EXPECT_EQ(StrComp("", "a"), -1);
}

TEST(Text, TrimReplaceSplitJoin) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");  // only spaces, as the language does
    EXPECT_EQ(Trim("   "), "");

    EXPECT_EQ(Replace("a,b,c", ",", ", "), "a, b, c");
    EXPECT_EQ(Replace("a,b,c", ",", "", 1, 1), "ab,c");
    EXPECT_EQ(Replace("año,AÑO", "año", "x", 1, -1, CompareMode::Text), "x,x");
    EXPECT_EQ(Replace("ñaña", "ñ", "n", 2), "ana");  // starts at position 2, as the language does
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(Replace("", "a", "x"), "");
    // Inserted text is not searched again: three letters become six and the replacement ends.
    EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");

    using V = std::vector<std::string>;
    EXPECT_EQ(Split("1,2,,3", ","), (V{"1", "2", "", "3"}));
    EXPECT_EQ(Split("a b"), (V{"a", "b"}));
    // The limit counts pieces, so the last one keeps the rest with its delimiters.
    EXPECT_EQ(Split("a|b|c", "|", 2), (V{"a", "b|c"}));
    // An empty text gives no pieces at all, while an empty delimiter gives the whole text as one.
    EXPECT_EQ(Split("", ","), V{});
    EXPECT_EQ(Split("abc", ""), V{"abc"});
    EXPECT_EQ(Split("aXbxc", "x", -1, CompareMode::Text), (V{"a", "b", "c"}));
    EXPECT_EQ(Join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(Join({}, ","), "");
    EXPECT_EQ(Join(Split("x;y;z", ";"), ";"), "x;y;z");
}

TEST(Text, SpaceStringChrAsc) {
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(String(3, "ñu"), "ñññ");
    EXPECT_EQ(Chr(65), "A");
    EXPECT_EQ(Chr(13) + Chr(10), "\r\n");
    EXPECT_EQ(Chr(241), "ñ");
    // Codes above 127 follow Windows-1252, where 128 is the euro sign; its Unicode code point is
    // U+20AC.
    EXPECT_EQ(Chr(128), "€");
    EXPECT_EQ(Asc("€"), 128);
    EXPECT_EQ(Asc("ñandú"), 241);
    EXPECT_EQ(Asc("A"), 65);
}
