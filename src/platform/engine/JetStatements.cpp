// The Jet dialect's statements: UPDATE with joins, parameter views, the order of Nulls and the
// names of subqueries on a server, the column types of CREATE and ALTER TABLE, and what a
// statement names (its written names, the relation
// a CREATE or ALTER declares, a bare table name).
#include "platform/engine/JetStatements.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/engine/JetExpressions.h"
#include "runtime/Error.h"

namespace engine::jet {

namespace {

// Rewrites tokenized Jet statements into forms that SQLite or PostgreSQL accepts, and reads from a
// statement the names it writes or declares. Each rewrite takes a token list and returns a new one
// without changing its input, so one pass can feed the next. A joined UPDATE is first taken apart
// into tables, conditions and assignments, then rebuilt as UPDATE … FROM or, with outer joins, as
// correlated subqueries. The two column type passes recognize a type by its position and share one
// list of text types. The name readers start from SQL text instead and treat text that cannot be
// tokenized as having no tokens.
struct TableRef {
    Toks name;          // the table token(s)
    std::string alias;  // alias or table name, as written
    // Tells a written alias from the table name that parseJoinTree copies into alias; the inner
    // join form repeats only a written one after AS.
    bool aliased = false;
};

// These words end a table reference and an ON condition in parseJoinTree, and keep
// nameFromSubqueries from taking the join that follows a subquery for its name.
bool isJoinWord(const Tok& t) {
    return isWord(t, "INNER") || isWord(t, "LEFT") || isWord(t, "RIGHT") || isWord(t, "OUTER") || isWord(t, "FULL") ||
           isWord(t, "CROSS") || isWord(t, "JOIN");
}

// Splits a join tree into its tables and ON conditions; `onlyInner` tells whether every join
// is an inner join.
void parseJoinTree(const Toks& v, std::size_t b, std::size_t e, std::vector<TableRef>& tables,
                   std::vector<Toks>& conditions, bool& onlyInner) {
    // Walks v[b, e) with expectTable as its state: true at the start and after each JOIN, false
    // once a table is read. For a INNER JOIN b ON a.id = b.id it gives two tables, one condition
    // and onlyInner true. A token that fits nowhere raises, so a form that is not understood is
    // refused instead of half rewritten.
    onlyInner = true;
    bool expectTable = true;
    std::size_t i = b;
    while (i < e) {
        const Tok& t = v[i];
        // Parentheses that group joins are dropped because the inner form lists its tables flat;
        // the outer form copies the original tokens and keeps them.
        if (t.k == K::LParen || t.k == K::RParen) {
            ++i;
            continue;
        }
        if (expectTable) {
            if (t.k != K::Word && t.k != K::Bracket) fail("cannot read the tables of UPDATE … JOIN");
            TableRef ref;
            ref.name.push_back(t);
            ref.alias = t.t;
            ++i;
            if (i < e && isWord(v[i], "AS")) ++i;
            // The alias may stand with or without AS. A bare word counts only if it is neither a
            // join word nor ON, so in a INNER JOIN b the word INNER does not become the alias of
            // a.
            if (i < e && (v[i].k == K::Bracket || (v[i].k == K::Word && !isJoinWord(v[i]) && !isWord(v[i], "ON")))) {
                ref.alias = v[i].t;
                ref.aliased = true;
                ++i;
            }
            tables.push_back(std::move(ref));
            expectTable = false;
            continue;
        }
        if (isJoinWord(t)) {
            // LEFT, RIGHT, FULL, OUTER and CROSS clear the flag, which makes the caller choose the
            // subquery form.
            if (!isWord(t, "INNER") && !isWord(t, "JOIN")) onlyInner = false;
            if (isWord(t, "JOIN")) expectTable = true;
            ++i;
            continue;
        }
        if (isWord(t, "ON")) {
            ++i;
            std::size_t start = i;
            int depth = 0;
            while (i < e) {
                if (v[i].k == K::LParen)
                    ++depth;
                else if (v[i].k == K::RParen) {
                    // A ")" not opened within the condition closes a group around the join, as in
                    // (a INNER JOIN b ON a.x = b.x) INNER JOIN c, so the condition ends before it.
                    if (depth == 0) break;
                    --depth;
                } else if (depth == 0 && isJoinWord(v[i]))
                    break;
                ++i;
            }
            conditions.push_back(slice(v, start, i));
            continue;
        }
        fail("cannot read the tables of UPDATE … JOIN");
    }
}

bool sameName(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

}  // namespace

// UPDATE a INNER JOIN b ON … SET … WHERE … -> UPDATE a SET … FROM b WHERE (ON) AND (WHERE).
Toks rewriteUpdateJoin(const Toks& v, bool pg) {
    // Anything but an UPDATE with a JOIN before its SET comes back unchanged, so callers need not
    // test for the form first.
    if (v.empty() || !isWord(v[0], "UPDATE")) return v;
    std::size_t set = 0, where = v.size();
    bool hasJoin = false;
    // Moving by whole items keeps a SET or WHERE inside a parenthesized subquery from being taken
    // for the statement's own. Zero can stand for "no SET yet" because token 0 is UPDATE.
    for (std::size_t i = 1; i < v.size(); i = itemEnd(v, i)) {
        if (!set && isWord(v[i], "SET"))
            set = i;
        else if (set && isWord(v[i], "WHERE")) {
            where = i;
            break;
        }
    }
    if (!set) return v;
    // Looks at single tokens, not items, since the join itself may be wrapped in parentheses.
    for (std::size_t i = 1; i < set; ++i)
        if (isWord(v[i], "JOIN")) hasJoin = true;
    if (!hasJoin) return v;

    std::vector<TableRef> tables;
    std::vector<Toks> conditions;
    bool onlyInner = true;
    parseJoinTree(v, 1, set, tables, conditions, onlyInner);

    // Assignments: qualifier.column = expression.
    struct Assignment {
        std::string qualifier;
        Tok column;
        Toks value;
    };
    std::vector<Assignment> sets;
    // Each pass reads one assignment up to the next comma outside parentheses, so a.x = IIf(b.y,
    // 1, 2), a.z = 0 gives two assignments, not four. The first "=" parts column from value; later
    // ones belong to the value.
    for (std::size_t i = set + 1; i < where;) {
        std::size_t end = i;
        while (end < where && v[end].k != K::Comma) end = itemEnd(v, end);
        std::size_t eq = i;
        while (eq < end && !isOp(v[eq], "=")) ++eq;
        if (eq == end || eq == i) fail("cannot read the SET list of UPDATE … JOIN");
        Assignment a;
        a.column = v[eq - 1];
        // Three tokens before the "=" are qualifier, dot and column, and one is a bare column.
        // Other lengths, such as schema.table.column, raise.
        if (eq - i == 3 && v[i + 1].k == K::Dot)
            a.qualifier = v[i].t;
        else if (eq - i != 1)
            fail("cannot read the SET list of UPDATE … JOIN");
        a.value = slice(v, eq + 1, end);
        sets.push_back(std::move(a));
        i = end < where ? end + 1 : end;
    }
    // The first assignment decides which table is updated: its qualifier, or the first table of
    // the join when it has none. Later qualified columns must agree, because the rebuilt UPDATE
    // has a single target.
    std::string target = sets.front().qualifier.empty() ? tables.front().alias : sets.front().qualifier;
    for (const Assignment& a : sets)
        if (!a.qualifier.empty() && !sameName(a.qualifier, target))
            fail("UPDATE … JOIN that sets columns of more than one table is not supported");
    // Matched by alias, which holds the table name when none was written. The pointer refers into
    // tables, so that vector must not grow from here on.
    const TableRef* targetRef = nullptr;
    for (const TableRef& t : tables)
        if (sameName(t.alias, target)) {
            targetRef = &t;
            break;
        }
    if (!targetRef) fail("UPDATE … JOIN: the table of the SET list is not in the join");

    Toks whereCond = slice(v, where < v.size() ? where + 1 : where, v.size());
    Toks out;
    out.push_back(word("UPDATE"));
    out.insert(out.end(), targetRef->name.begin(), targetRef->name.end());
    if (onlyInner) {
        // UPDATE t AS x SET col = … FROM others WHERE (on…) AND (where)
        if (targetRef->aliased) {
            out.push_back(word("AS"));
            out.push_back({K::Bracket, targetRef->alias});
        }
        out.push_back(word("SET"));
        for (std::size_t n = 0; n < sets.size(); ++n) {
            if (n) out.push_back(comma());
            // Written without its qualifier, since neither SQLite nor PostgreSQL takes a table
            // name before the target column of SET.
            out.push_back(sets[n].column);
            out.push_back({K::Op, "="});
            out.insert(out.end(), sets[n].value.begin(), sets[n].value.end());
        }
        out.push_back(word("FROM"));
        bool first = true;
        for (const TableRef& t : tables) {
            // The target is left out by address, not by name, so that in a self join the other use
            // of the same table stays in FROM.
            if (&t == targetRef) continue;
            if (!first) out.push_back(comma());
            first = false;
            out.insert(out.end(), t.name.begin(), t.name.end());
            if (t.aliased) {
                out.push_back(word("AS"));
                out.push_back({K::Bracket, t.alias});
            }
        }
        bool firstCond = true;
        // The first condition opens the WHERE and later ones follow with AND. The parentheses hold
        // an OR together: ON a.id = b.id with WHERE x = 1 OR y = 2 becomes WHERE (a.id = b.id) AND
        // (x = 1 OR y = 2).
        auto addCond = [&](const Toks& c) {
            if (c.empty()) return;
            out.push_back(word(firstCond ? "WHERE" : "AND"));
            firstCond = false;
            out.push_back(lp());
            out.insert(out.end(), c.begin(), c.end());
            out.push_back(rp());
        };
        for (const Toks& c : conditions) addCond(c);
        addCond(whereCond);
        return out;
    }
    // Outer joins: each column from a correlated subquery over the original join tree.
    Toks tree = slice(v, 1, set);
    // The PostgreSQL name is chosen here because render replaces only a ROWID that does not follow
    // a dot, and this one is always qualified.
    const char* rowid = pg ? "ctid" : "rowid";  // the row's own address
    Toks targetRowid{{K::Bracket, targetRef->alias}, {K::Dot, "."}, word(rowid)};
    // The updated table gets an alias of its own, so that its current row can be told from the
    // same table inside the copied join tree.
    out.push_back(word("AS"));
    out.push_back(word("u__"));
    out.push_back(word("SET"));
    // Every assignment repeats the join tree and the WHERE. Parameters survive the copying because
    // each token carries its number, so the copies read the same argument.
    for (std::size_t n = 0; n < sets.size(); ++n) {
        if (n) out.push_back(comma());
        out.push_back(sets[n].column);
        out.push_back({K::Op, "="});
        out.push_back(lp());
        out.push_back(word("SELECT"));
        out.insert(out.end(), sets[n].value.begin(), sets[n].value.end());
        out.push_back(word("FROM"));
        out.insert(out.end(), tree.begin(), tree.end());
        out.push_back(word("WHERE"));
        out.insert(out.end(), targetRowid.begin(), targetRowid.end());
        out.push_back({K::Op, "="});
        out.push_back(word("u__"));
        out.push_back({K::Dot, "."});
        out.push_back(word(rowid));
        if (!whereCond.empty()) {
            out.push_back(word("AND"));
            out.push_back(lp());
            out.insert(out.end(), whereCond.begin(), whereCond.end());
            out.push_back(rp());
        }
        // A target row may meet several joined rows, while a subquery used as a value must give
        // one; PostgreSQL raises an error for more. Which of the rows supplies the value is not
        // fixed.
        out.push_back(word("LIMIT"));
        out.push_back({K::Number, "1"});
        out.push_back(rp());
    }
    // Restricts the update to rows that the join and the WHERE really yield. Without it, the
    // subqueries would find nothing for the other rows and set their columns to Null.
    out.push_back(word("WHERE"));
    out.push_back(word("u__"));
    out.push_back({K::Dot, "."});
    out.push_back(word(rowid));
    out.push_back(word("IN"));
    out.push_back(lp());
    out.push_back(word("SELECT"));
    out.insert(out.end(), targetRowid.begin(), targetRowid.end());
    out.push_back(word("FROM"));
    out.insert(out.end(), tree.begin(), tree.end());
    if (!whereCond.empty()) {
        out.push_back(word("WHERE"));
        out.push_back(lp());
        out.insert(out.end(), whereCond.begin(), whereCond.end());
        out.push_back(rp());
    }
    out.push_back(rp());
    return out;
}

// [view] [#Parameter] -> (view SQL) AS [view]; the view's "?" becomes the view placeholder.
Toks substituteParameterViews(const Toks& v, const ParameterViewLookup& views, bool& used) {
    // Copies the statement and replaces each pair of tokens as it meets it. The inserted view text
    // is not scanned again, and used is only ever set to true, so the caller must start it as
    // false.
    Toks out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].k == K::Bracket && i + 1 < v.size() && v[i + 1].k == K::Bracket &&
            sameName(v[i + 1].t, "#Parameter")) {
            // An empty lookup function counts as finding nothing, so it ends in the same error as
            // an unknown view.
            std::optional<std::string> text = views ? views(v[i].t) : std::nullopt;
            if (!text) fail("unknown parameter view [" + v[i].t + "]");
            int count = 0;
            // The view is counted from zero on its own, so its "?" arrives as number 1.
            Toks body = tokenize(*text, count);
            if (count != 1) fail("parameter view [" + v[i].t + "] must have exactly one \"?\"");
            while (!body.empty() && body.back().k == K::Semi) body.pop_back();
            // The number 1 would collide with the statement's own first parameter; -1 marks the
            // token as belonging to the view.
            for (Tok& t : body)
                if (t.k == K::Param) t.param = -1;
            out.push_back(lp());
            out.insert(out.end(), body.begin(), body.end());
            out.push_back(rp());
            out.push_back(word("AS"));
            out.push_back(v[i]);
            used = true;
            // Passes over the [#Parameter] token as well, which must not reach the output.
            ++i;
            continue;
        }
        out.push_back(v[i]);
    }
    return out;
}

