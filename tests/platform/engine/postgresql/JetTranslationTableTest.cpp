// One table of Jet statements run through the data layer on both backends, expecting the same
// rows: the SQLite file database and the PostgreSQL server (when one is named, see
// PgTestServer.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PgTestServer.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DataLayerTestSupport.h"

namespace {

using dltest::Rows;

// Runs one set of Jet statements through a data layer on SQLite and, when a server address is
// given, on PostgreSQL, and holds both to the same literal rows. Each test asks backends() for new
// backends, creates its own tables on them through exec, then compares what comes back. The tables
// of cases hold only text, parameters and expected values, so a new case needs no new code. Tests
// reach the database through the Backend interface, or through layer() for calls it does not wrap,
// such as scalars and the last key.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // The empty default for params is declared on this interface alone and the overrides do not
    // repeat it. A call through Backend may leave params out; a call on a concrete backend type
    // must pass them.
    virtual void exec(const std::string& jet, const engine::Params& params = {}) = 0;
    virtual Rows rows(const std::string& jet, const engine::Params& params = {}) = 0;
    virtual Rows rowsWithParameter(const std::string& jet, const rt::Variant& value) = 0;
    virtual void registerParameterView(const std::string& name, const std::string& sql) = 0;
    // Gives the SQL text for failure messages; no test compares it with an expected text.
    virtual std::string translate(const std::string& jet) = 0;
    // The reference is to a layer the backend holds, so it is good only while the backend lives.
    virtual engine::DataLayer& layer() = 0;

    // The names of the fields of the statement's recordset (its parameter view's value bound).
    std::vector<std::string> fieldNames(const std::string& jet, const rt::Variant* value = nullptr) {
        // A null pointer means no parameter at all, which keeps it apart from a parameter whose
        // value is Null.
        auto rs = value ? layer().GetRecordsetWithParameter(jet, *value) : layer().GetRecordset(jet);
        // Stands before the first use of rs, since the loop below reads its field count at once.
        engine::requireOpen(layer(), rs);
        std::vector<std::string> names;
        for (int i = 0; i < rs->fieldCount(); ++i) names.push_back(rs->fieldName(i));
        // The names are already copied into strings here, so the returned list does not depend on
        // the recordset disposed of.
        layer().Dispose(rs);
        return names;
    }
};

class SqliteBackend : public Backend {
public:
    const char* name() const override { return "SQLite"; }
    void exec(const std::string& jet, const engine::Params& params) override { db_->ExecuteNonQuery(jet, params); }
    Rows rows(const std::string& jet, const engine::Params& params) override { return dltest::rows(*db_, jet, params); }
    // Opens the recordset itself and reads it with the dltest::rows that takes an open recordset;
    // rows() above uses the one that takes a layer and a statement.
    Rows rowsWithParameter(const std::string& jet, const rt::Variant& value) override {
        auto rs = db_->GetRecordsetWithParameter(jet, value);
        engine::requireOpen(*db_, rs);
        return dltest::rows(*rs);
    }
    void registerParameterView(const std::string& name, const std::string& sql) override {
        db_->registerParameterView(name, sql);
    }
    std::string translate(const std::string& jet) override { return db_->translate(jet); }
    engine::DataLayer& layer() override { return *db_; }

private:
    // An in-memory SQLite database belongs to its connection and goes with it. Every SqliteBackend
    // therefore starts empty, and several tests can create a table t without clashing.
    std::shared_ptr<engine::DataLayer> db_ = engine::DataLayer::open(":memory:");
};

