// Jet (Access) SQL to SQLite or PostgreSQL: a tokenizer plus a rewriter over the token stream,
// so string literals, [bracketed names] and #dates# are never touched by a rewrite.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The database a translation is for.
enum class SqlTarget { SQLite, PostgreSQL };

struct Translation {
    std::string sql;     // the target's text; placeholders are numbered ?1, ?2, ... ($1, $2, ... on PostgreSQL)
    int userParams = 0;  // "?" written by the caller, bound from ?1 on in their order
    int viewParam = 0;   // number of the parameter-view placeholder, 0 when none
};

// Looks up a parameter view's SQL text by name (case ignored); nullopt when unknown.
using ParameterViewLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Translates one statement. Raises rt::Error (DatabaseError) for text that cannot be read:
// an unclosed quote, bracket, comment or #date#, an unknown parameter view, or an UPDATE with
// joins whose SET names more than one table.
//
// Rewrites: "…" strings -> '…'; #m/d/yyyy# (d/m/yyyy when the month is out of range) ->
// 'yyyy-mm-dd[ hh:nn:ss]'; True/False -> -1/0; Now, Now(), Date() -> the clock functions;
// IsNull(x) -> ((x) IS NULL); Jet function names -> the registered jet functions. Expressions
// are read with Jet's operators and precedence (^, unary -, * /, \, Mod, + -, &, comparisons,
// Not, And, Or, Xor, Eqv, Imp): / divides as floating point; \, Mod, ^, Xor, Eqv, Imp, a + b
// (text joins, numbers add) and a & b & c (Null only when all are Null) become jet functions;
// truth values read as values are -1/0 (in WHERE, ON, HAVING and WHEN only their truth counts);
// text compared, tested with Between/In, ordered, grouped or made distinct where no column brings
// its collation goes through the data layer's text collation; unnamed expressions of a SELECT
// list are named Expr1000, Expr1001…; text columns of CREATE/ALTER TABLE get the collation.
// Format(…) compared with a bare number compares with the quoted number; TOP n -> LIMIT n;
// DISTINCTROW -> (nothing); UPDATE a INNER JOIN b ON … SET … -> UPDATE … SET … FROM …; [view]
// [#Parameter] -> (view SQL) AS [view]; trailing ";" dropped.
//
// For PostgreSQL the same reading is written with that server's forms: names lowered and quoted
// ("docdocument extra"), $n placeholders, truth values cast to -1/0 and conditions on numbers
// tested against 0, Like through jetlike() (Jet's wildcards, case ignored), & through jetcat() of
// text, / through double precision, the collation only on text operands, IsNull(x, y) as
// coalesce, the Jet column types of DDL as PostgreSQL types. The jet functions are those the
// schema creates (PgJetDialect).
Translation translateJet(std::string_view jet, const ParameterViewLookup& views = {},
                         SqlTarget target = SqlTarget::SQLite);

// Whether a column type word of CREATE/ALTER TABLE ("TEXT", "MEMO", "VARCHAR"…, case ignored)
// makes a text column, which the dialect gives the data layer's text collation.
bool isDialectTextType(std::string_view typeWord);

// A bare table name ("docDocument", "[docDocument Extra]"): the name, else "".
std::string bareTableName(std::string_view sql);

// The names a statement writes, as it writes them: the name after each AS (column and table
// aliases), and every other word or [bracketed] name that is not a clause word, each list in the
// order written. A parameter view the statement names counts with its text. Where a server folds
// names to lower case, the names its rows come back with are spelled again from these.
struct WrittenNames {
    std::vector<std::string> aliases;
    std::vector<std::string> names;
};
WrittenNames writtenNames(std::string_view sql, const ParameterViewLookup& views = {});

// The table or view a CREATE TABLE, CREATE VIEW or ALTER TABLE statement makes or changes, with
// the names of its columns as the statement writes them: a table's columns as declared (ALTER
// TABLE … ADD: the column added, RENAME COLUMN: its new name), a view's the names its query
// writes. `name` is "" for any other statement.
struct DeclaredRelation {
    std::string name;       // as written
    std::string renamedTo;  // ALTER TABLE … RENAME TO: the new name
    bool made = false;      // CREATE: the relation is new
    WrittenNames columns;
};
DeclaredRelation declaredRelation(std::string_view sql);

}  // namespace engine