// Jet and SQLite order Null before every value (after them descending); PostgreSQL the other way
// round: each term of an ORDER BY says where its Nulls go.
Toks orderNullsAsJet(const Toks& v) {
    // One entry per open parenthesis plus one for the statement, so an ORDER BY in a subquery ends
    // with its own group and leaves the outer one as it was.
    struct Level {
        bool orderBy = false;
        int cases = 0;  // CASE … END open in the term
    };
    std::vector<Level> levels(1);
    Toks out;
    out.reserve(v.size() + 8);
    // Must run before the token that closes the term is copied, since it reads the direction from
    // the end of out. ORDER BY a, b DESC becomes a NULLS FIRST, b DESC NULLS LAST.
    auto endTerm = [&out](const Level& level) {
        if (!level.orderBy || out.empty()) return;
        if (out.size() >= 2 && isWord(out[out.size() - 2], "NULLS")) return;  // written by the statement
        const bool descending = isWord(out.back(), "DESC");
        out.push_back(word("NULLS"));
        out.push_back(word(descending ? "LAST" : "FIRST"));
    };
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Tok& t = v[i];
        if (t.k == K::LParen) {
            levels.emplace_back();
        } else if (t.k == K::RParen) {
            endTerm(levels.back());
            // The statement's own entry is never popped, so a stray ")" cannot leave levels empty
            // for the next back().
            if (levels.size() > 1) levels.pop_back();
        } else if (Level& level = levels.back(); level.orderBy) {
            // Inside CASE … END, commas and clause words do not end the term; the count allows one
            // CASE within another.
            if (isWord(t, "CASE")) {
                ++level.cases;
            } else if (isWord(t, "END") && level.cases > 0) {
                --level.cases;
            } else if (level.cases == 0 && t.k == K::Comma) {
                endTerm(level);
            } else if (level.cases == 0 && (isWord(t, "LIMIT") || isWord(t, "OFFSET") || isWord(t, "UNION") ||
                                            isWord(t, "EXCEPT") || isWord(t, "INTERSECT") || t.k == K::Semi)) {
                endTerm(level);
                level.orderBy = false;
            }
        } else if (isWord(t, "BY") && i > 0 && isWord(v[i - 1], "ORDER")) {
            // Requires ORDER just before, so that GROUP BY and PARTITION BY do not start a sort
            // list.
            level.orderBy = true;
        }
        out.push_back(t);
    }
    // A sort list that runs to the end of the statement has no closing token, so its last term is
    // finished here.
    endTerm(levels.front());
    return out;
}