class PostgresBackend : public Backend {
public:
    const char* name() const override { return "PostgreSQL"; }
    void exec(const std::string& jet, const engine::Params& params) override {
        schema_.layer->ExecuteNonQuery(jet, params);
    }
    Rows rows(const std::string& jet, const engine::Params& params) override {
        return dltest::rows(*schema_.layer, jet, params);
    }
    Rows rowsWithParameter(const std::string& jet, const rt::Variant& value) override {
        auto rs = schema_.layer->GetRecordsetWithParameter(jet, value);
        engine::requireOpen(*schema_.layer, rs);
        return dltest::rows(*rs);
    }
    void registerParameterView(const std::string& name, const std::string& sql) override {
        schema_.layer->registerParameterView(name, sql);
    }
    // Must still give a text for a statement the server refuses, because tryRows calls it while
    // reporting that very failure. An rt::Error let out here would leave the catch block there and
    // end the test in place of the message. Other exception types do pass through.
    std::string translate(const std::string& jet) override {
        try {
            return schema_.layer->translate(jet);
        } catch (const rt::Error&) {  // it did not prepare: the text as translated
            return engine::translateJet(jet, {}, engine::SqlTarget::PostgreSQL).sql;
        }
    }
    engine::DataLayer& layer() override { return *schema_.layer; }

private:
    // Held by value: the schema and its layer last exactly as long as this backend.
    pgtest::Schema schema_;
};

// Returns SQLite first, then PostgreSQL if there is an address; without one the tests run on
// SQLite alone and are not skipped. Both are built before a test's loop starts, so an exception
// while building the second stops the test before SQLite has run. The range-for in each test keeps
// the returned vector alive until its loop ends.
std::vector<std::unique_ptr<Backend>> backends() {
    std::vector<std::unique_ptr<Backend>> out;
    out.push_back(std::make_unique<SqliteBackend>());
    if (pgtest::serverAddress()) out.push_back(std::make_unique<PostgresBackend>());
    return out;
}

// Runs the statement on the backend; a failure is reported with the translated text.
Rows tryRows(Backend& b, const std::string& jet, const engine::Params& params = {}) {
    // Exceptions are caught here so that one bad statement does not keep the remaining cases of a
    // table from running.
    try {
        return b.rows(jet, params);
    } catch (const std::exception& e) {
        ADD_FAILURE() << b.name() << ": " << jet << ": " << e.what() << "\n" << b.translate(jet);
    }
    // A single cell that no case expects, so the caller's comparison fails as well and the loop
    // moves on. A statement that throws thus shows up as two failures.
    return {{"(failed)"}};
}

struct ValueCase {
    // Placed after "SELECT " by the test, so it must be an expression and not a whole statement.
    const char* jet;       // an expression
    // Compared as text, with Null written as NULL and a date written out with its time.
    const char* expected;  // the value Jet gives, as text
};

