// The dialect computes as Jet does: operators with Jet's precedence, -1/0 truth values, the
// functions and aggregates, and text that compares and sorts through the data layer's
// collation wherever the text comes from.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DataLayerTestSupport.h"
#include "platform/engine/TextCollation.h"

namespace {

using dltest::Rows;

struct ValueCase {
    const char* jet;       // an expression
    const char* expected;  // the value Jet gives, as text
};

const ValueCase kValues[] = {
    // Division, integer division, power, Mod and their precedence.
    {"1/3", "0.3333333333"},
    {"10/4", "2.5"},
    {"4/2", "2"},
    {"7 \\ 2", "3"},
    {"-7 \\ 2", "-3"},
    {"7.5 \\ 2", "4"},
    {"10 \\ 3 * 2", "1"},
    {"2 ^ 3", "8"},
    {"2 ^ -1", "0.5"},
    {"-2 ^ 2", "-4"},
    {"2 ^ 3 ^ 2", "64"},
    {"7 Mod 3", "1"},
    {"-7 Mod 3", "-1"},
    {"7.5 Mod 2", "0"},
    {"7 Mod 2 * 3", "1"},
    {"2 * 3 Mod 4", "2"},
    {"2 + 3 * 4", "14"},
    {"10 - 4 - 3", "3"},
    {"'a' & 1 + 2", "a3"},
    // Truth values are -1/0.
    {"1 = 1", "-1"},
    {"1 = 2", "0"},
    {"2 > 1", "-1"},
    {"(5 > 3) = True", "-1"},
    {"Not 0", "-1"},
    {"Not -1", "0"},
    {"Not 1 = 2", "-1"},
    {"True And False", "0"},
    {"True Or False", "-1"},
    {"1 + 2 = 3 And 2 > 1", "-1"},
    {"True Xor True", "0"},
    {"True Xor False", "-1"},
    {"True Eqv True", "-1"},
    {"False Eqv True", "0"},
    {"False Imp False", "-1"},
    {"True Imp False", "0"},
    {"Null Imp True", "-1"},
    {"Null Is Null", "-1"},
    {"1 Is Not Null", "-1"},
    {"IsNull(Null)", "-1"},
    {"1 In (1, 2)", "-1"},
    {"Exists (SELECT 1)", "-1"},
    {"Exists (SELECT 1 WHERE 1 = 2)", "0"},
    {"Not Exists (SELECT 1)", "0"},
    {"(SELECT 1 WHERE Exists (SELECT 1))", "1"},
    // And, Or, Not, Xor, Eqv and Imp work bit by bit on whole numbers; Null stays Null unless the
    // other operand decides alone.
    {"12 And 10", "8"},
    {"12 Or 3", "15"},
    {"5 Xor 3", "6"},
    {"Not 5", "-6"},
    {"12 Eqv 10", "-7"},
    {"12 Imp 10", "-5"},
    {"2.5 And 3", "2"},
    {"'12' And 10", "8"},
    {"(1 = 1) And 6", "6"},
    {"6 Or (1 = 2)", "6"},
    {"Not 5 And 7", "2"},
    {"Null And 0", "0"},
    {"Null And 5", "NULL"},
    {"Null Or -1", "-1"},
    {"Null Or 5", "NULL"},
    {"Not Null", "NULL"},
    {"5 Xor Null", "NULL"},
    {"0 Imp Null", "-1"},
    {"3 Not In (1, 2)", "-1"},
    {"3 Between 1 And 5", "-1"},
    {"'abc' Like 'A*'", "-1"},
    // Like: * ? # [..] [!..] and the % _ forms, case ignored, accents kept.
    {"'abc' Like 'a?c'", "-1"},
    {"'a1c' Like 'a#c'", "-1"},
    {"'abc' Like 'a#c'", "0"},
    {"'abc' Like '[!x]bc'", "-1"},
    {"'abc' Like '[a-c]BC'", "-1"},
    {"'abc' Like 'a%'", "-1"},
    {"'abc' Like 'a_c'", "-1"},
    {"'ábc' Like 'a*'", "0"},
    {"'Ñu' Like 'ñ*'", "-1"},
    {"'PEÑA' Like '*peña*'", "-1"},
    // Functions.
    {"Round(2.5)", "2"},
    {"Round(3.5)", "4"},
    {"Round(-2.5)", "-2"},
    {"Round(2.345, 2)", "2.34"},
    {"Hex(255)", "FF"},
    {"Hex(-1)", "FFFFFFFF"},
    {"Oct(8)", "10"},
    {"Weekday(#1/31/2026#)", "7"},
    {"Weekday(#1/31/2026#, 2)", "6"},
    {"CCur(1.23456)", "1.2346"},
    {"CSng(0.1)", "0.1"},
    {"Str(5)", " 5"},
    {"Str(-5)", "-5"},
    {"Space(3)", "   "},
    {"String(3, 'x')", "xxx"},
    {"String(2, 65)", "AA"},
    {"StrComp('abc', 'ABC')", "0"},
    {"StrComp('abc', 'ABC', 0)", "1"},
    {"StrComp('a', 'b', 1)", "-1"},
    {"StrComp('Peña', 'PEÑA')", "0"},
    {"StrComp('a', 'á')", "-1"},
    {"Sgn(-3)", "-1"},
    {"Sgn(0)", "0"},
    {"Sqr(16)", "4"},
    {"Switch(1 > 2, 'a', 2 > 1, 'b')", "b"},
    {"Switch(1 > 2, 'a')", "NULL"},
    {"Choose(2, 'a', 'b', 'c')", "b"},
    {"Choose(4, 'a', 'b', 'c')", "NULL"},
    {"IsDate('2026-01-31')", "-1"},
    {"IsDate('x')", "0"},
    {"TimeValue('2026-01-31 14:30:00')", "1899-12-30 14:30:00"},
    {"TimeSerial(14, 30, 0)", "1899-12-30 14:30:00"},
    {"MonthName(1)", "enero"},
    {"MonthName(12, True)", "dic"},
    {"WeekdayName(1)", "domingo"},
    {"WeekdayName(1, False, 2)", "lunes"},
    {"Asc('A')", "65"},
    {"Chr(65)", "A"},
    {"InStrRev('abcabc', 'b')", "5"},
    {"StrReverse('añob')", "boña"},
    {"FormatNumber(1234.5)", "1,234.50"},
    {"FormatNumber(-0.5, 0)", "-1"},
    {"FormatCurrency(1234.5)", "$1,234.50"},
    {"FormatDateTime(#1/31/2026#, 2)", "31/01/2026"},
    {"Partition(20, 0, 98, 5)", "20:24"},
    {"Partition(1, 0, 98, 5)", " 0: 4"},
    {"Partition(120, 0, 98, 5)", "99:  "},
    {"InStr('PEÑA', 'ñ')", "3"},
    {"InStr('PEÑA', 'n')", "0"},
    // Date literals: month first, day first when the month is out of range.
    {"#1/2/2026#", "2026-01-02 00:00:00"},
    {"#31/01/2026#", "2026-01-31 00:00:00"},
};

TEST(JetDialect, ExpressionsGiveWhatJetGives) {
    auto db = dltest::memoryDb();
    for (const ValueCase& c : kValues) {
        std::string sql = std::string("SELECT ") + c.jet;
        Rows got;
        try {
            got = dltest::rows(*db, sql);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.jet << ": " << e.what() << "\n" << db->translate(sql);
            continue;
        }
        EXPECT_EQ(got, (Rows{{c.expected}})) << c.jet << "\n" << db->translate(sql);
    }
}

TEST(JetDialect, AggregatesGiveWhatJetGives) {
    auto db = dltest::memoryDb({"CREATE TABLE t (N INTEGER, X REAL, V TEXT COLLATE JETTEXT)",
                                "INSERT INTO t VALUES (1, 2, 'bote'), (2, 4, 'Ábaco'), (3, 4, 'ñu'), (4, 5, 'nube'), "
                                "(5, 5, 'Órdenes'), (6, 7, NULL), (7, 9, 'oso')"});
    EXPECT_EQ(dltest::rows(*db, "SELECT First(X), Last(X), StDev(X), Var(X), StDevP(X), VarP(X) FROM t"),
              (Rows{{"2", "9", "2.267786838", "5.142857143", "2.099562637", "4.408163265"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT Min(V), Max(V), Count(V) FROM t"), (Rows{{"Ábaco", "oso", "6"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT StDev(X) FROM t WHERE N = 1"), (Rows{{"NULL"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT DISTINCTROW N FROM t WHERE N < 3 ORDER BY N"), (Rows{{"1"}, {"2"}}));
}

// Unnamed expressions are Expr1000, Expr1001…; columns keep their names, aliases win.
TEST(JetDialect, ColumnHeadersAreJetNames) {
    auto db = dltest::memoryDb({"CREATE TABLE t (V TEXT COLLATE JETTEXT, N INTEGER)", "INSERT INTO t VALUES ('a', 1)"});
    auto rs = db->GetRecordset("SELECT 0.1 + 0.2, Count(*), t.V, N AS Número, N * 2 FROM t GROUP BY t.V, N");
    ASSERT_TRUE(rs->isOpen()) << rs->failure();
    std::vector<std::string> names;
    for (int i = 0; i < rs->fieldCount(); ++i) names.push_back(rs->fieldName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Expr1000", "Expr1001", "V", "Número", "Expr1002"}));
}

// WHERE (Total > 1000) = True finds the rows, and Booleans stored as 1 still read True.
TEST(JetDialect, TruthValuesInConditionsAndBooleanColumns) {
    auto db = dltest::memoryDb({"CREATE TABLE t (ID INTEGER PRIMARY KEY, Total REAL, Flag BOOLEAN)",
                                "INSERT INTO t VALUES (1, 500, 1), (2, 1500, -1), (3, 2000, 0)"});
    EXPECT_EQ(dltest::rows(*db, "SELECT ID FROM t WHERE (Total > 1000) = True ORDER BY ID"), (Rows{{"2"}, {"3"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT ID, Flag FROM t WHERE Flag ORDER BY ID"), (Rows{{"1", "True"}, {"2", "True"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT ID FROM t WHERE Not (Total > 1000 Or ID = 1)"), Rows{});
    EXPECT_EQ(dltest::rows(*db, "SELECT ID FROM t WHERE Total > 1000 Xor ID = 3"), (Rows{{"2"}}));
}

// In a condition And, Or and Not of numbers work bit by bit too: the odd ids, the ids with bit 2.
TEST(JetDialect, BitwiseOperatorsInConditions) {
    auto db = dltest::memoryDb({"CREATE TABLE t (ID INTEGER PRIMARY KEY, Flag BOOLEAN)",
                                "INSERT INTO t VALUES (1, -1), (2, 0), (3, -1), (4, 0), (5, 0), (6, -1)"});
    EXPECT_EQ(dltest::rows(*db, "SELECT ID FROM t WHERE (ID And 1) <> 0 ORDER BY ID"), (Rows{{"1"}, {"3"}, {"5"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT ID FROM t WHERE ID And 2 ORDER BY ID"), (Rows{{"2"}, {"3"}, {"6"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT ID FROM t WHERE Not ID = 4 And Not ID - 3 ORDER BY ID"),
              (Rows{{"1"}, {"3"}, {"5"}, {"6"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT ID FROM t WHERE Flag And ID > 2 ORDER BY ID"), (Rows{{"3"}, {"6"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT ID FROM t WHERE Not Flag Or ID = 1 ORDER BY ID"),
              (Rows{{"1"}, {"2"}, {"4"}, {"5"}}));
}

// ---- Text comparison ---------------------------------------------------------------------------

struct Pair {
    const char* x;
    const char* y;
    bool equal;  // equal under the collation; otherwise x sorts first
};
const Pair kPairs[] = {{"abc", "ABC", true}, {"ñ", "Ñ", true}, {"é", "É", true}, {"a", "á", false}};

// Where the two texts come from: columns of a table of the schema (made with the collation), of a
// table made through the dialect's DDL, literals, parameters, function results.
struct Source {
    const char* name;
    const char* x;
    const char* y;
    const char* from;
};
const Source kSources[] = {
    {"schema column", "s.X", "s.Y", " FROM s"},
    {"DDL column", "d.X", "d.Y", " FROM d"},
    {"literal", "'{x}'", "'{y}'", ""},
    {"parameter", "?", "?", ""},
    {"function result", "Left(s.X, 9)", "Left(s.Y, 9)", " FROM s"},
};

std::string fill(std::string text, const Pair& p) {
    auto put = [&](const std::string& key, const std::string& value) {
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    };
    put("{x}", p.x);
    put("{y}", p.y);
    return text;
}

TEST(JetDialect, TextComparesThroughTheCollationWhereverItComesFrom) {
    struct Operator {
        const char* jet;  // with {X} and {Y} standing for the operands
        bool whenEqual;
        bool whenLess;
        int parameters;  // ? in the order they appear: 0 x, 1 y
        std::vector<int> order;
    };
    const Operator operators[] = {
        {"{X} = {Y}", true, false, 2, {0, 1}},
        {"{X} <> {Y}", false, true, 2, {0, 1}},
        {"{X} < {Y}", false, true, 2, {0, 1}},
        {"{X} >= {Y}", true, false, 2, {0, 1}},
        {"{X} Between {Y} And {Y}", true, false, 3, {0, 1, 1}},
        {"{X} In ({Y})", true, false, 2, {0, 1}},
        {"{X} Like {Y}", true, false, 2, {0, 1}},
        {"InStr({X}, {Y}) = 1", true, false, 2, {0, 1}},
        {"StrComp({X}, {Y}) = 0", true, false, 2, {0, 1}},
    };
    for (const Pair& p : kPairs) {
        auto db = dltest::memoryDb({"CREATE TABLE s (X TEXT COLLATE JETTEXT, Y TEXT COLLATE JETTEXT)"});
        db->ExecuteNonQuery("CREATE TABLE d (X TEXT(50), Y VARCHAR(50))");
        db->ExecuteNonQuery("INSERT INTO s VALUES (?, ?)", {rt::Variant(p.x), rt::Variant(p.y)});
        db->ExecuteNonQuery("INSERT INTO d VALUES (?, ?)", {rt::Variant(p.x), rt::Variant(p.y)});
        for (const Source& src : kSources) {
            for (const Operator& op : operators) {
                std::string expr = op.jet;
                auto put = [&](const std::string& key, const std::string& value) {
                    for (std::size_t at; (at = expr.find(key)) != std::string::npos;)
                        expr.replace(at, key.size(), value);
                };
                put("{X}", fill(src.x, p));
                put("{Y}", fill(src.y, p));
                engine::Params params;
                if (std::string(src.x) == "?")
                    for (int which : op.order) params.emplace_back(which == 0 ? p.x : p.y);
                bool expected = p.equal ? op.whenEqual : op.whenLess;
                std::string select = "SELECT " + expr + std::string(src.from);
                std::string where = "SELECT 1" + std::string(src.from) + " WHERE " + expr;
                SCOPED_TRACE(std::string(src.name) + ": " + p.x + " / " + p.y + ": " + select);
                EXPECT_EQ(dltest::rows(*db, select, params), (Rows{{expected ? "-1" : "0"}})) << db->translate(select);
                EXPECT_EQ(dltest::rows(*db, where, params).size(), expected ? 1u : 0u) << db->translate(where);
            }
        }
    }
}

// Order By, Group By, Distinct, Min/Max, joins and unique indexes over columns of the schema,
// columns made through the DDL and function results.
TEST(JetDialect, TextSortsAndGroupsThroughTheCollation) {
    const std::vector<std::string> words = {"Traspasos", "Órdenes de compra", "Bote", "oso", "ñu", "nube",
                                            "Ábaco",     "Pedidos",           "ABC",  "abc"};
    auto db = dltest::memoryDb({"CREATE TABLE s (X TEXT COLLATE JETTEXT)"});
    db->ExecuteNonQuery("CREATE TABLE d (X TEXT(50))");
    for (const std::string& w : words) {
        db->ExecuteNonQuery("INSERT INTO s VALUES (?)", {rt::Variant(w)});
        db->ExecuteNonQuery("INSERT INTO d VALUES (?)", {rt::Variant(w)});
    }
    const Rows sorted = {{"Ábaco"}, {"Bote"},    {"nube"},     {"ñu"}, {"Órdenes de compra"},
                         {"oso"},   {"Pedidos"}, {"Traspasos"}};
    const std::string notAbc = " WHERE X <> 'abc'";
    for (const char* table : {"s", "d"}) {
        SCOPED_TRACE(table);
        std::string t = table;
        EXPECT_EQ(dltest::rows(*db, "SELECT DISTINCT X FROM " + t + notAbc + " ORDER BY X"), sorted);
        EXPECT_EQ(dltest::rows(*db, "SELECT Left(X, 20) FROM " + t + notAbc + " ORDER BY Left(X, 20)"), sorted);
        EXPECT_EQ(dltest::rows(*db, "SELECT Count(*) FROM " + t + " GROUP BY X ORDER BY X"),
                  (Rows{{"1"}, {"2"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}}));
        EXPECT_EQ(dltest::rows(*db, "SELECT Count(*) FROM (SELECT DISTINCT X FROM " + t + ")"), (Rows{{"9"}}));
        EXPECT_EQ(dltest::rows(*db, "SELECT Count(*) FROM (SELECT DISTINCT Left(X, 20) FROM " + t + ")"),
                  (Rows{{"9"}}));
        EXPECT_EQ(dltest::rows(*db, "SELECT Count(*) FROM (SELECT Left(X, 20) FROM " + t + " GROUP BY Left(X, 20))"),
                  (Rows{{"9"}}));
        EXPECT_EQ(dltest::rows(*db, "SELECT Min(X), Max(X) FROM " + t), (Rows{{"Ábaco", "Traspasos"}}));
        EXPECT_EQ(dltest::rows(*db, "SELECT Min(Left(X, 20)), Max(X & ''), Min(Len(X)), Max(Len(X)) FROM " + t),
                  (Rows{{"Ábaco", "Traspasos", "2", "17"}}));
        EXPECT_EQ(dltest::rows(*db, "SELECT Count(*) FROM s INNER JOIN " + t + " AS o ON o.X = s.X"), (Rows{{"12"}}));
    }
    // Unique indexes: "ABC" collides with "abc", "á" does not with "a".
    db->ExecuteNonQuery("CREATE TABLE u (X TEXT(10))");
    db->ExecuteNonQuery("CREATE UNIQUE INDEX uX ON u (X)");
    db->ExecuteNonQuery("INSERT INTO u VALUES ('abc'), ('a')");
    EXPECT_EQ(dltest::errorOf([&] { db->ExecuteNonQuery("INSERT INTO u VALUES ('ABC')"); }), engine::DatabaseError);
    EXPECT_EQ(dltest::errorOf([&] { db->ExecuteNonQuery("INSERT INTO u VALUES ('á')"); }), 0);
}

// A wildcard character in brackets matches only itself, in a bound pattern as in a literal one.
TEST(JetDialect, BracketedWildcardsInLikeMatchLiterally) {
    auto db =
        dltest::memoryDb({"CREATE TABLE t (ID INTEGER, X TEXT COLLATE JETTEXT)",
                          "INSERT INTO t VALUES (1, 'x50%_[*?#y'), (2, 'x50abc'), (3, 'X50%_[*?#Y'), (4, '50% off')"});
    EXPECT_EQ(dltest::rows(*db, "SELECT ID FROM t WHERE X Like '*' & ? & '*' ORDER BY ID",
                           {rt::Variant("50[%][_][[][*][?][#]")}),
              (Rows{{"1"}, {"3"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT ID FROM t WHERE X Like '%50[%]%' ORDER BY ID"), (Rows{{"1"}, {"3"}, {"4"}}));
}

// The ASCII table of the collation agrees with the full comparison.
TEST(TextCollation, AsciiTableAgreesWithTheFullRules) {
    const std::vector<std::string> texts = {
        "", "a", "A", "ab", "aB", "a b", "a-b", "a_b", "a1", "1a", "Z", "z9", "10", "9", "  ", "!", "~x", "a\tb", "{",
        "AbC", "abd", "ab c",
        // a common start of eight bytes and more
        "Prod-100001", "PROD-100001", "Prod-100001 ", "Prod-1000010", "Prod-10000-1", "abcdefgh", "abcdefghi",
        "abcdefgH", "abcdefgh\tz", "abcdefghijklmnopq", "ABCDEFGHIJKLMNOPQ", "abcdefghijklmnopr", "abcdefghijklmnop"};
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            // The same leading "é" on both sides sends the texts to the full rules without changing
            // their order.
            int fast = engine::compareText(a, b);
            int full = engine::compareText("\xC3\xA9" + a, "\xC3\xA9" + b);
            EXPECT_EQ(fast < 0 ? -1 : (fast > 0), full < 0 ? -1 : (full > 0)) << '"' << a << "\" vs \"" << b << '"';
        }
    EXPECT_EQ(engine::compareText("abc", "ABC"), 0);
    EXPECT_LT(engine::compareText("Ábaco", "Bote"), 0);
    EXPECT_LT(engine::compareText("nz", "ña"), 0);
    EXPECT_LT(engine::compareText("a", "á"), 0);
}

// Registering the collation on a connection that holds it leaves its prepared statements valid;
// a connection at a closed one's address, or one whose collation another replaced, gets it again.
TEST(TextCollation, RegisteredOncePerConnectionAndAgainWhenLost) {
    auto openWithCollation = [] {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        EXPECT_TRUE(engine::registerTextCollation(db));
        return db;
    };
    auto sameText = [](sqlite3* db) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT 'peña' = 'PEÑA' COLLATE JETTEXT", -1, &st, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        const int same = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return same;
    };

    sqlite3* db = openWithCollation();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v3(db, "SELECT 'a' < 'B' COLLATE JETTEXT", -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(engine::registerTextCollation(db));
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    EXPECT_EQ(sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0), 0);
    sqlite3_finalize(st);

    // Another comparison under the same name: registering again brings the data layer's back.
    ASSERT_EQ(sqlite3_create_collation_v2(
                  db, engine::kTextCollationName, SQLITE_UTF8, nullptr,
                  [](void*, int, const void*, int, const void*) { return 1; }, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sameText(db), 0);
    EXPECT_TRUE(engine::registerTextCollation(db));
    EXPECT_EQ(sameText(db), 1);
    sqlite3_close(db);

    // Connections opened after a close, often at its address, compare through it too.
    for (int i = 0; i < 3; ++i) {
        sqlite3* next = openWithCollation();
        EXPECT_EQ(sameText(next), 1);
        sqlite3_close(next);
    }
}

}  // namespace