// PostgreSQL wants a name for every subquery of a FROM list, which Jet does not: one without a
// name gets one.
Toks nameFromSubqueries(const Toks& v) {
    // Marks are set on the input's positions first and the names inserted in a second pass, so
    // that insertions do not shift the positions still to be examined.
    std::vector<bool> unnamedEnd(v.size(), false);  // the ")" of a FROM subquery without a name
    bool any = false;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i].k != K::LParen || !(isWord(v[i - 1], "FROM") || isWord(v[i - 1], "JOIN")) ||
            !isWord(v[i + 1], "SELECT"))
            continue;
        const std::size_t close = matchParen(v, i);
        const std::size_t n = close + 1;
        // A bare word after the ")" is an alias unless it starts a clause or a join: in (SELECT …)
        // x the x is a name, in (SELECT …) LEFT JOIN t the LEFT is not.
        const bool named =
            n < v.size() && (isWord(v[n], "AS") || v[n].k == K::Bracket ||
                             (v[n].k == K::Word && !isClauseWord(v[n]) && !isBoundaryWord(v[n]) && !isJoinWord(v[n])));
        if (!named) unnamedEnd[close] = any = true;
    }
    if (!any) return v;
    Toks out;
    out.reserve(v.size() + 4);
    int count = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        out.push_back(v[i]);
        if (!unnamedEnd[i]) continue;
        out.push_back(word("AS"));
        // Numbered in the order of the closing parentheses, so a nested subquery gets q__1 and the
        // one around it q__2.
        out.push_back({K::Bracket, "q__" + std::to_string(++count)});
    }
    return out;
}