const ValueCase kExpressions[] = {
    // Division always in floating point, \ and Mod on operands rounded half to even, power.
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
    {"7 Mod 3", "1"},
    {"-7 Mod 3", "-1"},
    {"7.5 Mod 2", "0"},
    {"2 + 3 * 4", "14"},
    // & joins text, Null as empty unless all are Null.
    {"'a' & 1 + 2", "a3"},
    {"'a' & Null & 'b'", "ab"},
    {"Null & Null", "NULL"},
    // Truth values are -1/0.
    {"1 = 1", "-1"},
    {"1 = 2", "0"},
    {"(5 > 3) = True", "-1"},
    {"Not 0", "-1"},
    {"Not -1", "0"},
    {"Not 1 = 2", "-1"},
    {"True And False", "0"},
    {"True Or False", "-1"},
    {"1 + 2 = 3 And 2 > 1", "-1"},
    {"True Xor True", "0"},
    {"True Eqv True", "-1"},
    {"True Imp False", "0"},
    {"Null Imp True", "-1"},
    {"Null Is Null", "-1"},
    {"IsNull(Null)", "-1"},
    {"IfNull(Null, 4)", "4"},
    {"Val(' 12 34x')", "1234"},
    {"(SELECT group_concat(N) FROM (SELECT 1 AS N UNION ALL SELECT Null UNION ALL SELECT 3) AS g)", "1,3"},
    {"(SELECT group_concat(V, '; ') FROM (SELECT 'a' AS V UNION ALL SELECT 'b') AS g)", "a; b"},
    {"'a' = 'A' COLLATE NOCASE", "-1"},
    {"1 In (1, 2)", "-1"},
    {"3 Between 1 And 5", "-1"},
    {"Exists (SELECT 1)", "-1"},
    // And, Or, Not, Xor, Eqv, Imp bit by bit on whole numbers.
    {"12 And 10", "8"},
    {"12 Or 3", "15"},
    {"5 Xor 3", "6"},
    {"Not 5", "-6"},
    {"12 Eqv 10", "-7"},
    {"12 Imp 10", "-5"},
    {"2.5 And 3", "2"},
    {"(1 = 1) And 6", "6"},
    {"Null And 0", "0"},
    {"Null And 5", "NULL"},
    {"Null Or -1", "-1"},
    // Like with Jet's wildcards, case ignored, accents kept.
    {"'abc' Like 'A*'", "-1"},
    {"'abc' Like 'a?c'", "-1"},
    {"'a1c' Like 'a#c'", "-1"},
    {"'abc' Like 'a#c'", "0"},
    {"'abc' Like '[!x]bc'", "-1"},
    {"'abc' Like '[a-c]BC'", "-1"},
    {"'abc' Like 'a%'", "-1"},
    {"'ábc' Like 'a*'", "0"},
    {"'Ñu' Like 'ñ*'", "-1"},
    {"'PEÑA' Like '*peña*'", "-1"},
    {"'PEÑA' Not Like '*pena*'", "-1"},
    // Text compares in Spanish, case ignored, accents kept.
    {"'abc' = 'ABC'", "-1"},
    {"'a' = 'á'", "0"},
    {"'a' < 'á'", "-1"},
    {"'Ábaco' < 'bote'", "-1"},
    {"'nz' < 'ña'", "-1"},
    {"'ñu' In ('x', 'Ñu')", "-1"},
    // Functions.
    {"Round(2.5)", "2"},
    {"Round(3.5)", "4"},
    {"Round(-2.5)", "-2"},
    {"Round(2.345, 2)", "2.34"},
    {"Round(2.355, 2)", "2.36"},
    {"Int(-2.5)", "-3"},
    {"Fix(-2.5)", "-2"},
    {"CLng(2.5)", "2"},
    {"Val(' 12.5abc')", "12.5"},
    {"Left('Peña', 3)", "Peñ"},
    {"Right('Peña', 2)", "ña"},
    {"Mid('abcdef', 2, 3)", "bcd"},
    {"Len('Peña')", "4"},
    {"UCase('peña')", "PEÑA"},
    {"InStr('PEÑA', 'ñ')", "3"},
    {"InStr(3, 'abcabc', 'B')", "5"},
    {"Nz(Null, 5)", "5"},
    {"IIf(1 > 2, 'a', 'b')", "b"},
    {"IIf(Null, 'a', 'b')", "b"},
    {"CASE WHEN 2 > 1 THEN 'yes' ELSE 'no' END", "yes"},
    {"CASE 5 WHEN 5 THEN 'five' WHEN 1 THEN 'one' ELSE 'other' END", "five"},
    {"CASE 1 WHEN 5 THEN 'five' WHEN 1 THEN 'one' ELSE 'other' END", "one"},
    {"CASE 2 + 1 WHEN 1 + 2 THEN 'three' END", "three"},
    {"CASE 4 WHEN (2) THEN 'two' WHEN (4) THEN 'four' END", "four"},
    {"Year(#1/31/2026#)", "2026"},
    {"Month(#31/01/2026#)", "1"},
    {"DateAdd('m', 1, #1/31/2026#)", "2026-02-28 00:00:00"},
    {"DateDiff('d', #1/1/2026#, #3/1/2026#)", "59"},
    {"#1/2/2026#", "2026-01-02 00:00:00"},
    // Chr: the code rounded as CLng rounds it, 128 to 159 read as Windows-1252.
    {"Chr(65)", "A"},
    {"Chr(241) & Chr(128)", "ñ€"},
    {"Chr(66.5)", "B"},
    {"Chr(65.5)", "B"},
    {"'a' & Chr(13) & Chr(10) & 'b'", "a\r\nb"},
    {"Chr(Null)", "NULL"},
};

TEST(JetTranslationTable, ExpressionsGiveTheSameValuesOnBothBackends) {
    for (auto& b : backends()) {
        for (const ValueCase& c : kExpressions) {
            // All cases share the one EXPECT_EQ below, so the trace is what tells which backend
            // and expression failed.
            SCOPED_TRACE(std::string(b->name()) + ": " + c.jet);
            const std::string sql = std::string("SELECT ") + c.jet;
            // A SELECT without FROM gives one row with one column, hence the single expected cell.
            // The translated text is built only when the comparison fails.
            EXPECT_EQ(tryRows(*b, sql), (Rows{{c.expected}})) << b->translate(sql);
        }
    }
}

