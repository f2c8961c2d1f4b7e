/*
 * Rewrites SQLite schema text as statements a PostgreSQL server accepts. The text becomes one list
 * of tokens, pgcStatements cuts that list into index ranges, and PgcConverter turns each range
 * into zero or more statements appended to one output list. CREATE TABLE, VIEW and TRIGGER, ALTER
 * TABLE and DROP have their own writers; these and the remaining statements share expr, which
 * rebuilds text from tokens and calls itself for what stands in parentheses. Much of the output
 * calls server functions named sqlite_... and jet..., so those have to be installed before the
 * result is run. The converter carries state between calls (parameter count, pending min() marks,
 * whether something was dropped), so one object serves one script, its statements taken in order.
 */
#include "platform/db/PgSchemaConverter.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/db/SqlExec.h"
#include "platform/db/StampedDocumentGuard.h"
#include "runtime/Error.h"

namespace platform::db {

namespace {

// Word is an unquoted keyword or identifier, Name a quoted identifier. pgcIsWord accepts Word
// alone, so a column written "check" or [order] is not taken for the keyword.
enum class PgcKind { Word, Name, String, Number, Param, Punct };

// A String keeps its outer quotes and its doubled inner ones, so it can be written out again
// unchanged. A Param is "?" whatever number followed it in the source.
struct PgcToken {
    PgcKind kind;
    std::string text;  // a Name without its quotes
};

using PgcTokens = std::vector<PgcToken>;

// Raises the same error code as the database's own failures, so execScript can catch it and put
// its context in front. Being noreturn, it lets pgcClosing end without a return value.
[[noreturn]] void pgcFail(const std::string& why) {
    rt::raise(detail::kDatabaseError, "No se pudo leer el guion del esquema para el servidor: " + why);
}

// The cast to unsigned char is needed because toupper is undefined for negative char values, which
// the bytes of non-ASCII letters can be.
std::string pgcUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string pgcLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Bytes from 0x80 up count as letters, so an identifier with accented letters in UTF-8 stays one
// token.
bool pgcWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

// Comments and blanks are dropped: the statements are rebuilt from the tokens.
PgcTokens pgcTokenize(std::string_view s) {
    // Each branch must move i forward, or the loop would not end. The order of the tests matters:
    // comments are looked for before operators, or "--" would come out as two minus signs, and
    // numbers before words, since a digit is also a word character.
    PgcTokens out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos) pgcFail("comentario sin cerrar");
            i = end + 2;
        } else if (c == '\'') {
            // The token is built with its quotes: 'it''s' is stored exactly so, doubled quote
            // included, and expr writes it back without quoting it again.
            std::string text = "'";
            ++i;
            for (;;) {
                if (i >= n) pgcFail("texto sin cerrar");
                if (s[i] == '\'') {
                    text += '\'';
                    if (i + 1 < n && s[i + 1] == '\'') {
                        text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            out.push_back({PgcKind::String, std::move(text)});
        } else if (c == '"' || c == '[' || c == '`') {
            // Double quotes and backticks can hold their own mark by doubling it, and the pair is
            // stored as one character. A bracketed name has no such escape: the first "]" ends it.
            const char close = c == '[' ? ']' : c;
            std::string name;
            ++i;
            for (;;) {
                if (i >= n) pgcFail("nombre sin cerrar");
                if (s[i] == close) {
                    if (close != ']' && i + 1 < n && s[i + 1] == close) {
                        name += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += s[i++];
            }
            out.push_back({PgcKind::Name, std::move(name)});
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // A sign in front is not part of the number: -5 gives a Punct and a Number, which
            // DEFAULT and the IFNULL fallback allow for. The sign of an exponent is part of it, so
            // 1.5e-3 is one token.
            const std::size_t start = i;
            while (i < n && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                ++i;
                if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
                while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            }
            out.push_back({PgcKind::Number, std::string(s.substr(start, i - start))});
        } else if (pgcWordChar(c)) {
            const std::size_t start = i;
            while (i < n && pgcWordChar(s[i])) ++i;
            out.push_back({PgcKind::Word, std::string(s.substr(start, i - start))});
        } else if (c == '?') {
            // Digits after the mark, as in ?3, are dropped; expr numbers the parameters itself in
            // the order it meets them.
            ++i;
            while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            out.push_back({PgcKind::Param, "?"});
        } else {
            // Operators of two characters have to be one token, because PgcText would otherwise
            // put a blank inside them and turn "<=" into "< =".
            static constexpr std::string_view kTwo[] = {"||", "<>", "!=", "==", "<=", ">=", "<<", ">>"};
            std::string text(1, c);
            for (std::string_view two : kTwo)
                if (s.substr(i, 2) == two) text = std::string(two);
            i += text.size();
            out.push_back({PgcKind::Punct, std::move(text)});
        }
    }
    return out;
}

// An index past the end answers false, so callers may look ahead with i + 1 or i + 2 without a
// check of their own. The word to compare with must be given in upper case.
bool pgcIsWord(const PgcTokens& t, std::size_t i, std::string_view upper) {
    return i < t.size() && t[i].kind == PgcKind::Word && pgcUpper(t[i].text) == upper;
}

bool pgcIsPunct(const PgcTokens& t, std::size_t i, std::string_view p) {
    return i < t.size() && t[i].kind == PgcKind::Punct && t[i].text == p;
}

// The ")" closing the "(" at `open`.
std::size_t pgcClosing(const PgcTokens& t, std::size_t open, std::size_t end) {
    // `open` must be the index of a "(". The depth goes up there first, so the ")" that brings it
    // back to zero is the partner: in ( a ( b ) c ) opened at index 0 the answer is 6, not 4.
    // Reaching `end` first is an error.
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
        if (pgcIsPunct(t, i, "(")) ++depth;
        if (pgcIsPunct(t, i, ")") && --depth == 0) return i;
    }
    pgcFail("paréntesis sin cerrar");
}

// The top-level pieces of [b, e) between commas.
std::vector<std::pair<std::size_t, std::size_t>> pgcSplitCommas(const PgcTokens& t, std::size_t b, std::size_t e) {
    // Commas inside parentheses do not split. For the tokens a , f ( b , c ) the pieces are [0, 1)
    // and [2, 8).
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    int depth = 0;
    std::size_t start = b;
    for (std::size_t i = b; i < e; ++i) {
        if (pgcIsPunct(t, i, "(")) ++depth;
        if (pgcIsPunct(t, i, ")")) --depth;
        if (depth == 0 && pgcIsPunct(t, i, ",")) {
            parts.emplace_back(start, i);
            start = i + 1;
        }
    }
    // An empty range gives no piece at all, so a call such as f() has no arguments instead of one
    // empty argument. Once a comma was seen, the last piece is added even when it is empty.
    if (start < e || !parts.empty()) parts.emplace_back(start, e);
    return parts;
}

// Text rebuilt from pieces with a blank between them where the server needs or allows one.
class PgcText {
public:
    // No blank goes after "(" or "." nor before ")", "," or ".", so t . a comes back as t.a. A
    // sign does get one: -1 becomes "- 1", which the fallback handling in call() has to undo.
    void add(std::string_view piece) {
        if (piece.empty()) return;
        const char first = piece.front();
        if (!out_.empty() && out_.back() != '(' && out_.back() != '.' && first != ')' && first != ',' && first != '.')
            out_ += ' ';
        out_ += piece;
    }
    const std::string& str() const { return out_; }

private:
    std::string out_;
};

// The PostgreSQL type of an SQLite declared type, by SQLite's affinity rules.
struct PgcType {
    // `text` tells columnDef whether the type takes a COLLATE clause; the server refuses one on
    // numbers and bytea.
    std::string sql;
    bool text = false;
};

// The tests look for a part of the declared name, so their order decides: BIGINT contains INT and
// has to be tested first. A column with no type becomes text, and names that match nothing, such
// as REAL or NUMERIC, end as double precision.
PgcType pgcMapType(std::string_view declared) {
    const std::string up = pgcUpper(declared);
    if (up.empty()) return {"text", true};
    if (up.find("BIGINT") != std::string::npos) return {"bigint"};
    if (up.find("BOOL") != std::string::npos) return {"jetboolean"};  // read back as Booleans
    if (up.find("INT") != std::string::npos) return {"integer"};
    if (up.find("CHAR") != std::string::npos || up.find("CLOB") != std::string::npos ||
        up.find("TEXT") != std::string::npos || up.find("MEMO") != std::string::npos)
        return {"text", true};
    if (up.find("BLOB") != std::string::npos) return {"bytea"};
    if (up.find("DATE") != std::string::npos || up.find("TIME") != std::string::npos)
        return {"jetdatetime", true};  // read back as dates
    return {"double precision"};
}

// The quotes around C are needed: the server folds an unquoted name to lower case and would look
// for a collation called c.
std::string pgcCollation(std::string_view name) {
    const std::string up = pgcUpper(name);
    if (up == "BINARY") return "\"C\"";
    return "jettext";  // NOCASE, JETTEXT: the text comparison of the data layer
}

// Doubles each quote inside, so it's becomes 'it''s'. It takes the bare value; a String token
// already has its quotes and must not go through here.
std::string pgcQuoteLiteral(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// The call that records how a table's or view's definition writes its columns' names (the
// server folds them): see jetdeclarenames of the Jet dialect.
std::string pgcDeclareNames(const std::string& relation, const std::vector<std::string>& aliases,
                            const std::vector<std::string>& written, bool made) {
    // Both forms end as text[], so the function gets the same argument types whether a list is
    // empty or not.
    auto array = [](const std::vector<std::string>& items) {
        if (items.empty()) return std::string("'{}'::text[]");
        std::string out = "ARRAY[";
        for (std::size_t k = 0; k < items.size(); ++k) out += (k ? ", " : "") + pgcQuoteLiteral(items[k]);
        return out + "]::text[]";
    };
    // A table T with columns Id and Name gives jetdeclarenames('t', '{}'::text[], ARRAY['Id',
    // 'Name']::text[], true). The last argument is true from the CREATE paths and false from ALTER
    // TABLE, which passes just the one name it adds or changes.
    return "SELECT jetdeclarenames(" + pgcQuoteLiteral(relation) + ", " + array(aliases) + ", " + array(written) +
           ", " + (made ? "true" : "false") + ")";
}

// Works on index ranges [b, e) of the one token list t_, which stays unchanged after construction.
// Input is therefore never cut up or copied, and a writer can look at the tokens around its range,
// as expr does for the word before a name.
class PgcConverter {
public:
    PgcConverter(PgcTokens tokens, bool keySync, std::string schema)
        : t_(std::move(tokens)), keySync_(keySync), schema_(std::move(schema)) {}

    // Appends the PostgreSQL statements of one SQLite statement [b, e).
    void statement(std::size_t b, std::size_t e, std::vector<std::string>& out);
    // Asked once, after the last statement: a single call that makes the views again then serves
    // all the drops of the script.
    bool droppedSomething() const { return dropped_; }

private:
    std::string expr(std::size_t b, std::size_t e);
    // A SELECT core with GROUP BY at `select`: its list written with the columns the grouping
    // does not hold taken through min(); returns where the FROM is (or `select` when unchanged).
    std::size_t groupedSelect(std::size_t select, std::size_t e, PgcText& out);
    bool hasAggregate(std::size_t b, std::size_t e) const;
    // Marks the column references of [b, e) outside its aggregates that the grouping does not hold.
    void markUngrouped(std::size_t b, std::size_t e, const std::vector<std::string>& grouped);
    std::string tokenText(std::size_t b, std::size_t e) const;
    std::string call(std::size_t name, std::size_t open, std::size_t close);
    std::string name(std::size_t i) const;
    // The table named at i, qualified with the rules' schema inside a trigger's body.
    std::string bodyTable(std::size_t i, std::string written) const;
    void createTable(std::size_t b, std::size_t e, std::vector<std::string>& out);
    std::string columnDef(std::size_t b, std::size_t e, bool& replaceNull, std::string& column);
    void createTrigger(std::size_t b, std::size_t e, std::vector<std::string>& out);
    void createView(std::size_t b, std::size_t e, std::vector<std::string>& out);
    void alterTable(std::size_t b, std::size_t e, std::vector<std::string>& out);
    void drop(std::size_t b, std::size_t e, std::vector<std::string>& out);
    // Reads a (possibly schema-qualified) table name at i; returns the index after it.
    std::size_t tableName(std::size_t i, std::size_t e, std::string& sql) const;
    // The name of the table at i as the server keeps it: folded, without its schema.
    std::string relationKey(std::size_t i, std::size_t e) const;
    // The names [b, e) writes: those after AS, and the others, each once in the order written.
    void writtenNames(std::size_t b, std::size_t e, std::vector<std::string>& aliases,
                      std::vector<std::string>& written) const;

    PgcTokens t_;
    // The last number given to a parameter; statement() sets it back to zero, as each statement is
    // bound by itself.
    int params_ = 0;
    bool dropped_ = false;
    // True for scripts and false for convertStatement, where a second statement after an INSERT
    // would break the rule of one result.
    bool keySync_ = true;
    // The schema a trigger's body names its tables in (none: as written), and whether a body is
    // being written.
    std::string schema_;
    bool inBody_ = false;
    std::map<std::size_t, std::size_t> ungrouped_;  // first token -> end of a column reference read through min()
};

// The server folds an unquoted name to lower case, so a quoted one is folded here as well;
// otherwise "Name" and Name, the same column in SQLite, would be two different ones. The temp
// schema is called pg_temp on the server.
std::string PgcConverter::name(std::size_t i) const {
    const PgcToken& tok = t_[i];
    if (tok.kind == PgcKind::Name) return '"' + pgcLower(tok.text) + '"';
    if (pgcIsWord(t_, i, "TEMP")) return "pg_temp";
    return tok.text;
}

// Tells a table by the word before it: FROM, JOIN, UPDATE or INTO. With schema app, FROM log
// becomes FROM "app".log, while a name followed by "." already has its qualifier and stays as it
// is. Outside a trigger's body, or with no schema given, the text comes back untouched.
std::string PgcConverter::bodyTable(std::size_t i, std::string written) const {
    if (!inBody_ || schema_.empty() || i == 0 || pgcIsPunct(t_, i + 1, ".")) return written;
    const bool into = pgcIsWord(t_, i - 1, "INTO");
    if (!into && !pgcIsWord(t_, i - 1, "FROM") && !pgcIsWord(t_, i - 1, "JOIN") && !pgcIsWord(t_, i - 1, "UPDATE"))
        return written;
    // A function's rows (FROM f(...)) are no table.
    if (!into && pgcIsPunct(t_, i + 1, "(")) return written;
    std::string quoted = "\"";
    for (char c : schema_) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"." + written;
}

// For temp.x it gives pg_temp.x and an index three further on. Callers recognise a temporary table
// by that "pg_temp." prefix, so its spelling must match theirs.
std::size_t PgcConverter::tableName(std::size_t i, std::size_t e, std::string& sql) const {
    if (i >= e) pgcFail("falta el nombre de una tabla");
    sql = name(i);
    if (i + 2 < e && pgcIsPunct(t_, i + 1, ".")) {
        sql += "." + name(i + 2);
        return i + 3;
    }
    return i + 1;
}

std::string PgcConverter::expr(std::size_t b, std::size_t e) {
    PgcText out;
    for (std::size_t i = b; i < e; ++i) {
        const PgcToken& tok = t_[i];
        // The mark is erased before the recursive call, which starts at the same token and would
        // otherwise find it again and never end. The loop then goes on after the reference: for
        // t.city it skips three tokens and writes min(t.city).
        if (auto found = ungrouped_.find(i); found != ungrouped_.end() && found->second <= e) {
            const std::size_t end = found->second;
            ungrouped_.erase(found);
            out.add("min(" + expr(i, end) + ")");
            i = end - 1;
            continue;
        }
        switch (tok.kind) {
            case PgcKind::Name:
                out.add(bodyTable(i, name(i)));
                break;
            case PgcKind::Param:
                // Numbers follow the order in which ranges are converted, and the caller binds its
                // values in the order of the source text. Whoever calls expr on several ranges
                // must therefore go from left to right.
                out.add("$" + std::to_string(++params_));
                break;
            case PgcKind::String:
            case PgcKind::Number:
                out.add(tok.text);
                break;
            case PgcKind::Punct:
                if (tok.text == "(") {
                    // What is inside is converted as a range of its own, so a subquery gets the
                    // same treatment as an outer SELECT, and the loop carries on from the closing
                    // parenthesis.
                    const std::size_t close = pgcClosing(t_, i, e);
                    out.add("(" + expr(i + 1, close) + ")");
                    i = close;
                } else {
                    out.add(tok.text == "==" ? "=" : tok.text);
                }
                break;
            case PgcKind::Word: {
                const std::string up = pgcUpper(tok.text);
                if (up == "SELECT") {
                    // A changed index means that the select list has been written already. The
                    // loop is set one before the FROM, since its own increment then lands on it.
                    const std::size_t from = groupedSelect(i, e, out);
                    if (from != i) {
                        i = from - 1;
                        break;
                    }
                }
                // A word before "(" is read as a function unless it is one of these keywords. KEY
                // (a, b) or a referenced table with its column also come this way, and the last
                // line of call() writes them back with their list. A keyword missing here would
                // have its parenthesis split into arguments.
                if (pgcIsPunct(t_, i + 1, "(") && up != "IN" && up != "AS" && up != "EXISTS" && up != "VALUES" &&
                    up != "OVER" && up != "AND" && up != "OR" && up != "NOT" && up != "ON" && up != "THEN" &&
                    up != "ELSE" && up != "WHEN" && up != "FROM" && up != "SELECT" && up != "WHERE" && up != "JOIN" &&
                    up != "USING" && up != "BY" && up != "CASE" && up != "END") {
                    const std::size_t close = pgcClosing(t_, i + 1, e);
                    out.add(call(i, i + 1, close));
                    i = close;
                } else if (up == "IS" && !pgcIsWord(t_, i + 1, "NULL") &&
                           !(pgcIsWord(t_, i + 1, "NOT") && pgcIsWord(t_, i + 2, "NULL"))) {
                    // SQLite's IS compares with Null as a value.
                    if (pgcIsWord(t_, i + 1, "NOT")) {
                        // The extra step passes over NOT, which the new operator already covers: x
                        // IS NOT 5 becomes x IS DISTINCT FROM 5, true also when x is Null.
                        out.add("IS DISTINCT FROM");
                        ++i;
                    } else {
                        out.add("IS NOT DISTINCT FROM");
                    }
                } else if (up == "ROWID" || up == "_ROWID_") {
                    out.add("ctid");
                } else if (up == "TEMP" && pgcIsPunct(t_, i + 1, ".")) {
                    out.add("pg_temp");
                } else if (i > b && pgcIsWord(t_, i - 1, "COLLATE")) {
                    out.add(pgcCollation(tok.text));
                } else {
                    out.add(bodyTable(i, tok.text));
                }
                break;
            }
        }
    }
    return out.str();
}

// Makes a key for comparing expressions regardless of case and quoting: t."City" and T.city both
// give "T . CITY ". The blank after the last token belongs to the key, so anything compared with
// it needs one too.
std::string PgcConverter::tokenText(std::size_t b, std::size_t e) const {
    std::string text;
    for (std::size_t i = b; i < e; ++i) text += pgcUpper(t_[i].text) + " ";
    return text;
}

// Serves items that mix an aggregate with plain columns. For sum(x) + y grouped by z it marks y
// alone, and the expr call that follows writes sum(x) + min(y). The marks are keyed by token index
// and used up by that call.
void PgcConverter::markUngrouped(std::size_t b, std::size_t e, const std::vector<std::string>& grouped) {
    static constexpr std::string_view kAggregates[] = {"SUM", "COUNT", "MIN", "MAX", "AVG", "TOTAL", "GROUP_CONCAT"};
    static constexpr std::string_view kKeywords[] = {"CASE",    "WHEN",
                                                     "THEN",    "ELSE",
                                                     "END",     "AND",
                                                     "OR",      "NOT",
                                                     "IS",      "NULL",
                                                     "IN",      "LIKE",
                                                     "GLOB",    "BETWEEN",
                                                     "AS",      "DISTINCT",
                                                     "COLLATE", "ESCAPE",
                                                     "EXISTS",  "TRUE",
                                                     "FALSE",   "CURRENT_TIMESTAMP"};
    for (std::size_t i = b; i < e; ++i) {
        // A subquery has its own rows and grouping, so its columns are left alone.
        if (pgcIsPunct(t_, i, "(") && pgcIsWord(t_, i + 1, "SELECT")) {
            i = pgcClosing(t_, i, e);
            continue;
        }
        const bool word = t_[i].kind == PgcKind::Word;
        // An aggregate is skipped up to its ")", because min() around a column inside it would
        // nest aggregates, which the server refuses. For another function only the name is passed
        // and its arguments are looked at: in coalesce(y, 0) the y can still be marked.
        if (word && pgcIsPunct(t_, i + 1, "(")) {
            const std::string up = pgcUpper(t_[i].text);
            for (std::string_view a : kAggregates)
                if (up == a) i = pgcClosing(t_, i + 1, e);
            continue;
        }
        if (!word && t_[i].kind != PgcKind::Name) continue;
        if (word && std::isdigit(static_cast<unsigned char>(t_[i].text.front()))) continue;
        if (i > b && pgcIsWord(t_, i - 1, "COLLATE")) continue;
        bool keyword = false;
        for (std::string_view k : kKeywords) keyword = keyword || (word && pgcUpper(t_[i].text) == k);
        if (keyword) continue;
        std::size_t end = i + 1;
        // A qualified column is one reference of three tokens; marking its parts separately would
        // put min() around the table's name.
        if (pgcIsPunct(t_, end, ".") && end + 1 < e) end += 2;
        const std::string text = tokenText(i, end);
        bool held = false;
        for (const std::string& g : grouped) held = held || g == text;
        if (!held) ungrouped_[i] = end;
        i = end - 1;
    }
}

// Other functions are not skipped but searched inside, so coalesce(sum(x), 0) counts as an
// aggregate.
bool PgcConverter::hasAggregate(std::size_t b, std::size_t e) const {
    static constexpr std::string_view kAggregates[] = {"SUM", "COUNT", "MIN", "MAX", "AVG", "TOTAL", "GROUP_CONCAT"};
    for (std::size_t i = b; i < e; ++i) {
        if (pgcIsPunct(t_, i, "(") && pgcIsWord(t_, i + 1, "SELECT")) {
            i = pgcClosing(t_, i, e);  // a subquery's aggregates are its own
            continue;
        }
        if (t_[i].kind != PgcKind::Word || !pgcIsPunct(t_, i + 1, "(")) continue;
        const std::string up = pgcUpper(t_[i].text);
        for (std::string_view a : kAggregates)
            if (up == a) return true;
    }
    return false;
}

// PostgreSQL refuses a selected column that is neither grouped nor aggregated, where SQLite
// accepts it. SELECT city, zip, count(*) FROM t GROUP BY zip is written as SELECT min(city) AS
// city, zip, count(*) FROM t. The rest from FROM on is left to expr.
std::size_t PgcConverter::groupedSelect(std::size_t select, std::size_t e, PgcText& out) {
    // The core's parts at its own level: FROM, GROUP BY and what ends the grouping list.
    std::size_t from = 0, group = 0, groupEnd = e;
    int depth = 0;
    for (std::size_t i = select + 1; i < e; ++i) {
        if (pgcIsPunct(t_, i, "(")) ++depth;
        if (pgcIsPunct(t_, i, ")")) --depth;
        if (depth != 0 || t_[i].kind != PgcKind::Word) continue;
        const std::string up = pgcUpper(t_[i].text);
        if (up == "UNION" || up == "INTERSECT" || up == "EXCEPT" || up == "SELECT") {
            // The next core of a compound SELECT ends this one; its FROM and GROUP BY must not be
            // taken for this core's. expr comes to that SELECT later and treats it by itself.
            if (group && groupEnd == e) groupEnd = i;
            break;
        }
        if (up == "FROM" && !from) from = i;
        // Points past GROUP BY, at the first grouped expression. The list runs to HAVING, ORDER,
        // LIMIT, WINDOW or the next core, or to the end of the range.
        if (up == "GROUP" && pgcIsWord(t_, i + 1, "BY") && from && !group) group = i + 2;
        if (group && groupEnd == e && (up == "HAVING" || up == "ORDER" || up == "LIMIT" || up == "WINDOW"))
            groupEnd = i;
    }
    // Zero can mean "not found" because both indexes, when set, are greater than `select`. Without
    // a grouping nothing has been written to `out` yet, so expr can go on with the SELECT as a
    // plain word.
    if (!from || !group) return select;
    std::vector<std::string> grouped;
    for (const auto& [b, ge] : pgcSplitCommas(t_, group, groupEnd)) grouped.push_back(tokenText(b, ge));
    std::size_t list = select + 1;
    out.add("SELECT");
    if (pgcIsWord(t_, list, "DISTINCT") || pgcIsWord(t_, list, "ALL")) out.add(pgcUpper(t_[list++].text));
    std::string items;
    for (const auto& [b, ie] : pgcSplitCommas(t_, list, from)) {
        std::size_t valueEnd = ie;
        std::string alias;
        // An alias is recognised by its AS and cut off before the comparison, so that upper(n) AS
        // u can match a grouping by upper(n) as well as one by u.
        if (ie >= b + 2 && pgcIsWord(t_, ie - 2, "AS")) {
            valueEnd = ie - 2;
            alias = t_[ie - 1].kind == PgcKind::Name ? name(ie - 1) : t_[ie - 1].text;
        }
        // Such items are not wrapped as a whole: min() cannot go around another aggregate or a
        // star. Items equal to a grouped expression or naming one by their alias are kept too, a
        // few lines below.
        bool keep = hasAggregate(b, valueEnd) || pgcIsPunct(t_, b, "*") || pgcIsPunct(t_, valueEnd - 1, "*");
        for (std::size_t k = b; k < valueEnd && !keep; ++k) keep = pgcIsWord(t_, k, "OVER");
        const std::string text = tokenText(b, valueEnd);
        for (const std::string& g : grouped) keep = keep || g == text || (!alias.empty() && g == pgcUpper(alias) + " ");
        // The marks must be set before the expr call on the next line, which reads and removes
        // them.
        if (keep && hasAggregate(b, valueEnd)) markUngrouped(b, valueEnd, grouped);
        std::string item = expr(b, valueEnd);
        if (!keep) {
            // SQLite takes such a column from one row of the group; these columns are the same on
            // every row of it.
            if (alias.empty() && (t_[valueEnd - 1].kind == PgcKind::Word || t_[valueEnd - 1].kind == PgcKind::Name))
                alias = name(valueEnd - 1);
            // The server would name the result column "min", so a bare column was given its own
            // name as alias first: t.City becomes min(t.City) AS City and is still found by name.
            item = "min(" + item + ")";
        }
        if (!alias.empty()) item += " AS " + alias;
        items += (items.empty() ? "" : ", ") + item;
    }
    out.add(items);
    return from;
}

std::string PgcConverter::call(std::size_t nameAt, std::size_t open, std::size_t close) {
    const std::string fn = pgcUpper(t_[nameAt].text);
    // CAST has AS where other functions have commas, so it is handled before the arguments are
    // split.
    if (fn == "CAST") {
        std::size_t as = close;
        int depth = 0;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (pgcIsPunct(t_, i, "(")) ++depth;
            if (pgcIsPunct(t_, i, ")")) --depth;
            // The depth keeps the AS of an inner cast from being taken: in CAST(CAST(a AS TEXT) AS
            // INTEGER) the inner one stands at depth 1 and the outer one at depth 0.
            if (depth == 0 && pgcIsWord(t_, i, "AS")) as = i;
        }
        if (as == close) pgcFail("CAST sin AS");
        std::string declared;
        for (std::size_t i = as + 1; i < close; ++i) declared += t_[i].text + " ";
        const std::string inner = expr(open + 1, as);
        const PgcType type = pgcMapType(declared);
        // SQLite reads the leading number of a text and truncates a real; the server would refuse
        // or round.
        if (type.sql == "integer" || type.sql == "bigint" || type.sql == "jetboolean")
            return "sqlite_cast_integer(" + inner + ")";
        if (type.sql == "double precision") return "sqlite_cast_real(" + inner + ")";
        return "CAST(" + inner + " AS " + type.sql + ")";
    }
    std::vector<std::string> args;
    const auto ranges = pgcSplitCommas(t_, open + 1, close);
    // Arguments are converted once, from left to right, and the branches below reuse the text. A
    // parameter that ends up written twice therefore keeps its one number.
    for (const auto& [b, e] : ranges) args.push_back(expr(b, e));
    if (fn == "IFNULL" || fn == "COALESCE") {
        // A whole number written as the fallback takes the type of the other values, as SQLite's
        // untyped values do (IFNULL(textColumn, 0) is '0' beside text, 0 beside numbers).
        std::vector<bool> literal;
        for (const auto& [b, e] : ranges) {
            // A sign is a token of its own, so -1 is looked at from its second token. Numbers with
            // a point or an exponent do not count as whole.
            const std::size_t digits = pgcIsPunct(t_, b, "-") ? b + 1 : b;
            literal.push_back(digits + 1 == e && t_[digits].kind == PgcKind::Number &&
                              t_[digits].text.find_first_of(".eE") == std::string::npos);
        }
        bool allLiteral = true;
        for (bool l : literal) allLiteral = allLiteral && l;
        // A quoted constant has no type of its own and the server gives it that of the other
        // arguments: IFNULL(name, 0) becomes coalesce(name, '0'). When all are literals there is
        // no other type to follow and they stay numbers. The rebuilt "- 1" loses its blank before
        // it is quoted, giving '-1'.
        if (!allLiteral)
            for (std::size_t k = 0; k < args.size(); ++k)
                if (literal[k])
                    args[k] = pgcQuoteLiteral(args[k] == "- " + t_[ranges[k].second - 1].text
                                                  ? "-" + t_[ranges[k].second - 1].text
                                                  : args[k]);
    }
    auto joined = [&args](std::size_t from) {
        std::string s;
        for (std::size_t k = from; k < args.size(); ++k) s += (k > from ? ", " : "") + args[k];
        return s;
    };
    // SQLite's text functions take numbers as well, while the server's length, upper, btrim and
    // strpos want text, so the cast is written whatever the argument is.
    auto asText = [](const std::string& a) { return "CAST(" + a + " AS text)"; };
    if (fn == "IFNULL") return "coalesce(" + joined(0) + ")";
    if (fn == "STRFTIME" || fn == "PRINTF" || fn == "ROUND") return "sqlite_" + pgcLower(fn) + "(" + joined(0) + ")";
    // The one-purpose date functions become strftime with the format they stand for: date(d) is
    // sqlite_strftime('%Y-%m-%d', d). Any modifiers follow as further arguments.
    if (fn == "DATE" && !args.empty()) return "sqlite_strftime('%Y-%m-%d', " + joined(0) + ")";
    if (fn == "DATETIME" && !args.empty()) return "sqlite_strftime('%Y-%m-%d %H:%M:%S', " + joined(0) + ")";
    if ((fn == "SUBSTR" || fn == "SUBSTRING") && args.size() >= 2)
        return "sqlite_substr(" + asText(args[0]) + ", " + joined(1) + ")";
    if (fn == "INSTR" && args.size() == 2) return "strpos(" + asText(args[0]) + ", " + asText(args[1]) + ")";
    if (fn == "LENGTH" && args.size() == 1) return "length(" + asText(args[0]) + ")";
    if ((fn == "UPPER" || fn == "LOWER") && args.size() == 1) return pgcLower(fn) + "(" + asText(args[0]) + ")";
    if ((fn == "TRIM" || fn == "LTRIM" || fn == "RTRIM") && !args.empty()) {
        const std::string server = fn == "TRIM" ? "btrim" : pgcLower(fn);
        return server + "(" + asText(args[0]) + (args.size() > 1 ? ", " + joined(1) : std::string()) + ")";
    }
    if (fn == "GROUP_CONCAT" && !args.empty()) {
        std::string first = args[0];
        std::string distinct;
        // DISTINCT arrives as the start of the first argument. Its nine characters with the blank
        // are cut off so that the cast goes around the value alone: group_concat(DISTINCT x)
        // becomes string_agg(DISTINCT CAST(x AS text), ',').
        if (pgcUpper(first.substr(0, 9)) == "DISTINCT ") {
            distinct = "DISTINCT ";
            first = first.substr(9);
        }
        return "string_agg(" + distinct + asText(first) + ", " + (args.size() > 1 ? args[1] : "','") + ")";
    }
    // The server's sum over no rows is Null, while SQLite's total gives 0.0, hence the coalesce
    // and the type.
    if (fn == "TOTAL" && args.size() == 1) return "CAST(coalesce(sum(" + args[0] + "), 0) AS double precision)";
    if ((fn == "MAX" || fn == "MIN") && args.size() > 1) {
        // SQLite's many-argument max and min are Null when an argument is.
        std::string anyNull;
        // The server's greatest and least skip Nulls, so the test is written out: max(a, b)
        // becomes a CASE giving Null when (a) IS NULL OR (b) IS NULL. With a single argument max
        // and min are aggregates and keep their names.
        for (const std::string& a : args) anyNull += (anyNull.empty() ? "" : " OR ") + ("(" + a + ") IS NULL");
        return "(CASE WHEN " + anyNull + " THEN NULL ELSE " + (fn == "MAX" ? "greatest(" : "least(") + joined(0) +
               ") END)";
    }
    return name(nameAt) + "(" + joined(0) + ")";
}

// Takes the last part of the name in lower case and without quotes, so temp.Orders and "Orders"
// both give orders. That is a value for a string literal, not text to put into a statement as a
// name.
std::string PgcConverter::relationKey(std::size_t i, std::size_t e) const {
    if (i + 2 < e && pgcIsPunct(t_, i + 1, ".")) i += 2;
    return pgcLower(t_[i].text);
}

// Takes each identifier-like token, keywords and function names included, without sorting them.
// The comparison is by exact spelling, so ID and Id are both kept, in the order they appear.
void PgcConverter::writtenNames(std::size_t b, std::size_t e, std::vector<std::string>& aliases,
                                std::vector<std::string>& written) const {
    auto once = [](std::vector<std::string>& list, const std::string& name) {
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    };
    for (std::size_t k = b; k < e; ++k) {
        if (t_[k].kind != PgcKind::Word && t_[k].kind != PgcKind::Name) continue;
        once(k > b && pgcIsWord(t_, k - 1, "AS") ? aliases : written, t_[k].text);
    }
}

// One column of CREATE TABLE or ALTER TABLE ADD: name, type, constraints.
std::string PgcConverter::columnDef(std::size_t b, std::size_t e, bool& replaceNull, std::string& column) {
    // These words end the declared type and also mark where one constraint stops and the next
    // begins; a quoted name is not compared with them.
    static const std::vector<std::string> kConstraint = {"CONSTRAINT", "PRIMARY", "NOT",     "NULL",       "UNIQUE",
                                                         "CHECK",      "DEFAULT", "COLLATE", "REFERENCES", "GENERATED"};
    auto isConstraint = [&](std::size_t i) {
        if (t_[i].kind != PgcKind::Word) return false;
        const std::string up = pgcUpper(t_[i].text);
        for (const std::string& k : kConstraint)
            if (up == k) return true;
        return false;
    };
    column = name(b);
    std::size_t i = b + 1;
    std::string declared;
    while (i < e && !isConstraint(i)) {
        if (pgcIsPunct(t_, i, "(")) {
            i = pgcClosing(t_, i, e) + 1;  // VARCHAR(50): the server's text has no length
            continue;
        }
        // The type is collected with a blank after each word, so INTEGER is held as "INTEGER ".
        // The test for an identity column below relies on that form.
        declared += t_[i].text + " ";
        ++i;
    }
    const PgcType type = pgcMapType(declared);
    // Text declared without a collation keeps the database's: beside a column of the data
    // layer's collation it takes that one, as SQLite's left operand would mostly decide.
    std::string collation;
    bool primaryKey = false;
    std::vector<std::string> constraints;
    while (i < e) {
        const std::string up = t_[i].kind == PgcKind::Word ? pgcUpper(t_[i].text) : t_[i].text;
        if (up == "ON" && pgcIsWord(t_, i + 1, "CONFLICT")) {  // SQLite's conflict clause
            // The action counts only when NOT NULL is the constraint just read, which is why the
            // last entry of the list is looked at. The caller then marks the column with a
            // comment. The clause itself, three tokens long, is not written.
            if (pgcIsWord(t_, i + 2, "REPLACE") && !constraints.empty() && constraints.back() == "NOT NULL")
                replaceNull = true;
            i += 3;
        } else if (up == "AUTOINCREMENT") {
            ++i;
        } else if (up == "PRIMARY") {
            primaryKey = true;
            i += 2;
            if (pgcIsWord(t_, i, "ASC") || pgcIsWord(t_, i, "DESC")) ++i;
            constraints.push_back("PRIMARY KEY");
        } else if (up == "NOT") {
            constraints.push_back("NOT NULL");
            i += 2;
        } else if (up == "COLLATE") {
            collation = pgcCollation(t_[i + 1].text);
            i += 2;
        } else if (up == "DEFAULT") {
            ++i;
            // A default is one token, a sign and a number, or a whole parenthesis: DEFAULT 0 takes
            // one, DEFAULT -1 two. Counting wrongly would leave part of the value to be read as
            // the next constraint.
            std::size_t end = i + 1;
            if (pgcIsPunct(t_, i, "(")) {
                end = pgcClosing(t_, i, e) + 1;
            } else if (pgcIsPunct(t_, i, "-") || pgcIsPunct(t_, i, "+")) {
                end = i + 2;
            }
            std::string value = expr(i, end);
            // The server's own CURRENT_TIMESTAMP is a timestamp with a zone; the default is
            // written as text of the form SQLite stores instead.
            if (pgcIsWord(t_, i, "CURRENT_TIMESTAMP")) value = "to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')";
            constraints.push_back("DEFAULT " + value);
            i = end;
        } else if (up == "CHECK") {
            const std::size_t close = pgcClosing(t_, i + 1, e);
            constraints.push_back("CHECK (" + expr(i + 2, close) + ")");
            i = close + 1;
        } else {
            // NULL, UNIQUE, REFERENCES t (c) [ON DELETE ...], CONSTRAINT name: as written.
            std::size_t end = i + 1;
            // Runs to the next constraint word. REFERENCES t (c) ON DELETE SET NULL is therefore
            // read in two rounds, the second being just NULL, and comes out whole because the
            // pieces are joined again in order with a blank.
            while (end < e && !isConstraint(end) && !(pgcIsWord(t_, end, "ON") && pgcIsWord(t_, end + 1, "CONFLICT")))
                ++end;
            constraints.push_back(expr(i, end));
            i = end;
        }
    }
    std::string sql = column + " " + type.sql;
    // In SQLite exactly INTEGER PRIMARY KEY numbers its rows by itself, so INT PRIMARY KEY gets no
    // identity here. BY DEFAULT still lets an INSERT give its own key; the sequence is moved after
    // such an INSERT by sqlite_sync_key.
    if (primaryKey && type.sql == "integer" && pgcUpper(declared) == "INTEGER ")
        sql += " GENERATED BY DEFAULT AS IDENTITY";
    if (!collation.empty() && type.text) sql += " COLLATE " + collation;
    for (const std::string& c : constraints) sql += " " + c;
    return sql;
}

void PgcConverter::createTable(std::size_t b, std::size_t e, std::vector<std::string>& out) {
    // CREATE [TEMP] TABLE [IF NOT EXISTS] name ( ... ) | AS SELECT ...
    std::size_t i = b + 1;
    bool temp = false;
    if (pgcIsWord(t_, i, "TEMP") || pgcIsWord(t_, i, "TEMPORARY")) {
        temp = true;
        ++i;
    }
    ++i;  // TABLE
    std::string head = temp ? "CREATE TEMP TABLE " : "CREATE TABLE ";
    if (pgcIsWord(t_, i, "IF")) {
        head += "IF NOT EXISTS ";
        i += 3;
    }
    std::string table;
    const std::size_t nameAt = i;
    i = tableName(i, e, table);
    // Names are recorded for lasting tables only; a table is temporary by the keyword or by a
    // temp. prefix, which tableName has turned into pg_temp.
    const bool keepsNames = !temp && table.rfind("pg_temp.", 0) != 0;
    if (pgcIsWord(t_, i, "AS")) {
        out.push_back(head + table + " AS " + expr(i + 1, e));
        std::vector<std::string> aliases, written;
        writtenNames(i + 1, e, aliases, written);
        if (keepsNames) out.push_back(pgcDeclareNames(relationKey(nameAt, e), aliases, written, true));
        return;
    }
    if (!pgcIsPunct(t_, i, "(")) pgcFail("CREATE TABLE sin columnas");
    const std::size_t close = pgcClosing(t_, i, e);
    std::vector<std::string> parts, replaced, columns;
    for (const auto& [pb, pe] : pgcSplitCommas(t_, i + 1, close)) {
        // A part that starts with one of these words, unquoted, is a constraint of the table;
        // anything else is a column. A column called "check" in quotes stays a column.
        const std::string first = t_[pb].kind == PgcKind::Word ? pgcUpper(t_[pb].text) : "";
        if (first == "CONSTRAINT" || first == "PRIMARY" || first == "UNIQUE" || first == "CHECK" ||
            first == "FOREIGN") {
            // The ON CONFLICT clause of a table constraint is cut off with whatever follows it in
            // that part, since the server has no such clause there.
            std::size_t end = pe;
            for (std::size_t k = pb; k < pe; ++k)
                if (pgcIsWord(t_, k, "ON") && pgcIsWord(t_, k + 1, "CONFLICT")) end = k;
            parts.push_back(expr(pb, end));
            continue;
        }
        bool replace = false;
        std::string column;
        parts.push_back(columnDef(pb, pe, replace, column));
        if (replace) replaced.push_back(column);
        columns.push_back(t_[pb].text);
    }
    std::string sql = head + table + " (";
    for (std::size_t k = 0; k < parts.size(); ++k) sql += (k ? ", " : "") + parts[k];
    sql += ")";
    // The table has to come first in the output: the statements after it name the table or its
    // columns.
    out.push_back(sql);
    if (keepsNames) out.push_back(pgcDeclareNames(relationKey(nameAt, e), {}, columns, true));
    // The comment 'sqlite:replace' marks on the server which columns had NOT NULL ON CONFLICT
    // REPLACE. All marks are set before the one sqlite_keep_not_null call for the table.
    for (const std::string& column : replaced)
        out.push_back("COMMENT ON COLUMN " + table + "." + column + " IS 'sqlite:replace'");
    if (!replaced.empty()) out.push_back("SELECT sqlite_keep_not_null(" + pgcQuoteLiteral(table) + ")");
}

// The table's name stands two tokens in, after ALTER TABLE. An added column goes through columnDef
// like those of CREATE TABLE, while the other forms are written by expr and followed, for a
// RENAME, by an update of the recorded names.
void PgcConverter::alterTable(std::size_t b, std::size_t e, std::vector<std::string>& out) {
    std::string table;
    std::size_t i = tableName(b + 2, e, table);
    const std::string relation = relationKey(b + 2, e);
    if (pgcIsWord(t_, i, "ADD")) {
        ++i;
        if (pgcIsWord(t_, i, "COLUMN")) ++i;
        bool replace = false;
        std::string column;
        out.push_back("ALTER TABLE " + table + " ADD COLUMN " + columnDef(i, e, replace, column));
        out.push_back(pgcDeclareNames(relation, {}, {t_[i].text}, false));
        if (replace) {
            out.push_back("COMMENT ON COLUMN " + table + "." + column + " IS 'sqlite:replace'");
            out.push_back("SELECT sqlite_keep_not_null(" + pgcQuoteLiteral(table) + ")");
        }
        // Comes last, when the column exists, so that views made with "*" can take it in.
        out.push_back("SELECT sqlite_refresh_views(" + pgcQuoteLiteral(table) + ")");
        return;
    }
    out.push_back("ALTER TABLE " + table + " " + expr(i, e));
    if (!pgcIsWord(t_, i, "RENAME")) return;
    if (pgcIsWord(t_, i + 1, "TO") && i + 2 < e) {
        out.push_back("SELECT jetrenamenames(" + pgcQuoteLiteral(relation) + ", " +
                      pgcQuoteLiteral(relationKey(i + 2, e)) + ")");
        return;
    }
    // COLUMN is optional in a rename: in RENAME COLUMN a TO b the word TO is three tokens after
    // RENAME, in RENAME a TO b two. In both cases the new name follows it.
    const std::size_t to = pgcIsWord(t_, i + 1, "COLUMN") ? i + 3 : i + 2;
    if (pgcIsWord(t_, to, "TO") && to + 1 < e) out.push_back(pgcDeclareNames(relation, {}, {t_[to + 1].text}, false));
}

void PgcConverter::drop(std::size_t b, std::size_t e, std::vector<std::string>& out) {
    const std::string kind = pgcLower(t_[b + 1].text);
    // Tables and views can have views that read them, so they go through sqlite_drop; other kinds
    // are written as they stand.
    if (kind != "table" && kind != "view") {
        out.push_back(expr(b, e));
        return;
    }
    std::size_t i = b + 2;
    bool ifExists = false;
    if (pgcIsWord(t_, i, "IF")) {
        ifExists = true;
        i += 2;
    }
    std::string object;
    tableName(i, e, object);
    // The views that read it are kept and made again at the end of the script.
    out.push_back("SELECT sqlite_drop(" + pgcQuoteLiteral(kind) + ", " + pgcQuoteLiteral(object) + ", " +
                  (ifExists ? "true" : "false") + ")");
    // Makes pgcConvert add the sqlite_restore_views call after the whole script, when tables
    // dropped and created again are back in place.
    dropped_ = true;
}

void PgcConverter::createView(std::size_t b, std::size_t e, std::vector<std::string>& out) {
    std::size_t i = b + 1;
    if (pgcIsWord(t_, i, "TEMP") || pgcIsWord(t_, i, "TEMPORARY")) ++i;
    ++i;  // VIEW
    bool ifNotExists = false;
    if (pgcIsWord(t_, i, "IF")) {
        ifNotExists = true;
        i += 3;
    }
    std::string view;
    const std::size_t nameAt = i;
    i = tableName(i, e, view);
    // expr starts right after the view's name, so a column list, the AS and the SELECT are all
    // carried over in one piece.
    std::string sql = "CREATE VIEW " + view + " " + expr(i, e);
    std::vector<std::string> aliases, written;
    writtenNames(i, e, aliases, written);
    const std::string declare = pgcDeclareNames(relationKey(nameAt, e), aliases, written, true);
    // SQLite reads a view's "*" when the view runs, the server when it is made: such a view keeps
    // its text, to be made again when its table gets a column (sqlite_refresh_views).
    bool star = false;
    // Only a star after SELECT or after "." means all columns; the one in count(*) or in a * b has
    // another token before it and does not count.
    for (std::size_t k = i; k < e; ++k)
        star = star || (pgcIsPunct(t_, k, "*") && (pgcIsWord(t_, k - 1, "SELECT") || pgcIsPunct(t_, k - 1, ".")));
    std::string comment;
    if (star && pgcIsWord(t_, i, "AS"))
        comment = "COMMENT ON VIEW " + view + " IS " + pgcQuoteLiteral("sqlite:" + expr(i + 1, e));
    // The server has no CREATE VIEW IF NOT EXISTS, so that form becomes a DO block which looks the
    // view up first. Inside it the texts are run by EXECUTE between dollar quotes, which spares
    // doubling their quotes, and the SELECT in front of the names call is replaced by PERFORM, as
    // PL/pgSQL requires when a result is thrown away.
    if (!ifNotExists) {
        out.push_back(sql);
        if (!comment.empty()) out.push_back(comment);
        out.push_back(declare);
        return;
    }
    // The names are those of the text that made the view, when this one did not.
    out.push_back("DO $sqlite_view$ BEGIN IF to_regclass(" + pgcQuoteLiteral(view) +
                  ") IS NULL THEN EXECUTE $sqlite_def$" + sql + "$sqlite_def$; " +
                  (comment.empty() ? std::string() : "EXECUTE $sqlite_def$" + comment + "$sqlite_def$; ") + "PERFORM " +
                  declare.substr(std::string_view("SELECT ").size()) + "; END IF; END $sqlite_view$");
}

// A server trigger has no body of its own, so one SQLite trigger becomes a function holding the
// body and a trigger that calls it. The header is read token by token in its fixed order; each
// optional part moves i past itself only when it is present.
void PgcConverter::createTrigger(std::size_t b, std::size_t e, std::vector<std::string>& out) {
    std::size_t i = b + 1;
    if (pgcIsWord(t_, i, "TEMP") || pgcIsWord(t_, i, "TEMPORARY")) ++i;
    ++i;  // TRIGGER
    if (pgcIsWord(t_, i, "IF")) i += 3;
    std::string trigger;
    i = tableName(i, e, trigger);
    std::string timing = "AFTER";
    if (pgcIsWord(t_, i, "BEFORE") || pgcIsWord(t_, i, "AFTER")) {
        timing = pgcUpper(t_[i].text);
        ++i;
    } else if (pgcIsWord(t_, i, "INSTEAD")) {
        timing = "INSTEAD OF";
        i += 2;
    }
    const std::string event = pgcUpper(t_[i].text);
    ++i;
    std::string columns;
    if (pgcIsWord(t_, i, "OF")) {
        ++i;
        while (i < e && !pgcIsWord(t_, i, "ON")) {
            if (!pgcIsPunct(t_, i, ",")) columns += (columns.empty() ? "" : ", ") + name(i);
            ++i;
        }
    }
    std::string table;
    // i stands on the word ON here, whether or not a column list came before it, so the table is
    // the next token.
    i = tableName(i + 1, e, table);
    if (pgcIsWord(t_, i, "FOR")) i += 3;  // FOR EACH ROW
    std::string when;
    std::size_t begin = i;
    if (pgcIsWord(t_, i, "WHEN")) {
        // The condition has no closing mark of its own and runs up to BEGIN. It is converted
        // before inBody_ is set, as it belongs to the trigger and not to the body.
        begin = i + 1;
        while (begin < e && !pgcIsWord(t_, begin, "BEGIN")) ++begin;
        when = expr(i + 1, begin);
    }
    if (!pgcIsWord(t_, begin, "BEGIN") || !pgcIsWord(t_, e - 1, "END")) pgcFail("disparador sin BEGIN ... END");
    // The body's statements, each as the server writes it (none of them is a CREATE or DROP).
    std::string body;
    // SELECT RAISE(ABORT, 'message') refuses the change with the message, as an exception here;
    // with a WHERE clause, only when the condition holds.
    auto bodyStatement = [&](std::size_t from, std::size_t to) {
        // SELECT RAISE ( ABORT , 'message' ) is exactly seven tokens, with the message at the
        // sixth place. The message must therefore be a single token; any other form is written as
        // an ordinary statement.
        if (to - from >= 7 && pgcIsWord(t_, from, "SELECT") && pgcIsWord(t_, from + 1, "RAISE") &&
            pgcIsPunct(t_, from + 2, "(") && pgcIsPunct(t_, from + 4, ",") && pgcIsPunct(t_, from + 6, ")")) {
            // The message is passed as a value for the '%' format, so a percent sign inside it is
            // not read as a placeholder.
            const std::string raise = "RAISE EXCEPTION '%', " + expr(from + 5, from + 6) + "; ";
            if (to - from == 7) return raise;
            if (to - from > 8 && pgcIsWord(t_, from + 7, "WHERE"))
                return "IF coalesce((" + expr(from + 8, to) + "), false) THEN " + raise + "END IF; ";
        }
        return expr(from, to) + "; ";
    };
    std::size_t start = begin + 1;
    // Turns on the schema names that bodyTable writes. It must be off again before the next
    // statement is converted.
    inBody_ = true;
    for (std::size_t k = begin + 1; k < e - 1; ++k) {
        if (!pgcIsPunct(t_, k, ";")) continue;
        if (k > start) body += bodyStatement(start, k);
        start = k + 1;
    }
    // Picks up a last statement that has no ";" before END.
    if (e - 1 > start) body += bodyStatement(start, e - 1);
    inBody_ = false;
    // The server ignores what an AFTER row trigger returns. In a BEFORE trigger a Null would
    // cancel the change to the row, so the row itself is returned: OLD for a DELETE, where NEW is
    // Null, and NEW for the others.
    const std::string returned = timing == "AFTER" ? "NULL" : event == "DELETE" ? "OLD" : "NEW";
    const std::string function = "sqlite_trigger_" + pgcLower(trigger);
    std::string guard;
    // The server takes no WHEN nor column list on an INSTEAD OF trigger: the function tests it.
    if (timing == "INSTEAD OF" && !when.empty())
        guard = "IF NOT coalesce((" + when + "), false) THEN RETURN NULL; END IF; ";
    // The function must exist before the trigger that names it. OR REPLACE on both lets a script
    // run again over a database that already has them.
    out.push_back("CREATE OR REPLACE FUNCTION " + function +
                  "() RETURNS trigger LANGUAGE plpgsql AS $sqlite_trigger$ BEGIN " + guard + body + "RETURN " +
                  returned + "; END $sqlite_trigger$");
    out.push_back(pinnedSearchPath(function));
    std::string sql = "CREATE OR REPLACE TRIGGER " + trigger + " " + timing + " " + event;
    if (!columns.empty() && timing != "INSTEAD OF") sql += " OF " + columns;
    sql += " ON " + table + " FOR EACH ROW";
    if (!when.empty() && timing != "INSTEAD OF") sql += " WHEN (" + when + ")";
    sql += " EXECUTE FUNCTION " + function + "()";
    out.push_back(sql);
}

// Picks the writer from the first word and the second one that matters. A statement may add
// nothing to `out`, or several entries that have to run in that order.
void PgcConverter::statement(std::size_t b, std::size_t e, std::vector<std::string>& out) {
    if (b >= e) return;
    params_ = 0;
    const std::string first = pgcUpper(t_[b].text);
    std::size_t k = b + 1;
    // Skips the word between CREATE and the kind of object: CREATE TEMP TABLE is seen as TABLE,
    // and CREATE UNIQUE INDEX as INDEX, which falls through to expr.
    if (pgcIsWord(t_, k, "TEMP") || pgcIsWord(t_, k, "TEMPORARY") || pgcIsWord(t_, k, "UNIQUE")) ++k;
    const std::string second = k < e ? pgcUpper(t_[k].text) : "";
    if (first == "PRAGMA") return;
    if (first == "CREATE" && second == "TABLE") {
        createTable(b, e, out);
    } else if (first == "CREATE" && second == "VIEW") {
        createView(b, e, out);
    } else if (first == "CREATE" && second == "TRIGGER") {
        createTrigger(b, e, out);
    } else if (first == "ALTER" && second == "TABLE") {
        alterTable(b, e, out);
    } else if (first == "DROP") {
        drop(b, e, out);
    } else {
        out.push_back(expr(b, e));
        // A key the INSERT gave itself moves the table's sequence past it.
        if (keySync_ && first == "INSERT" && pgcIsWord(t_, b + 1, "INTO")) {
            std::string table;
            // The name is read once more only to tell the function which table to look at;
            // temporary tables are left out.
            tableName(b + 2, e, table);
            if (table.rfind("pg_temp.", 0) != 0)
                out.push_back("SELECT sqlite_sync_key(" + pgcQuoteLiteral(table) + ")");
        }
    }
}

// Splits the tokens into statements at ";", a trigger's body (BEGIN ... END) kept whole.
std::vector<std::pair<std::size_t, std::size_t>> pgcStatements(const PgcTokens& t) {
    std::vector<std::pair<std::size_t, std::size_t>> list;
    std::size_t start = 0;
    bool trigger = false, body = false;
    // Counts the CASE expressions open inside a body, since they end with END too. In BEGIN SELECT
    // CASE WHEN a THEN 1 END; END; the first END lowers the count from 1 to 0, and only the second
    // closes the body.
    int cases = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The state is set anew at each statement's first token, so nothing of one trigger reaches
        // the next statement.
        if (i == start) {
            std::size_t k = i + 1;
            if (pgcIsWord(t, k, "TEMP") || pgcIsWord(t, k, "TEMPORARY")) ++k;
            trigger = pgcIsWord(t, i, "CREATE") && pgcIsWord(t, k, "TRIGGER");
            body = false;
            cases = 0;
        }
        if (trigger && t[i].kind == PgcKind::Word) {
            const std::string up = pgcUpper(t[i].text);
            if (up == "BEGIN" && !body)
                body = true;
            else if (body && up == "CASE")
                ++cases;
            else if (body && up == "END") {
                if (cases > 0)
                    --cases;
                else
                    body = false;
            }
        }
        if (pgcIsPunct(t, i, ";") && !(trigger && body)) {
            // Two semicolons in a row leave an empty range, which is not listed.
            if (i > start) list.emplace_back(start, i);
            start = i + 1;
        }
    }
    // The last statement may lack its ";".
    if (start < t.size()) list.emplace_back(start, t.size());
    return list;
}

}  // namespace

namespace {

std::vector<std::string> pgcConvert(std::string_view sqlite, bool keySync, const std::string& schema = {}) {
    PgcTokens tokens = pgcTokenize(sqlite);
    // Has to be computed before the tokens are moved into the converter. The ranges are indexes
    // and not pointers, so they still fit after the move.
    const auto statements = pgcStatements(tokens);
    PgcConverter converter(std::move(tokens), keySync, schema);
    std::vector<std::string> out;
    for (const auto& [b, e] : statements) converter.statement(b, e, out);
    // Added at the end and not after each drop, because a later statement may be the one that
    // makes the table again.
    if (converter.droppedSomething()) out.emplace_back("SELECT sqlite_restore_views()");
    return out;
}

}  // namespace

// With no schema given, the tables in trigger bodies stay as written.
std::vector<std::string> PgSchemaConverter::convertScript(std::string_view sqlite) { return pgcConvert(sqlite, true); }

std::vector<std::string> PgSchemaConverter::convertScript(std::string_view sqlite, const std::string& ruleSchema) {
    return pgcConvert(sqlite, true, ruleSchema);
}

std::string PgSchemaConverter::convertStatement(std::string_view sqlite) {
    std::vector<std::string> out = pgcConvert(sqlite, false);
    if (out.size() != 1) pgcFail("se esperaba una sola instrucción: " + std::string(sqlite));
    return out.front();
}

}  // namespace platform::db