// ---- CREATE and ALTER TABLE ---------------------------------------------------------------------

namespace {

// A bracketed [Text] is a name, not a type, so only bare words qualify.
bool isTextType(const Tok& t) { return t.k == K::Word && isDialectTextType(t.t); }

}  // namespace

// Text columns made through the dialect's DDL compare through the collation.
Toks collateTextColumns(const Toks& v) {
    Toks out;
    out.reserve(v.size() + 8);
    for (std::size_t i = 0; i < v.size(); ++i) {
        out.push_back(v[i]);
        // A type is known by its place: a name before it, and before that "(", a comma, COLUMN or
        // ADD. In (a TEXT, b MEMO) both types qualify.
        bool typeAtColumn = i >= 2 && isTextType(v[i]) && (v[i - 1].k == K::Word || v[i - 1].k == K::Bracket) &&
                            (v[i - 2].k == K::LParen || v[i - 2].k == K::Comma || isWord(v[i - 2], "COLUMN") ||
                             isWord(v[i - 2], "ADD"));
        if (!typeAtColumn) continue;
        if (i + 1 < v.size() && v[i + 1].k == K::LParen) {
            // COLLATE has to follow the size, so the group is copied now, giving TEXT(50) COLLATE
            // …, and i jumps to its ")" to keep it from being copied twice.
            std::size_t close = matchParen(v, i + 1);
            append(out, v, i + 1, close + 1);
            i = close;
        }
        // Looks ahead to the end of this column, a comma outside parentheses or the ")" of the
        // whole list, because a collation written by the statement takes precedence.
        bool hasCollation = false;
        int depth = 0;
        for (std::size_t j = i + 1; j < v.size(); ++j) {
            if (v[j].k == K::LParen)
                ++depth;
            else if (v[j].k == K::RParen && --depth < 0)
                break;
            else if (depth == 0 && v[j].k == K::Comma)
                break;
            else if (isWord(v[j], "COLLATE"))
                hasCollation = true;
        }
        if (!hasCollation) {
            out.push_back(word("COLLATE"));
            out.push_back(word(kCollation));
        }
    }
    return out;
}