// The rows every query below reads: numbers, text in Spanish with case and accent pairs, dates as
// text, Booleans as -1/0.
const char* const kTable[] = {
    "CREATE TABLE t (ID INTEGER PRIMARY KEY, N INTEGER, X DOUBLE, V TEXT(50), D DATETIME, Flag BOOLEAN)",
    "INSERT INTO t (ID, N, X, V, D, Flag) VALUES "
    "(1, 1, 2.5, 'bote', #1/31/2026#, True), (2, 2, 4, 'Ábaco', #2/1/2026#, False), "
    "(3, 3, 4, 'ñu', #2/15/2026#, True), (4, 4, 5, 'nube', Null, False), "
    "(5, 5, 5.5, 'Órdenes de compra', #3/1/2026#, False), (6, 6, 7, Null, #3/2/2026#, True), "
    "(7, 7, 9, 'oso', #3/3/2026#, False), (8, 8, 1, 'ABC', #3/4/2026#, False), (9, 9, 2, 'abc', #3/5/2026#, True)",
};

// One read of table t. An empty expected list means the query must give no row.
struct QueryCase {
    const char* jet;
    // Bound to the ? marks in order: for "ID = ? Or V = ?" the values 4 and OSO give rows 4 and 7.
    engine::Params params;
    // Compared in order as well as in content, so a query that gives more than one row needs an
    // ORDER BY that settles every tie.
    Rows expected;
};

// The list is built on the first call and shared by later ones, so both backends are given the
// same cases.
const std::vector<QueryCase>& queries() {
    // Expected rows follow from the data in kTable. ABC and abc count as equal, so the eight texts
    // that are not Null give seven distinct ones, and with ORDER BY V, ID rows 8 and 9 tie and ID
    // decides. ID And 2 keeps the rows with that bit set: 2, 3, 6 and 7. Row 4 has no date, so
    // Count(D) over the first four rows is 3, and TOP 2 by D takes row 4 first, as Null sorts
    // lowest, then row 1. Changing a row of kTable can change many of these results.
    static const std::vector<QueryCase> cases = {
        {"SELECT TOP 3 ID FROM t ORDER BY ID DESC", {}, {{"9"}, {"8"}, {"7"}}},
        {"SELECT DISTINCTROW N FROM t WHERE N < 3 ORDER BY N", {}, {{"1"}, {"2"}}},
        // The collation: equal without regard to case, ordered in Spanish, accents kept.
        {"SELECT ID FROM t WHERE V = 'ABC' ORDER BY ID", {}, {{"8"}, {"9"}}},
        {"SELECT ID FROM t WHERE V = ? ORDER BY ID", {rt::Variant("Abc")}, {{"8"}, {"9"}}},
        {"SELECT ID FROM t WHERE V = 'abaco'", {}, {}},
        {"SELECT V FROM t WHERE V Is Not Null And V <> 'abc' ORDER BY V",
         {},
         {{"Ábaco"}, {"bote"}, {"nube"}, {"ñu"}, {"Órdenes de compra"}, {"oso"}}},
        {"SELECT Left(V, 3) FROM t WHERE ID In (2, 3, 4) ORDER BY Left(V, 3) DESC", {}, {{"ñu"}, {"nub"}, {"Ába"}}},
        {"SELECT Count(*) FROM (SELECT DISTINCT V FROM t WHERE V Is Not Null)", {}, {{"7"}}},
        {"SELECT Count(*) FROM t WHERE V Like 'a*' GROUP BY V", {}, {{"2"}}},
        {"SELECT Count(*) FROM (SELECT Left(V, 2) FROM t WHERE ID > 7 GROUP BY Left(V, 2))", {}, {{"1"}}},
        {"SELECT Min(V), Max(V) FROM t WHERE V <> 'abc'", {}, {{"Ábaco", "oso"}}},
        {"SELECT ID FROM t WHERE V Between 'b' And 'ñz' ORDER BY ID", {}, {{"1"}, {"3"}, {"4"}}},
        // Like, with a bound pattern too.
        {"SELECT ID FROM t WHERE V Like 'o*' ORDER BY ID", {}, {{"7"}}},
        {"SELECT ID FROM t WHERE ID > 6 And V Like ? ORDER BY ID", {rt::Variant("[!a-n]*")}, {{"7"}}},
        {"SELECT ID FROM t WHERE V Like '*' & ? & '*' ORDER BY ID",
         {rt::Variant("B")},
         {{"1"}, {"2"}, {"4"}, {"8"}, {"9"}}},
        // Booleans and numbers as conditions, bit by bit.
        {"SELECT ID FROM t WHERE Flag ORDER BY ID", {}, {{"1"}, {"3"}, {"6"}, {"9"}}},
        {"SELECT ID FROM t WHERE Not Flag And ID < 5 ORDER BY ID", {}, {{"2"}, {"4"}}},
        {"SELECT ID FROM t WHERE (ID And 1) <> 0 And ID < 6 ORDER BY ID", {}, {{"1"}, {"3"}, {"5"}}},
        {"SELECT ID FROM t WHERE ID And 2 ORDER BY ID", {}, {{"2"}, {"3"}, {"6"}, {"7"}}},
        {"SELECT ID FROM t WHERE Flag = True And X > 4 ORDER BY ID", {}, {{"6"}}},
        // Expressions over columns.
        {"SELECT X / N, N \\ 2, N Mod 3 FROM t WHERE ID = 7", {}, {{"1.285714286", "3", "1"}}},
        {"SELECT IIf(X > 4, 'alto', 'bajo') FROM t WHERE ID In (1, 5) ORDER BY ID", {}, {{"bajo"}, {"alto"}}},
        {"SELECT V & '-' & N, Nz(V, '(sin)') FROM t WHERE ID In (1, 6) ORDER BY ID",
         {},
         {{"bote-1", "bote"}, {"-6", "(sin)"}}},
        {"SELECT V + V, N + N FROM t WHERE ID In (1, 6) ORDER BY ID", {}, {{"botebote", "2"}, {"NULL", "12"}}},
        {"SELECT ID FROM t WHERE D >= #3/1/2026# And D < ? ORDER BY ID", {rt::Variant("2026-03-03")}, {{"5"}, {"6"}}},
        {"SELECT Year(D), Month(D), Day(D) FROM t WHERE ID = 3", {}, {{"2026", "2", "15"}}},
        {"SELECT Sum(X), Count(D), Avg(N) FROM t WHERE ID <= 4", {}, {{"15.5", "3", "2.5"}}},
        {"SELECT ID FROM t WHERE ID = ? Or V = ? ORDER BY ID", {rt::Variant(4), rt::Variant("OSO")}, {{"4"}, {"7"}}},
        {"SELECT N, (SELECT Count(*) FROM t AS o WHERE o.X = t.X) FROM t WHERE ID In (2, 4) ORDER BY N",
         {},
         {{"2", "2"}, {"4", "1"}}},
        // Null before every value, after them descending.
        {"SELECT ID FROM t WHERE ID > 4 ORDER BY V, ID", {}, {{"6"}, {"8"}, {"9"}, {"5"}, {"7"}}},
        {"SELECT ID FROM t WHERE ID > 4 ORDER BY V DESC, ID", {}, {{"7"}, {"5"}, {"8"}, {"9"}, {"6"}}},
        {"SELECT TOP 2 ID FROM t ORDER BY IIf(ID > 7, Null, ID) DESC", {}, {{"7"}, {"6"}}},
        {"SELECT ID FROM (SELECT TOP 2 ID, D FROM t ORDER BY D) AS x ORDER BY ID", {}, {{"1"}, {"4"}}},
        // The order rows were stored in.
        {"SELECT ID FROM t WHERE X = 5 Or X = 4 ORDER BY X, rowid", {}, {{"2"}, {"3"}, {"4"}}},
    };
    return cases;
}