// The column types of the dialect's DDL as PostgreSQL types: text stays text (varchar with a
// size), numbers that Jet keeps as doubles are double precision, Booleans are -1/0 numbers and
// dates text as on SQLite, each of a type of its own (jetboolean, jetdatetime) so that their
// columns read back as Booleans and dates; an AUTOINCREMENT key is an identity.
Toks pgColumnTypes(const Toks& v) {
    // Keys are upper case to match the uppered type word. A value may hold several words or a
    // size; render writes a word token's text as it stands. Types not listed, such as INTEGER,
    // pass through unchanged.
    static const std::unordered_map<std::string, const char*> types = {
        {"DOUBLE", "DOUBLE PRECISION"}, {"FLOAT", "DOUBLE PRECISION"},
        {"REAL", "DOUBLE PRECISION"},   {"SINGLE", "DOUBLE PRECISION"},
        {"NUMBER", "DOUBLE PRECISION"}, {"LONG", "INTEGER"},
        {"SHORT", "INTEGER"},           {"BYTE", "INTEGER"},
        {"TINYINT", "INTEGER"},         {"BOOLEAN", "JETBOOLEAN"},
        {"BIT", "JETBOOLEAN"},          {"YESNO", "JETBOOLEAN"},
        {"LOGICAL", "JETBOOLEAN"},      {"CURRENCY", "NUMERIC(19,4)"},
        {"MONEY", "NUMERIC(19,4)"},     {"DATETIME", "JETDATETIME"},
        {"DATE", "JETDATETIME"},        {"TIME", "JETDATETIME"},
        {"TIMESTAMP", "JETDATETIME"},   {"BLOB", "BYTEA"},
        {"LONGBINARY", "BYTEA"},        {"COUNTER", "INTEGER GENERATED BY DEFAULT AS IDENTITY"}};
    Toks out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        bool typeAtColumn = i >= 2 && v[i].k == K::Word && (v[i - 1].k == K::Word || v[i - 1].k == K::Bracket) &&
                            (v[i - 2].k == K::LParen || v[i - 2].k == K::Comma || isWord(v[i - 2], "COLUMN") ||
                             isWord(v[i - 2], "ADD"));
        // Here the type has already been written, so only the identity clause is added. As the
        // type itself, in Id AUTOINCREMENT, the word also has to supply INTEGER, which happens
        // below.
        if (isWord(v[i], "AUTOINCREMENT") && !typeAtColumn) {  // INTEGER PRIMARY KEY AUTOINCREMENT
            out.push_back(word("GENERATED BY DEFAULT AS IDENTITY"));
            continue;
        }
        if (!typeAtColumn) {
            out.push_back(v[i]);
            continue;
        }
        const std::string u = upper(v[i].t);
        const bool sized = i + 1 < v.size() && v[i + 1].k == K::LParen;
        if (isTextType(v[i])) {
            // The size is not consumed here; the next turns of the loop copy it, so TEXT(50)
            // becomes VARCHAR (50).
            if (sized) {
                out.push_back(word("VARCHAR"));
            } else {
                out.push_back(word("TEXT"));
            }
            continue;
        }
        auto t = types.find(u);
        if (u == "AUTOINCREMENT") {
            out.push_back(word("INTEGER GENERATED BY DEFAULT AS IDENTITY"));
        } else if (t != types.end()) {
            out.push_back(word(t->second));
            if (sized) i = matchParen(v, i + 1);  // FLOAT(53), BIT(1): the size is the type's own
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

}  // namespace engine::jet

namespace engine {

using namespace jet;

namespace {

// The names of tokens [b, e): after AS an alias, else a name unless a clause word.
void collectWrittenNames(const Toks& v, std::size_t b, std::size_t e, WrittenNames& out) {
    // Collects by position only, so tables, columns and functions all land in names, each part of
    // a qualified name on its own and repeats included. A bracketed clause word still counts as a
    // name.
    for (std::size_t i = b; i < e; ++i) {
        const Tok& t = v[i];
        if (t.k != K::Word && t.k != K::Bracket) continue;
        if (t.k == K::Word && isClauseWord(t)) continue;
        const bool alias = i > 0 && isWord(v[i - 1], "AS");
        (alias ? out.aliases : out.names).push_back(t.t);
    }
}

// The tokens of a statement, without its trailing ";"; none when the text cannot be read.
Toks statementTokens(std::string_view sql) {
    int count = 0;
    Toks v;
    // Callers ask about text that may not be valid SQL, so a tokenizer error becomes an empty list
    // instead of reaching them.
    try {
        v = tokenize(sql, count);
    } catch (const rt::Error&) {
        return {};
    }
    while (!v.empty() && v.back().k == K::Semi) v.pop_back();
    return v;
}

bool isNameToken(const Toks& v, std::size_t i) {
    return i < v.size() && (v[i].k == K::Bracket || (v[i].k == K::Word && !isClauseWord(v[i])));
}

// A table name at i, schema-qualified or not: its last part; `i` moves past it.
std::string relationNameAt(const Toks& v, std::size_t& i) {
    // Gives an empty string and leaves i alone when no name stands there. For dbo.Orders it
    // returns Orders and moves i by three tokens.
    if (!isNameToken(v, i)) return {};
    std::string name = v[i++].t;
    while (i + 1 < v.size() && v[i].k == K::Dot && isNameToken(v, i + 1)) {
        name = v[i + 1].t;
        i += 2;
    }
    return name;
}

}  // namespace

WrittenNames writtenNames(std::string_view sql, const ParameterViewLookup& views) {
    WrittenNames out;
    Toks v = statementTokens(sql);
    // Two adjacent brackets are the only sign of a parameter view, so the tokens are copied only
    // then. A single call expands all such views, hence the break.
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i].k == K::Bracket && v[i + 1].k == K::Bracket) {
            bool used = false;
            try {
                // If this raises, the assignment never happens and v keeps the tokens as written,
                // which are then collected.
                v = substituteParameterViews(v, views, used);
            } catch (const rt::Error&) {  // an unknown view: its own names are not known
            }
            break;
        }
    collectWrittenNames(v, 0, v.size(), out);
    return out;
}