TEST(JetTranslationTable, QueriesGiveTheSameRowsOnBothBackends) {
    for (auto& b : backends()) {
        // Order matters: the first text creates t and the second fills it. exec is not guarded as
        // tryRows is, so an exception here ends the test.
        for (const char* s : kTable) b->exec(s);
        // The cases only read, so they share one filling of t and do not depend on each other's
        // order.
        for (const QueryCase& c : queries()) {
            SCOPED_TRACE(std::string(b->name()) + ": " + c.jet);
            EXPECT_EQ(tryRows(*b, c.jet, c.params), c.expected) << b->translate(c.jet);
        }
    }
}

// A single value is read as the recordset reads its column: a yes/no column as a Boolean, a
// date column as a date, an expression as it comes.
TEST(JetTranslationTable, ScalarsAreTypedAsTheirColumnsOnBothBackends) {
    for (auto& b : backends()) {
        SCOPED_TRACE(b->name());
        for (const char* s : kTable) b->exec(s);
        const rt::Variant flag = b->layer().ExecuteScalar("SELECT Flag FROM t WHERE ID = ?", {rt::Variant(1)});
        // The type is checked apart from the value, because a plain number -1 would also count as
        // true.
        EXPECT_EQ(flag.type(), rt::VarType::Boolean);
        EXPECT_TRUE(flag.boolValue());
        // Row 3 holds #2/15/2026#, which has to come back as a date and not as the text it is
        // stored as.
        const rt::Variant date = b->layer().DLookup("D", "t", "ID = ?", {rt::Variant(3)});
        // ASSERT and not EXPECT: the next line is meant for a date only. It leaves the whole test,
        // so a failure on the first backend means the second is not tried.
        ASSERT_EQ(date.type(), rt::VarType::Date);
        EXPECT_EQ(dltest::text(date), "2026-02-15 00:00:00");
        // Flag is True in rows 1, 3, 6 and 9.
        EXPECT_EQ(dltest::text(b->layer().ExecuteScalar("SELECT Count(*) FROM t WHERE Flag")), "4");
        // No row has ID 0, and a query without rows must give Null rather than throw.
        EXPECT_TRUE(b->layer().ExecuteScalar("SELECT ID FROM t WHERE ID = 0").isNull());
    }
}

// Statements that write: UPDATE over a join, INSERT … SELECT, DELETE with Like; then the rows.
TEST(JetTranslationTable, WritesGiveTheSameRowsOnBothBackends) {
    for (auto& b : backends()) {
        SCOPED_TRACE(b->name());
        for (const char* s : kTable) b->exec(s);
        b->exec("CREATE TABLE price (ID INTEGER PRIMARY KEY, Amount DOUBLE, Label TEXT(20))");
        b->exec("INSERT INTO price (ID, Amount, Label) VALUES (1, 10.5, 'uno'), (3, 30, 'tres')");
        // The join leaves rows 1 and 3, the only ones with a price, and N < 3 then leaves row 1.
        // Its X becomes 10.5 * 2 = 21 and its V becomes uno.
        b->exec("UPDATE t INNER JOIN price AS p ON p.ID = t.ID SET t.X = p.Amount * 2, t.V = p.Label WHERE t.N < ?",
                {rt::Variant(3)});
        // Rows 2 and 3 are read too, to show they were left alone: 2 has no price and 3 fails the
        // condition on N. The parentheses around Rows{...} keep the macro from splitting its
        // arguments at the commas inside the braces.
        EXPECT_EQ(tryRows(*b, "SELECT ID, X, V FROM t WHERE ID <= 3 ORDER BY ID"),
                  (Rows{{"1", "21", "uno"}, {"2", "4", "Ábaco"}, {"3", "4", "ñu"}}));
        // The pattern asks for u as second letter, which leaves ñu and nube. Adding 100 to the ID
        // keeps the new keys clear of 1 and 3, already in price.
        b->exec("INSERT INTO price (ID, Amount, Label) SELECT ID + 100, X, V & '!' FROM t WHERE V Like '?u*'");
        EXPECT_EQ(tryRows(*b, "SELECT ID, Amount, Label FROM price WHERE ID > 100 ORDER BY ID"),
                  (Rows{{"103", "4", "ñu!"}, {"104", "5", "nube!"}}));
        // The pattern ignores case and takes rows 1 (now uno), 2, 5 and 7; row 5 matches by the o
        // in compra, since Ó is not O. Flag takes 1, 3, 6 and 9. Row 6 has a Null V, but Null Or
        // True is true, so it goes as well. Rows 4 and 8 stay.
        b->exec("DELETE FROM t WHERE V Like ? Or Flag", {rt::Variant("*O*")});
        EXPECT_EQ(tryRows(*b, "SELECT ID FROM t ORDER BY ID"), (Rows{{"4"}, {"8"}}));
    }
}

// The names a recordset's fields come back with, as the file database gives them: a column read
// from a table or view as the table or view declares it, however the statement writes it; an alias
// as the statement writes it; an unnamed expression Expr1000, Expr1001…
struct NameCase {
    // May also be the bare name of a table, as in the first case, which reads like SELECT * from
    // it.
    const char* jet;
    // Compared exactly, case and order included.
    std::vector<std::string> names;
};

// The case of a name is the point here: TOTAL comes back as Total, while the alias in ThingID AS
// thingId keeps its own spelling. Unnamed expressions count up from Expr1000 within a statement,
// and a UNION takes its names from its first SELECT.
const NameCase kFieldNames[] = {
    {"docThing", {"ThingID", "Folio Text", "Total", "lower_case", "AddedLater"}},
    {"SELECT * FROM docThing", {"ThingID", "Folio Text", "Total", "lower_case", "AddedLater"}},
    {"SELECT thingid, TOTAL, [folio text], LOWER_CASE FROM DOCTHING", {"ThingID", "Total", "Folio Text", "lower_case"}},
    {"SELECT t.ThingID AS thingId, Total AS SUMA, t.Total AS Total2 FROM docThing AS t", {"thingId", "SUMA", "Total2"}},
    {"SELECT * FROM vwThing", {"ThingID", "Amount", "Twice", "Qty"}},
    {"SELECT amount, TWICE, qty FROM vwthing", {"Amount", "Twice", "Qty"}},
    {"SELECT t.*, l.LineID, l.qty FROM docThing AS t INNER JOIN ThingLine AS l ON l.ThingID = t.ThingID",
     {"ThingID", "Folio Text", "Total", "lower_case", "AddedLater", "LineID", "Qty"}},
    {"SELECT Total * 2, [Folio Text] & '!' FROM docThing", {"Expr1000", "Expr1001"}},
    {"SELECT Count(*) FROM docThing", {"Expr1000"}},
    {"SELECT Count(*) AS n, Max(Total) AS MaxTotal FROM docThing", {"n", "MaxTotal"}},
    {"SELECT x.Foo FROM (SELECT ThingID AS Foo FROM docThing) AS x", {"Foo"}},
    {"SELECT * FROM (SELECT ThingID, Total FROM docThing) AS x", {"ThingID", "Total"}},
    {"SELECT * FROM (SELECT * FROM docThing) AS x", {"ThingID", "Folio Text", "Total", "lower_case", "AddedLater"}},
    {"SELECT ThingID AS Code FROM docThing UNION ALL SELECT LineID FROM ThingLine", {"Code"}},
};