DeclaredRelation declaredRelation(std::string_view sql) {
    DeclaredRelation out;
    const Toks v = statementTokens(sql);
    std::size_t i = 1;
    if (!v.empty() && isWord(v[0], "CREATE")) {
        if (isWord(v[i], "TEMP") || isWord(v[i], "TEMPORARY")) ++i;
        const bool view = i < v.size() && isWord(v[i], "VIEW");
        if (i >= v.size() || !(view || isWord(v[i], "TABLE"))) return out;
        ++i;
        if (i + 2 < v.size() && isWord(v[i], "IF") && isWord(v[i + 1], "NOT") && isWord(v[i + 2], "EXISTS")) i += 3;
        std::string name = relationNameAt(v, i);
        if (name.empty()) return out;
        // With a query behind it, the columns cannot be listed without resolving the query, so
        // every name written from here on is collected, its source tables among them.
        if (view || (i < v.size() && isWord(v[i], "AS"))) {
            collectWrittenNames(v, i, v.size(), out.columns);
        } else if (i < v.size() && v[i].k == K::LParen) {
            // Each column definition starts with its name; table constraints start with a word of their own.
            const std::size_t close = matchParen(v, i);
            // Each turn starts at a definition and moves by items to the next comma, so the comma
            // in Price NUMERIC(10, 2) does not start another column.
            for (std::size_t k = i + 1; k < close;) {
                if (isNameToken(v, k) && !isWord(v[k], "CONSTRAINT") && !isWord(v[k], "CHECK") &&
                    !isWord(v[k], "FOREIGN"))
                    out.columns.names.push_back(v[k].t);
                while (k < close && v[k].k != K::Comma) k = itemEnd(v, k);
                ++k;
            }
        }
        // The name is stored only once the statement has been understood; an early return leaves
        // it unset. Only CREATE sets made, which tells it from ALTER.
        out.name = std::move(name);
        out.made = true;
        return out;
    }
    if (v.size() < 3 || !isWord(v[0], "ALTER") || !isWord(v[1], "TABLE")) return out;
    i = 2;
    std::string name = relationNameAt(v, i);
    if (name.empty() || i >= v.size()) return out;
    if (isWord(v[i], "ADD")) {
        ++i;
        if (i < v.size() && isWord(v[i], "COLUMN")) ++i;
        if (!isNameToken(v, i)) return out;
        out.columns.names.push_back(v[i].t);
    } else if (isWord(v[i], "RENAME")) {
        ++i;
        if (i < v.size() && isWord(v[i], "TO")) {
            ++i;
            out.renamedTo = relationNameAt(v, i);
            if (out.renamedTo.empty()) return out;
        } else {
            if (i < v.size() && isWord(v[i], "COLUMN")) ++i;
            // Both names and the TO between them must be present. For RENAME COLUMN a TO b the new
            // name b is recorded, not a.
            if (i + 2 >= v.size() || !isWord(v[i + 1], "TO") || !isNameToken(v, i + 2)) return out;
            out.columns.names.push_back(v[i + 2].t);
        }
    } else {
        return out;
    }
    out.name = std::move(name);
    return out;
}

bool isDialectTextType(std::string_view typeWord) {
    // Shared by the collation pass and the PostgreSQL type pass, so a word added here changes
    // both. The size is not part of the word: VARCHAR, not VARCHAR(50).
    static const std::unordered_set<std::string> types = {"TEXT",  "VARCHAR",  "CHAR",     "CHARACTER",
                                                          "MEMO",  "LONGTEXT", "STRING",   "NVARCHAR",
                                                          "NCHAR", "NTEXT",    "LONGCHAR", "ALPHANUMERIC"};
    return types.count(upper(typeWord)) > 0;
}

std::string bareTableName(std::string_view sql) {
    const Toks v = statementTokens(sql);
    // The whole text must be one token after trailing semicolons are dropped: [Order Details];
    // gives Order Details, while dbo.Orders is three tokens and gives nothing.
    if (v.size() != 1) return {};
    if (v[0].k == K::Bracket) return v[0].t;
    // Words such as VACUUM or COMMIT are complete statements by themselves and must not be taken
    // for tables. In brackets they are names.
    if (v[0].k == K::Word && !isBoundaryWord(v[0]) && !isWord(v[0], "PRAGMA") && !isWord(v[0], "VACUUM") &&
        !isWord(v[0], "BEGIN") && !isWord(v[0], "COMMIT") && !isWord(v[0], "ROLLBACK"))
        return v[0].t;
    return {};
}

}  // namespace engine