TEST(JetTranslationTable, FieldNamesAreTheSameOnBothBackends) {
    for (auto& b : backends()) {
        b->exec(
            "CREATE TABLE docThing (ThingID INTEGER PRIMARY KEY, [Folio Text] TEXT(20), Total DOUBLE, "
            "lower_case INTEGER)");
        b->exec("CREATE TABLE ThingLine (LineID INTEGER PRIMARY KEY, ThingID INTEGER, Qty DOUBLE)");
        // The view writes thingid and l.qty in lower case on purpose for the cases: its fields
        // must still be named ThingID and Qty, as the tables declare them.
        b->exec(
            "CREATE VIEW vwThing AS SELECT t.thingid, Total AS Amount, t.Total * 2 AS Twice, l.qty FROM docThing AS t "
            "INNER JOIN ThingLine AS l ON l.ThingID = t.ThingID");
        // Added after the table and the view exist, so SELECT * has to show it as the last column
        // of docThing, while vwThing keeps its four fields.
        b->exec("ALTER TABLE docThing ADD COLUMN AddedLater TEXT(10)");
        b->exec("INSERT INTO docThing (ThingID, [Folio Text], Total, lower_case) VALUES (1, 'A-1', 10.5, 0)");
        b->exec("INSERT INTO ThingLine (LineID, ThingID, Qty) VALUES (7, 1, 2)");
        for (const NameCase& c : kFieldNames) {
            SCOPED_TRACE(std::string(b->name()) + ": " + c.jet);
            // Not guarded by tryRows, so a statement that throws ends the test instead of going on
            // to the next case.
            EXPECT_EQ(b->fieldNames(c.jet), c.names);
        }
        // Has to come before the statement below, which refers to the view by this name.
        b->registerParameterView("qThing", "SELECT ThingID AS Code, Total FROM docThing WHERE ThingID > ?");
        // A named variable because fieldNames takes the value by pointer. With 0 bound, ThingID >
        // 0 still finds the row stored above.
        const rt::Variant zero(0);
        EXPECT_EQ(b->fieldNames("SELECT * FROM [qThing] [#Parameter]", &zero),
                  (std::vector<std::string>{"Code", "Total"}))
            << b->name();
        // A field found by its name in any case gives its name as declared.
        auto rs = b->layer().GetRecordset("SELECT * FROM docThing");
        engine::requireOpen(b->layer(), rs);
        // The lookup uses another case than the declaration, and the name returned must be the
        // declared one, not the one asked for.
        EXPECT_EQ(rs->Fields("folio TEXT").Name(), "Folio Text") << b->name();
        b->layer().Dispose(rs);
    }
}

// A key an INSERT gives itself counts for the next key the database gives: the one after it.
TEST(JetTranslationTable, ANewKeyComesAfterAKeyGivenExplicitlyOnBothBackends) {
    for (auto& b : backends()) {
        SCOPED_TRACE(b->name());
        // The table is new, so only the explicit 30 below can make the next key 31.
        b->exec("CREATE TABLE keyed (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(10))");
        b->exec("INSERT INTO keyed (ID, Name) VALUES (30, 'a')");
        b->exec("INSERT INTO keyed (Name) VALUES ('b')");
        EXPECT_EQ(b->layer().lastInsertId(), 31);
        // A key below the highest one must not pull the counter back: the row after it gets 32,
        // not 8.
        b->exec("INSERT INTO keyed (ID, Name) VALUES (?, 'c')", {rt::Variant(7)});
        b->exec("INSERT INTO keyed (Name) VALUES ('d')");
        // Sorted by key, so c with key 7 comes first although it was the third row stored.
        EXPECT_EQ(tryRows(*b, "SELECT ID, Name FROM keyed ORDER BY ID"),
                  (Rows{{"7", "c"}, {"30", "a"}, {"31", "b"}, {"32", "d"}}));
    }
}

// A registered parameter view: "[name] [#Parameter]" runs the view's text with the value bound.
TEST(JetTranslationTable, ParameterViewsOnBothBackends) {
    for (auto& b : backends()) {
        SCOPED_TRACE(b->name());
        for (const char* s : kTable) b->exec(s);
        b->registerParameterView("qFrom", "SELECT ID, V FROM t WHERE D >= ?");
        // The outer WHERE narrows what the view gives. From 2026-03-01 on the view has rows 5 to
        // 9, and only oso matches 'o*', because Órdenes begins with an accented letter; hence 1.
        EXPECT_EQ(b->rowsWithParameter("SELECT Count(*) FROM [qFrom] [#Parameter] WHERE V Like 'o*'",
                                       rt::Variant("2026-03-01")),
                  (Rows{{"1"}}));
        // A second value on the same registered view: only rows 8 and 9 are dated 2026-03-04 or
        // later, and the outer ORDER BY turns them round.
        EXPECT_EQ(
            b->rowsWithParameter("SELECT ID FROM [qFrom] [#Parameter] ORDER BY ID DESC", rt::Variant("2026-03-04")),
            (Rows{{"9"}, {"8"}}));
    }
}

}  // namespace
