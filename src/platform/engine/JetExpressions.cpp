// The Jet dialect's expressions: operator chains, the expression parser and emitter with Jet's
// precedence and truth values, text comparisons through the collation, and each level of a
// statement's parentheses rewritten.
#include "platform/engine/JetExpressions.h"
#include "platform/engine/JetWords.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/engine/JetTranslator.h"
#include "runtime/Error.h"

namespace engine::jet {

// Words at which a & or + operand ends (they bind looser than & or are clause words).
bool isBoundaryWord(const Tok& t) {
    // MOD is absent on purpose of the chains: an operand of & may contain it. EXISTS is present,
    // so ExprParser::primary has to let it through by name. The views point at string literals,
    // which outlive the static set.
    static const std::unordered_set<std::string_view> words = {
        "AND",    "OR",        "NOT",   "XOR",    "EQV",      "IMP",         "LIKE",    "IS",      "IN",     "BETWEEN",
        "SELECT", "FROM",      "WHERE", "ON",     "SET",      "AS",          "THEN",    "ELSE",    "WHEN",   "CASE",
        "END",    "GROUP",     "ORDER", "BY",     "HAVING",   "JOIN",        "INNER",   "LEFT",    "RIGHT",  "OUTER",
        "FULL",   "CROSS",     "UNION", "ALL",    "DISTINCT", "DISTINCTROW", "TOP",     "VALUES",  "INTO",   "UPDATE",
        "DELETE", "INSERT",    "LIMIT", "OFFSET", "ASC",      "DESC",        "ESCAPE",  "COLLATE", "NOCASE", "EXISTS",
        "EXCEPT", "INTERSECT", "GLOB",  "REGEXP", "MATCH",    "ISNULL",      "NOTNULL", "WITH"};
    return isOneOfWords(t, words);
}

namespace {
bool isComparison(const Tok& t) {
    return t.k == K::Op && (t.t == "=" || t.t == "<>" || t.t == "<" || t.t == ">" || t.t == "<=" || t.t == ">=" ||
                            t.t == "!=" || t.t == "==");
}
// These tokens cut a level into the segments that rewriteChains works on. They are copied through
// unchanged, so a chain never reaches across a comma, a comparison or a keyword.
bool isBoundary(const Tok& t) { return isBoundaryWord(t) || isComparison(t) || t.k == K::Comma || t.k == K::Semi; }
// A token after which a "+" or "-" is binary.
bool endsOperand(const Tok& t) {
    // Keywords do not end an operand, so in THEN - 1 the minus is a sign, while after a column
    // name, a literal or a closing parenthesis it subtracts. Operators land in the default case
    // for the same reason: in a * -b the minus belongs to b.
    switch (t.k) {
        case K::Bracket:
        case K::String:
        case K::Number:
        case K::Date:
        case K::Param:
        case K::RParen:
            return true;
        case K::Word:
            return !isBoundaryWord(t);
        default:
            return false;
    }
}

// A step of a level as the chain and expression code sees it: a single token, or a whole
// parenthesised group taken as one. The bounds are token indexes, with e one past the last token.
struct Item {
    std::size_t b, e;  // token range
};
// Looping by itemEnd instead of by token keeps the operators and commas inside a group out of
// sight of the code that walks the level. The ranges follow each other without gaps, so copying
// them in order gives back the same tokens.
std::vector<Item> items(const Toks& v, std::size_t b, std::size_t e) {
    std::vector<Item> out;
    for (std::size_t i = b; i < e;) {
        std::size_t j = itemEnd(v, i);
        out.push_back({i, j});
        i = j;
    }
    return out;
}

// Emits the items [ib, ie) of v with binary "+" as jetadd(left, right), left-associative
// with "-" at the same level.
void emitSum(const Toks& v, const std::vector<Item>& it, std::size_t ib, std::size_t ie, Toks& out) {
    // The scan starts at ib + 1 because an operator in first place has no left operand and can
    // only be a sign. For a - b + c the items are numbered 0 to 4 and ops becomes {1, 3}.
    std::vector<std::size_t> ops;  // indexes into it of binary + and -
    bool anyPlus = false;
    for (std::size_t k = ib + 1; k < ie; ++k) {
        const Tok& t = v[it[k].b];
        // The test looks at the last token of the previous item, so a group counts through its
        // closing parenthesis.
        if ((isOp(t, "+") || isOp(t, "-")) && endsOperand(v[it[k - 1].e - 1])) {
            ops.push_back(k);
            anyPlus |= t.t == "+";
        }
    }
    // With only minus signs there is nothing to rename and the tokens are copied whole. The guard
    // covers an empty range, for which it[ie - 1] would be the wrong item or out of bounds.
    if (!anyPlus) {
        if (ib < ie) append(out, v, it[ib].b, it[ie - 1].e);
        return;
    }
    // Term n ends where operator n stands, and the last one ends at ie. Term n + 1 therefore runs
    // from ops[n] + 1 to termEnd(n + 1), which may be an empty range when nothing follows the
    // operator.
    auto termEnd = [&](std::size_t n) { return n < ops.size() ? ops[n] : ie; };
    Toks acc;
    if (ib < termEnd(0)) append(acc, v, it[ib].b, it[termEnd(0) - 1].e);
    // acc holds the whole sum to the left of operator n, which is what makes the result
    // left-associative. For a - b + c it goes from a to a - b to jetadd(a - b, c); for a + b - c
    // it ends as jetadd(a, b) - c.
    for (std::size_t n = 0; n < ops.size(); ++n) {
        std::size_t tb = ops[n] + 1, te = termEnd(n + 1);
        Toks term;
        if (tb < te) append(term, v, it[tb].b, it[te - 1].e);
        Toks next;
        if (v[it[ops[n]].b].t == "+") {
            next.push_back(word("jetadd"));
            next.push_back(lp());
            next.insert(next.end(), acc.begin(), acc.end());
            next.push_back(comma());
            next.insert(next.end(), term.begin(), term.end());
            next.push_back(rp());
        } else {
            next = std::move(acc);
            next.push_back({K::Op, "-"});
            next.insert(next.end(), term.begin(), term.end());
        }
        acc = std::move(next);
    }
    out.insert(out.end(), acc.begin(), acc.end());
}

// & chains become jetcat(a, b, …); + inside each operand becomes jetadd. PostgreSQL's jetcat
// takes text: each operand is cast.
Toks rewriteChains(const Toks& v, bool pg) {
    std::vector<Item> it = items(v, 0, v.size());
    Toks out;
    std::size_t k = 0;
    while (k < it.size()) {
        if (isBoundary(v[it[k].b])) {
            append(out, v, it[k].b, it[k].e);
            ++k;
            continue;
        }
        // A segment is the run of items up to the next boundary. It holds at least one item, since
        // item k was just found not to be a boundary, so setting k to segEnd below moves the outer
        // loop on.
        std::size_t segEnd = k;
        while (segEnd < it.size() && !isBoundary(v[it[segEnd].b])) ++segEnd;
        // Operands are kept as half-open item ranges. For a & b + c they are {0, 1} and {2, 5},
        // which gives jetcat(a, jetadd(b, c)), since & binds looser than +.
        std::vector<std::pair<std::size_t, std::size_t>> operands;
        std::size_t start = k;
        for (std::size_t j = k; j < segEnd; ++j) {
            if (isOp(v[it[j].b], "&")) {
                operands.push_back({start, j});
                start = j + 1;
            }
        }
        operands.push_back({start, segEnd});
        if (operands.size() == 1) {
            emitSum(v, it, k, segEnd, out);
        } else {
            out.push_back(word("jetcat"));
            out.push_back(lp());
            for (std::size_t n = 0; n < operands.size(); ++n) {
                if (n) out.push_back(comma());
                // Equal bounds mean that nothing stands between two & or beside one at the edge of
                // the segment, as in a & & b. Raising the error here avoids writing a call with an
                // empty argument.
                if (operands[n].first == operands[n].second) fail("syntax error near \"&\"");
                if (pg) {
                    out.push_back(word("CAST"));
                    out.push_back(lp());
                }
                emitSum(v, it, operands[n].first, operands[n].second, out);
                if (pg) {
                    out.push_back(word("AS"));
                    out.push_back(word("TEXT"));
                    out.push_back(rp());
                }
            }
            out.push_back(rp());
        }
        k = segEnd;
    }
    return out;
}

// Commas inside nested groups are skipped with their group, so the arguments of an inner call do
// not count. A result of 0 means one argument or none; callers that care about the difference
// check for an empty range themselves.
std::size_t topLevelCommas(const Toks& v, std::size_t b, std::size_t e) {
    std::size_t n = 0;
    for (std::size_t i = b; i < e; i = itemEnd(v, i))
        if (v[i].k == K::Comma) ++n;
    return n;
}

// Format(…) compared with a bare number: Jet compares the text as a number, so compare the
// number of the formatted text.
Toks numericFormatCompares(Toks v) {
    // The match is on the name JETFORMAT, which is why processLevel runs this after rewriteWords.
    // A call takes two items, its name at k and its argument group at k + 1, so what it is
    // compared with starts at k + 2.
    std::vector<Item> it = items(v, 0, v.size());
    auto isFormatCall = [&](std::size_t k) {
        return k + 1 < it.size() && isWord(v[it[k].b], "JETFORMAT") && v[it[k + 1].b].k == K::LParen;
    };
    auto isNumberAt = [&](std::size_t k) { return k < it.size() && v[it[k].b].k == K::Number; };
    std::vector<bool> wrap(it.size(), false);
    bool any = false;
    for (std::size_t k = 0; k < it.size(); ++k) {
        if (!isFormatCall(k)) continue;
        // The number may stand on either side. In 5 = jetformat(x, f) the call is item 2, the
        // comparison item 1 and the number item 0. For BETWEEN only the lower bound is looked at.
        bool before = k >= 2 && isComparison(v[it[k - 1].b]) && isNumberAt(k - 2);
        bool after = k + 3 < it.size() + 1 && k + 2 < it.size() && isComparison(v[it[k + 2].b]) && isNumberAt(k + 3);
        bool between = k + 2 < it.size() && isWord(v[it[k + 2].b], "BETWEEN") && isNumberAt(k + 3);
        if (before || after || between) wrap[k] = any = true;
    }
    if (!any) return v;
    Toks out;
    for (std::size_t k = 0; k < it.size(); ++k) {
        if (wrap[k]) {
            out.push_back(word("CAST"));
            out.push_back(lp());
            append(out, v, it[k].b, it[k + 1].e);
            out.push_back(word("AS"));
            out.push_back(word("NUMERIC"));
            out.push_back(rp());
            // Steps over the argument group, which was copied together with the name; the loop's
            // own increment then passes the name.
            ++k;
        } else {
            append(out, v, it[k].b, it[k].e);
        }
    }
    return out;
}

// SELECT [DISTINCT] TOP n … -> SELECT [DISTINCT] … LIMIT n (at the end of this level).
Toks topToLimit(Toks v) {
    // Most levels have no TOP: handed back as they are.
    if (std::none_of(v.begin(), v.end(), [](const Tok& t) { return isWord(t, "TOP"); })) return v;
    std::vector<Item> it = items(v, 0, v.size());
    Toks out;
    std::string limit;
    for (std::size_t k = 0; k < it.size(); ++k) {
        const Tok& t = v[it[k].b];
        // TOP counts only right after SELECT or one of its qualifiers and only before a number.
        // Elsewhere the word is copied like any other token, so a column of that name keeps
        // working.
        if (isWord(t, "TOP") && k > 0) {
            const Tok& prev = v[it[k - 1].b];
            bool afterSelect = isWord(prev, "SELECT") || isWord(prev, "DISTINCT") || isWord(prev, "ALL") ||
                               isWord(prev, "DISTINCTROW");
            if (afterSelect && k + 1 < it.size() && v[it[k + 1].b].k == K::Number) {
                if (k + 2 < it.size() && isWord(v[it[k + 2].b], "PERCENT")) fail("TOP … PERCENT is not supported");
                // The single LIMIT written at the end of the level has room for one count, so a
                // second TOP is refused instead of replacing the first. An empty limit means that
                // no TOP has been taken so far.
                if (!limit.empty()) fail("TOP in more than one SELECT of a UNION is not supported");
                limit = v[it[k + 1].b].t;
                ++k;
                continue;
            }
        }
        append(out, v, it[k].b, it[k].e);
    }
    if (!limit.empty()) {
        out.push_back(word("LIMIT"));
        out.push_back({K::Number, limit});
    }
    return out;
}

}  // namespace

// ---- Expressions: Jet's operators and precedence, -1/0 truth values, text collation ----------

// Words that start or separate clauses: an expression never spans them.
bool isClauseWord(const Tok& t) {
    // Unlike the list of isBoundaryWord, this one leaves out AND, OR, NOT, LIKE, IN, IS and
    // BETWEEN: they are part of an expression and must reach ExprParser in the same segment as
    // their operands.
    static const std::unordered_set<std::string_view> words = {
        "SELECT",    "DISTINCT", "DISTINCTROW", "ALL",        "FROM",    "WHERE",      "GROUP",  "ORDER",  "BY",
        "HAVING",    "ON",       "SET",         "VALUES",     "AS",      "INTO",       "UPDATE", "DELETE", "INSERT",
        "INNER",     "LEFT",     "RIGHT",       "OUTER",      "FULL",    "CROSS",      "JOIN",   "UNION",  "EXCEPT",
        "INTERSECT", "CASE",     "WHEN",        "THEN",       "ELSE",    "END",        "LIMIT",  "OFFSET", "ASC",
        "DESC",      "TOP",      "CREATE",      "TABLE",      "VIEW",    "INDEX",      "DROP",   "ALTER",  "ADD",
        "COLUMN",    "PRIMARY",  "KEY",         "REFERENCES", "DEFAULT", "CONSTRAINT", "UNIQUE", "WITH",   "CONFLICT",
        "DO",        "NOTHING",  "REPLACE",     "IGNORE",     "PRAGMA"};
    return isOneOfWords(t, words);
}

namespace {
// WHEN is answered here without regard to its CASE. Code that must tell CASE WHEN a = 1 from CASE
// x WHEN 1 goes through OpenCases::startsCondition.
bool isConditionClause(const Tok& t) {
    return isWord(t, "WHERE") || isWord(t, "ON") || isWord(t, "HAVING") || isWord(t, "WHEN");
}

// The CASEs open at a point of a level, each with whether it has an operand (CASE x WHEN 1 …):
// such a CASE's WHEN values are values compared with it, not conditions.
class OpenCases {
public:
    // Follows CASE (`next`, the token after it, says whether an operand follows) and END.
    void see(const Tok& t, const Tok* next) {
        // Each CASE adds an entry and each END removes the innermost one, so nested CASEs do not
        // disturb the outer one. CASE as the last token, with next null, counts as having no
        // operand, and a stray END is ignored.
        if (isWord(t, "CASE"))
            withOperand_.push_back(next && !isWord(*next, "WHEN"));
        else if (isWord(t, "END") && !withOperand_.empty())
            withOperand_.pop_back();
    }
    // Whether the clause word t starts a condition.
    bool startsCondition(const Tok& t) const {
        // Only the innermost open CASE decides. In CASE x WHEN 1 THEN … the 1 is a value to
        // compare with x; read as a condition, PostgreSQL would get (1) <> 0 in its place.
        return isConditionClause(t) && !(isWord(t, "WHEN") && !withOperand_.empty() && withOperand_.back());
    }

private:
    std::vector<bool> withOperand_;
};

// A node of the parsed expression, owning its children. Like has the operand, the pattern and
// perhaps the escape; Between has the operand and both bounds; In has the operand and its group;
// Cat has two or more operands. An Atom holds token indexes and no tokens, so the token vector
// must outlive the tree and stay unchanged. In other kinds b and e remain 0.
struct Node {
    enum Kind { Atom, Neg, Binary, Cat, Compare, Like, Between, In, IsNull, Not, Logic, Call } kind;
    std::string op;            // Binary/Compare/Logic: the operator; Call: the function
    bool negated = false;      // NOT LIKE, NOT BETWEEN, NOT IN, IS NOT NULL
    std::size_t b = 0, e = 0;  // Atom: token range
    std::vector<std::unique_ptr<Node>> kids;
};
using NodeP = std::unique_ptr<Node>;

NodeP makeNode(Node::Kind k, std::string op = {}) {
    auto n = std::make_unique<Node>();
    n->kind = k;
    n->op = std::move(op);
    return n;
}

// Call is not among them, since Xor, Eqv and Imp are written as functions that give a number.
// Exists is an Atom here and is recognised separately by ExprEmitter::isExists.
bool isBooleanNode(const Node& n) {
    switch (n.kind) {
        case Node::Compare:
        case Node::Like:
        case Node::Between:
        case Node::In:
        case Node::IsNull:
        case Node::Not:
        case Node::Logic:
            return true;
        default:
            return false;
    }
}

// Precedence climbing over the items of one segment (groups are single items, already
// translated). Fails (returns null) on anything that is not one clean expression; the caller
// then leaves the segment as it was.
class ExprParser {
public:
    // b and e are item indexes, not token indexes. The parser keeps references to both vectors and
    // moves only its cursor k_, so one object serves for one parse.
    ExprParser(const Toks& v, const std::vector<Item>& it, std::size_t b, std::size_t e)
        : v_(v), it_(it), k_(b), e_(e) {}

    NodeP parseAll() {
        // A lone value or bracketed name (a statement's parameters, one after another) is the
        // atom the climb would reach through every level.
        if (e_ - k_ == 1) {
            // A single word does not take this shortcut, because it may be a keyword that primary
            // has to reject. A lone group also goes the long way and comes out as the same kind of
            // atom.
            const K kind = peek()->k;
            if (kind == K::Param || kind == K::Number || kind == K::String || kind == K::Date || kind == K::Bracket)
                return atomAt(k_++);
        }
        // Leftover items mean that the segment was more than one expression, and a partial tree
        // would drop them from the statement. Returning null makes rewriteExpressions fall back to
        // emitUnparsed, which keeps them.
        NodeP n = imp();
        if (!n || k_ != e_) return nullptr;
        return n;
    }

private:
    // Shows the first token of an item, so a group appears as its opening parenthesis. It gives
    // null at the end of the segment, which the callers treat as the end of the expression.
    const Tok* peek(std::size_t ahead = 0) const { return k_ + ahead < e_ ? &v_[it_[k_ + ahead].b] : nullptr; }
    bool word(std::string_view w, std::size_t ahead = 0) const {
        const Tok* t = peek(ahead);
        return t && isWord(*t, w);
    }
    bool op(std::string_view o) const {
        const Tok* t = peek();
        return t && isOp(*t, o);
    }

    // Parses one left-associative level: next reads the operands at the tighter level, and each
    // operator found wraps what was read so far. 8 - 3 - 2 becomes (8 - 3) - 2. An operator may be
    // a word or a symbol, so MOD and % share a level. A missing right operand fails the whole
    // parse.
    NodeP binaryLevel(NodeP (ExprParser::*next)(), std::initializer_list<std::string_view> words, Node::Kind kind) {
        NodeP left = (this->*next)();
        while (left) {
            std::string found;
            for (std::string_view w : words)
                if (word(w) || op(w)) found = std::string(w);
            if (found.empty()) break;
            ++k_;
            NodeP right = (this->*next)();
            if (!right) return nullptr;
            NodeP n = makeNode(kind, found);
            n->kids.push_back(std::move(left));
            n->kids.push_back(std::move(right));
            left = std::move(n);
        }
        return left;
    }
    // The levels run from the loosest to the tightest: Imp, Eqv, Xor, Or, And, Not, comparisons,
    // &, + and -, Mod, \, * and /, sign, ^. Each names the next one as its operand, so changing
    // the order changes how statements are grouped.
    NodeP imp() { return binaryLevel(&ExprParser::eqv, {"IMP"}, Node::Call); }
    NodeP eqv() { return binaryLevel(&ExprParser::xorLevel, {"EQV"}, Node::Call); }
    NodeP xorLevel() { return binaryLevel(&ExprParser::orLevel, {"XOR"}, Node::Call); }
    NodeP orLevel() { return binaryLevel(&ExprParser::andLevel, {"OR"}, Node::Logic); }
    NodeP andLevel() { return binaryLevel(&ExprParser::notLevel, {"AND"}, Node::Logic); }
    NodeP notLevel() {
        // Not binds looser than a comparison, so NOT a = b is read as NOT (a = b). The recursion
        // accepts a repeated NOT.
        if (word("NOT")) {
            ++k_;
            NodeP inner = notLevel();
            if (!inner) return nullptr;
            NodeP n = makeNode(Node::Not);
            n->kids.push_back(std::move(inner));
            return n;
        }
        return compare();
    }
    // Comparisons, Like, Between, In and Is share one left-associative level, so a = b = c is (a =
    // b) = c. Their operands come from cat, which stops before AND and OR.
    NodeP compare() {
        NodeP left = cat();
        while (left) {
            const Tok* t = peek();
            if (!t) break;
            bool negated = false;
            std::size_t save = k_;
            // NOT after an operand is taken only when LIKE, BETWEEN or IN follows, hence the look
            // one item ahead. In any other position it ends the comparison and is left for
            // parseAll to notice as a leftover.
            if (isWord(*t, "NOT") && (word("LIKE", 1) || word("BETWEEN", 1) || word("IN", 1))) {
                negated = true;
                ++k_;
                t = peek();
            }
            NodeP n;
            if (isComparison(*t)) {
                ++k_;
                // The two spellings of each operator are folded into one here, so the emitter
                // writes only <> and =.
                n = makeNode(Node::Compare, t->t == "!=" ? "<>" : (t->t == "==" ? "=" : t->t));
                NodeP right = cat();
                if (!right) return nullptr;
                n->kids.push_back(std::move(left));
                n->kids.push_back(std::move(right));
            } else if (isWord(*t, "LIKE")) {
                ++k_;
                n = makeNode(Node::Like);
                NodeP pattern = cat();
                if (!pattern) return nullptr;
                n->kids.push_back(std::move(left));
                n->kids.push_back(std::move(pattern));
                if (word("ESCAPE")) {
                    ++k_;
                    NodeP esc = cat();
                    if (!esc) return nullptr;
                    n->kids.push_back(std::move(esc));
                }
            } else if (isWord(*t, "BETWEEN")) {
                ++k_;
                n = makeNode(Node::Between);
                // Reading the bounds with cat keeps the AND of the range away from andLevel. In x
                // BETWEEN 1 AND 5 AND y = 2 the first AND joins the bounds and the second joins
                // two conditions.
                NodeP lo = cat();
                if (!lo || !word("AND")) return nullptr;
                ++k_;
                NodeP hi = cat();
                if (!hi) return nullptr;
                n->kids.push_back(std::move(left));
                n->kids.push_back(std::move(lo));
                n->kids.push_back(std::move(hi));
            } else if (isWord(*t, "IN")) {
                ++k_;
                // The list or subquery must be a group. It was already translated as a level of
                // its own, so it is taken as one atom and written back untouched.
                const Tok* g = peek();
                if (!g || g->k != K::LParen) return nullptr;
                n = makeNode(Node::In);
                n->kids.push_back(std::move(left));
                n->kids.push_back(atomAt(k_++));
            } else if (isWord(*t, "IS")) {
                ++k_;
                n = makeNode(Node::IsNull);
                if (word("NOT")) {
                    negated = true;
                    ++k_;
                }
                // Only IS NULL and IS NOT NULL are understood. IS followed by something else fails
                // the parse, and the segment is kept as it was written.
                if (!word("NULL")) return nullptr;
                ++k_;
                n->kids.push_back(std::move(left));
            } else {
                k_ = save;
                break;
            }
            n->negated = negated;
            left = std::move(n);
        }
        return left;
    }
    NodeP cat() {
        NodeP left = add();
        if (!left || !op("&")) return left;
        // A chain is one flat node however long it is: a & b & c gives a Cat with three children
        // and so a single jetcat(a, b, c) instead of nested calls.
        NodeP n = makeNode(Node::Cat);
        n->kids.push_back(std::move(left));
        while (op("&")) {
            ++k_;
            NodeP right = add();
            if (!right) return nullptr;
            n->kids.push_back(std::move(right));
        }
        return n;
    }
    NodeP add() { return binaryLevel(&ExprParser::mod, {"+", "-"}, Node::Binary); }
    NodeP mod() { return binaryLevel(&ExprParser::idiv, {"MOD", "%"}, Node::Binary); }
    NodeP idiv() { return binaryLevel(&ExprParser::mul, {"\\"}, Node::Binary); }
    NodeP mul() { return binaryLevel(&ExprParser::unary, {"*", "/"}, Node::Binary); }
    NodeP unary() {
        if (op("-") || op("+")) {
            // The sign is read before the cursor moves. A plus sign is dropped because it changes
            // nothing. The operand goes through power, so -2 ^ 2 is -(2 ^ 2), which is -4.
            bool minus = op("-");
            ++k_;
            NodeP inner = unary();
            if (!inner || !minus) return inner;
            NodeP n = makeNode(Node::Neg);
            n->kids.push_back(std::move(inner));
            return n;
        }
        return power();
    }
    NodeP power() {
        // Powers associate to the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, that is 64. A minus straight
        // after ^ is handled here, since primary does not accept a sign; 2 ^ -1 would fail to
        // parse without it.
        NodeP left = primary();
        while (left && op("^")) {
            ++k_;
            NodeP right;
            if (op("-")) {
                ++k_;
                NodeP inner = primary();
                if (!inner) return nullptr;
                right = makeNode(Node::Neg);
                right->kids.push_back(std::move(inner));
            } else {
                right = primary();
            }
            if (!right) return nullptr;
            NodeP n = makeNode(Node::Binary, "^");
            n->kids.push_back(std::move(left));
            n->kids.push_back(std::move(right));
            left = std::move(n);
        }
        return left;
    }
    // Leaves the cursor alone; both callers advance it themselves in the argument.
    NodeP atomAt(std::size_t k) {
        NodeP n = makeNode(Node::Atom);
        n->b = it_[k].b;
        n->e = it_[k].e;
        return n;
    }
    NodeP primary() {
        const Tok* t = peek();
        if (!t) return nullptr;
        std::size_t start = k_;
        switch (t->k) {
            case K::Number:
            case K::String:
            case K::Date:
            case K::Param:
            case K::LParen:
                ++k_;
                break;
            case K::Word:
                // EXISTS is a boundary word yet begins an operand. It passes here and then joins
                // the group after it just as a function name does, giving one atom that isExists
                // can recognise.
                if (isBoundaryWord(*t) && !isWord(*t, "EXISTS")) return nullptr;
                if (isClauseWord(*t) || isWord(*t, "MOD") || isWord(*t, "XOR") || isWord(*t, "EQV") ||
                    isWord(*t, "IMP"))
                    return nullptr;
                [[fallthrough]];
            case K::Bracket:
                ++k_;
                // Only a plain word followed by a group is a call. After a bracketed name the
                // group stays unread, the parse fails and the segment is left alone.
                if (peek() && peek()->k == K::LParen && t->k == K::Word) {
                    ++k_;  // a call: name and its argument group
                    break;
                }
                // Takes a dot and the name after it together. In t.* no name follows the dot, so
                // the cursor stops there and the parse fails, which leaves the star as it is.
                while (peek() && peek()->k == K::Dot && peek(1) && (peek(1)->k == K::Word || peek(1)->k == K::Bracket))
                    k_ += 2;
                break;
            default:
                return nullptr;
        }
        // A collation already written in the statement becomes part of the atom, so it travels
        // with its operand, and textTokens can find it as the last but one token.
        if (word("COLLATE") && peek(1) && peek(1)->k == K::Word) k_ += 2;
        NodeP n = makeNode(Node::Atom);
        n->b = it_[start].b;
        n->e = it_[k_ - 1].e;
        return n;
    }

    const Toks& v_;
    const std::vector<Item>& it_;
    std::size_t k_, e_;
};

// A column reference: name or qualifier.name (a NULL, True or literal is not).
bool isColumnAtom(const Toks& v, const Node& n) {
    // The answer decides whether a collation is added, because a column compares by the one it was
    // declared with. Names with more than one qualifier are not recognised and count as
    // expressions.
    if (n.kind != Node::Atom) return false;
    auto name = [&](std::size_t i) {
        return v[i].k == K::Bracket || (v[i].k == K::Word && !isBoundaryWord(v[i]) && !isWord(v[i], "NULL"));
    };
    std::size_t len = n.e - n.b;
    if (len == 1) return name(n.b);
    if (len == 3 && v[n.b + 1].k == K::Dot) return name(n.b) && name(n.b + 2);
    // The matchParen test is needed because ordersItsArgument passes ranges that are not parsed
    // atoms: (a) + (b) begins and ends with a parenthesis without being one group.
    if (len >= 3 && v[n.b].k == K::LParen && v[n.e - 1].k == K::RParen && matchParen(v, n.b) == n.e - 1) {
        Node inner = {Node::Atom, {}, false, n.b + 1, n.e - 1, {}};
        return isColumnAtom(v, inner);
    }
    return false;
}

// PostgreSQL collates only text: the tokens [b, e) are known to give text when they are a string
// or date literal, a call of a function that gives text, an operand with its own collation, or
// such a thing between parentheses. (SQLite takes a collation on any value.)
bool textTokens(const Toks& v, std::size_t b, std::size_t e) {
    // The names are those the translation writes, in upper case, so the test is meant for tokens
    // already rewritten. An expression that is not listed counts as not known to be text and gets
    // no collation on PostgreSQL.
    static const std::unordered_set<std::string> textFunctions = {"JETLEFT",
                                                                  "JETRIGHT",
                                                                  "JETMID",
                                                                  "JETUCASE",
                                                                  "JETLCASE",
                                                                  "JETCSTR",
                                                                  "JETFORMAT",
                                                                  "JETCAT",
                                                                  "JETSPACE",
                                                                  "JETSTRING",
                                                                  "JETCHR",
                                                                  "JETSTRREVERSE",
                                                                  "JETHEX",
                                                                  "JETOCT",
                                                                  "JETSTR",
                                                                  "JETMONTHNAME",
                                                                  "JETWEEKDAYNAME",
                                                                  "JETFORMATNUMBER",
                                                                  "JETNOW",
                                                                  "JETDATE",
                                                                  "JETDATEADD",
                                                                  "JETDATESERIAL",
                                                                  "JETFORMATCURRENCY",
                                                                  "JETFORMATDATETIME",
                                                                  "JETDATEVALUE",
                                                                  "JETCDATE",
                                                                  "JETTIMESERIAL",
                                                                  "JETTIMEVALUE",
                                                                  "JETPARTITION",
                                                                  "TRIM",
                                                                  "LTRIM",
                                                                  "RTRIM",
                                                                  "UPPER",
                                                                  "LOWER",
                                                                  "SUBSTR",
                                                                  "REPLACE"};
    // Functions that give one of their arguments: text when one of those is text.
    static const std::unordered_set<std::string> passing = {"JETNZ", "IIF", "COALESCE", "JETSWITCH", "JETCHOOSE"};
    if (e <= b) return false;
    // A single token is text only as a literal. A parameter or a column gives no certainty about
    // its type, so both answer false here.
    if (e - b == 1) return v[b].k == K::String || v[b].k == K::Date;
    if (e - b >= 2 && isWord(v[e - 2], "COLLATE")) return true;
    if (v[b].k == K::LParen && matchParen(v, b) == e - 1) return textTokens(v, b + 1, e - 1);
    if (v[b].k != K::Word || v[b + 1].k != K::LParen || matchParen(v, b + 1) != e - 1) return false;
    const std::string name = upper(v[b].t);
    if (textFunctions.count(name)) return true;
    if (!passing.count(name)) return false;
    // Walks the arguments one by one; itemEnd jumps over nested groups, so their commas do not
    // split. For coalesce(x, 'a') the first argument says nothing and the second makes the call
    // text.
    for (std::size_t i = b + 2; i < e - 1;) {
        std::size_t j = i;
        while (j < e - 1 && v[j].k != K::Comma) j = itemEnd(v, j);
        if (textTokens(v, i, j)) return true;
        i = j + 1;
    }
    return false;
}

bool textNode(const Toks& v, const Node& n) {
    switch (n.kind) {
        case Node::Cat:
            return true;
        case Node::Binary:
            // One text side is enough to call a sum text. On PostgreSQL this sends 'a' + x to
            // jetadd while 1 + 2 remains a plain addition.
            return n.op == "+" && (textNode(v, *n.kids[0]) || textNode(v, *n.kids[1]));
        case Node::Atom:
            return textTokens(v, n.b, n.e);
        default:
            return false;
    }
}
bool isParamAtom(const Toks& v, const Node& n) {
    return n.kind == Node::Atom && n.e - n.b == 1 && v[n.b].k == K::Param;
}
bool isNumberAtom(const Toks& v, const Node& n) {
    return n.kind == Node::Atom && n.e - n.b == 1 && v[n.b].k == K::Number;
}

// Writes a parsed tree as SQL tokens for one of the two databases. The caller picks condition or
// value by where the expression stands; both reach truth for comparisons and logic, and value then
// turns the result into -1/0. Tokens are appended to out and atoms are copied from v, so both must
// outlive the emitter and must be different vectors.
class ExprEmitter {
public:
    ExprEmitter(const Toks& v, Toks& out, bool pg) : v_(v), out_(out), pg_(pg) {}

    // A truth value where only its truth counts (WHERE, ON, HAVING, WHEN): SQLite's own 1/0.
    void condition(const Node& n) {
        if (isBooleanNode(n)) {
            truth(n);
        } else if (isExists(n)) {
            append(out_, v_, n.b, n.e);
        } else if (pg_ && !isGroup(n)) {  // PostgreSQL tests numbers against 0 (groups here are conditions)
            // WHERE Flag becomes WHERE (Flag) <> 0, because PostgreSQL does not accept a number as
            // a condition. A group is exempt: it was already translated as a condition, and
            // comparing a Boolean with 0 would be an error.
            out_.push_back(lp());
            value(n);
            out_.push_back(rp());
            out_.push_back({K::Op, "<>"});
            out_.push_back({K::Number, "0"});
        } else {
            value(n);
        }
    }

    // Any other place: Jet's -1/0 for truth values.
    void value(const Node& n) {
        switch (n.kind) {
            case Node::Atom:
                if (isExists(n)) {  // a truth value too
                    openTruthValue();
                    append(out_, v_, n.b, n.e);
                    closeTruthValue();
                    return;
                }
                append(out_, v_, n.b, n.e);
                return;
            case Node::Neg:
                out_.push_back({K::Op, "-"});
                operand(*n.kids[0]);
                return;
            case Node::Cat:
                call("jetcat", n, pg_);
                return;
            case Node::Call:
                call(n.op == "XOR" ? "jetxor" : n.op == "EQV" ? "jeteqv" : "jetimp", n);
                return;
            case Node::Binary:
                // SQLite sends each + through jetadd, as the types are not known while
                // translating. On PostgreSQL a sum not known to be text falls through and is
                // written as an ordinary + between its operands.
                if (n.op == "+" && (!pg_ || textNode(v_, n))) return call("jetadd", n);
                if (n.op == "\\") return call("jetidiv", n);
                if (n.op == "MOD" || n.op == "%") return call("jetmod", n);
                if (n.op == "^") return call("jetpow", n);
                // Both databases divide two integers as integers, so 7 / 2 would give 3 where Jet
                // gives 3.5. Casting the left side is enough. PostgreSQL's REAL has only single
                // precision, hence the other type name.
                if (n.op == "/") {  // always floating point
                    out_.push_back(word("CAST"));
                    out_.push_back(lp());
                    value(*n.kids[0]);
                    out_.push_back(word("AS"));
                    out_.push_back(word(pg_ ? "DOUBLE PRECISION" : "REAL"));
                    out_.push_back(rp());
                } else {
                    operand(*n.kids[0]);
                }
                out_.push_back({K::Op, n.op});
                operand(*n.kids[1]);
                return;
            default:
                // Numbers keep Jet's bitwise result: 6 And 3 in a select list becomes jetand(6,
                // 3), which is 2. With truth values on both sides the logical form is written and
                // turned into -1/0.
                if (bitwise(n, false)) return bits(n);
                openTruthValue();
                truth(n);
                closeTruthValue();
                return;
        }
    }

private:
    // -(truth): SQLite's 1/0 made -1/0; PostgreSQL's Boolean cast to a number first.
    void openTruthValue() {
        // Opens one parenthesis for SQLite and two for PostgreSQL, giving -(x) and -CAST((x) AS
        // INTEGER). closeTruthValue must follow with the same pg_, or the parentheses do not
        // balance.
        out_.push_back({K::Op, "-"});
        if (pg_) out_.push_back(word("CAST"));
        out_.push_back(lp());
        if (pg_) out_.push_back(lp());
    }
    void closeTruthValue() {
        if (pg_) {
            out_.push_back(rp());
            out_.push_back(word("AS"));
            out_.push_back(word("INTEGER"));
        }
        out_.push_back(rp());
    }
    // A parenthesised group standing alone as an operand.
    bool isGroup(const Node& n) const {
        return n.kind == Node::Atom && n.e - n.b >= 2 && v_[n.b].k == K::LParen && matchParen(v_, n.b) == n.e - 1;
    }
    // Whether the node gives a truth value (-1/0, or SQLite's 1/0 in a condition). In a condition a
    // group standing as an operand was itself translated as a condition.
    bool isTruth(const Node& n, bool cond) const {
        // Calls bitwise for Not and Logic, which calls back for the children, so the answer rises
        // from the leaves. Outside a condition a group counts as a number: it already holds -1/0
        // or a plain value, and the bitwise functions give the right result for both.
        switch (n.kind) {
            case Node::Compare:
            case Node::Like:
            case Node::Between:
            case Node::In:
            case Node::IsNull:
                return true;
            case Node::Not:
            case Node::Logic:
                return !bitwise(n, cond);
            case Node::Atom:
                return isExists(n) || (cond && isGroup(n));
            default:
                return false;
        }
    }
    // Jet's And, Or and Not work bit by bit on numbers; on truth values both readings agree, so
    // the logical form (which SQLite can optimise) stays where a truth value is involved: in a
    // condition, where only the result's truth counts, one truth operand is enough.
    bool bitwise(const Node& n, bool cond) const {
        // With cond, a = 1 And 4 stays logical, since one side is a truth value. As a value it is
        // bitwise: jetand(-(a = 1), 4) gives 4 when a is 1, because -1 has all its bits set. Flags
        // And 4 is bitwise in both places.
        if (n.kind == Node::Not) return !isTruth(*n.kids[0], cond);
        if (n.kind != Node::Logic) return false;
        bool a = isTruth(*n.kids[0], cond), b = isTruth(*n.kids[1], cond);
        return cond ? !(a || b) : !(a && b);
    }
    void bits(const Node& n) {
        if (n.kind == Node::Not) return call("jetnot", n);
        call(n.op == "AND" ? "jetand" : "jetor", n);
    }
    // The bitwise result where a truth is wanted: PostgreSQL tests it against 0.
    void bitsAsTruth(const Node& n) {
        if (!pg_) return bits(n);
        bits(n);
        out_.push_back({K::Op, "<>"});
        out_.push_back({K::Number, "0"});
    }
    // Exists (…): the word and its group.
    bool isExists(const Node& n) const {
        return n.kind == Node::Atom && n.e - n.b >= 3 && isWord(v_[n.b], "EXISTS") && v_[n.b + 1].k == K::LParen &&
               matchParen(v_, n.b + 1) == n.e - 1;
    }
    void operand(const Node& n) {
        // The parentheses keep the grouping of the tree whatever precedence the database gives its
        // operators, and a sign under a sign comes out as -(-x). Calls need none. A + written as
        // an operator on PostgreSQL needs none either: the parser yields a bare sum only to the
        // left of another + or - or under a looser operator.
        bool plain =
            n.kind == Node::Atom || n.kind == Node::Cat || n.kind == Node::Call ||
            (n.kind == Node::Binary && (n.op == "+" || n.op == "\\" || n.op == "MOD" || n.op == "%" || n.op == "^"));
        if (!plain) out_.push_back(lp());
        value(n);
        if (!plain) out_.push_back(rp());
    }
    // name(kids…); `asText` casts each argument to text (PostgreSQL's jetcat).
    void call(const char* name, const Node& n, bool asText = false) {
        // Arguments go through value, so a comparison passed to a function arrives as -1/0. Commas
        // delimit them, so no further parentheses are needed.
        out_.push_back(word(name));
        out_.push_back(lp());
        for (std::size_t i = 0; i < n.kids.size(); ++i) {
            if (i) out_.push_back(comma());
            if (asText) {
                out_.push_back(word("CAST"));
                out_.push_back(lp());
            }
            value(*n.kids[i]);
            if (asText) {
                out_.push_back(word("AS"));
                out_.push_back(word("TEXT"));
                out_.push_back(rp());
            }
        }
        out_.push_back(rp());
    }
    // Whether a comparison of these operands takes the collation: always on SQLite, only for
    // text on PostgreSQL (two parameters are text there).
    bool textCompared(const Node& a, const Node& b) const {
        if (!pg_) return true;
        // A number literal on either side settles it as a numeric comparison, even if the other
        // side is text. An operand of unknown type compared with another such operand gets no
        // collation, because PostgreSQL rejects one on a number.
        if (isNumberAtom(v_, a) || isNumberAtom(v_, b)) return false;
        return textNode(v_, a) || textNode(v_, b) || (isParamAtom(v_, a) && isParamAtom(v_, b));
    }
    // Whether the tested operand of Between/In takes the collation on PostgreSQL: text, or a
    // parameter tested against text or parameters only.
    bool textTested(const Node& n, std::initializer_list<const Node*> against) const {
        if (!pg_ || textNode(v_, n)) return true;
        if (!isParamAtom(v_, n)) return false;
        bool any = false;
        // Looks through the raw tokens of what the parameter is tested against: ? IN (1, 2) meets
        // a number and answers false, ? IN ('a', ?) answers true. An operand that is not an atom
        // has an empty range, so the loop does nothing and the check after it answers false.
        for (const Node* o : against) {
            for (std::size_t i = o->b; i < o->e; ++i) {
                if (v_[i].k == K::Number) return false;
                any |= v_[i].k == K::String || v_[i].k == K::Param || v_[i].k == K::Date;
            }
            if (o->kind != Node::Atom) return false;
        }
        return any;
    }
    void collate() {
        out_.push_back(word("COLLATE"));
        out_.push_back(word(kCollation));
    }
    // The tested operand; text compares through the collation when it is not a column (a
    // column brings its own).
    void tested(const Node& n, bool columnElsewhere, std::initializer_list<const Node*> against) {
        // The collation goes on the tested operand and not on the bounds or the list, because it
        // is the left side that governs BETWEEN and IN.
        operand(n);
        if (!columnElsewhere && !isColumnAtom(v_, n) && textTested(n, against)) collate();
    }
    void truth(const Node& n) {
        switch (n.kind) {
            case Node::Compare: {
                const Node& l = *n.kids[0];
                const Node& r = *n.kids[1];
                bool columns = isColumnAtom(v_, l) || isColumnAtom(v_, r);
                operand(l);
                out_.push_back({K::Op, n.op});
                operand(r);
                // COLLATE binds tighter than the comparison, so it attaches to the right operand.
                // An explicit collation on one side is enough for the whole comparison. With a
                // column on either side nothing is written, and the column's own collation
                // applies.
                if (!columns && textCompared(l, r)) collate();
                return;
            }
            case Node::Like:
                if (pg_) {  // Jet's wildcards, case ignored, accents kept
                    // The function has no negated form, so NOT goes in front of the call. The
                    // escape character, when given, is passed as a third argument.
                    if (n.negated) out_.push_back(word("NOT"));
                    call("jetlike", n);
                    return;
                }
                operand(*n.kids[0]);
                if (n.negated) out_.push_back(word("NOT"));
                out_.push_back(word("LIKE"));
                operand(*n.kids[1]);
                if (n.kids.size() > 2) {
                    out_.push_back(word("ESCAPE"));
                    operand(*n.kids[2]);
                }
                return;
            case Node::Between:
                tested(*n.kids[0], false, {n.kids[1].get(), n.kids[2].get()});
                if (n.negated) out_.push_back(word("NOT"));
                out_.push_back(word("BETWEEN"));
                operand(*n.kids[1]);
                out_.push_back(word("AND"));
                operand(*n.kids[2]);
                return;
            case Node::In:
                tested(*n.kids[0], false, {n.kids[1].get()});
                if (n.negated) out_.push_back(word("NOT"));
                out_.push_back(word("IN"));
                value(*n.kids[1]);
                return;
            case Node::IsNull:
                operand(*n.kids[0]);
                out_.push_back(word("IS"));
                if (n.negated) out_.push_back(word("NOT"));
                out_.push_back(word("NULL"));
                return;
            case Node::Not:
                // On a plain number the bitwise reading matters even for truth: Not 5 is -6, which
                // counts as true, while a logical NOT 5 would be false.
                if (bitwise(n, true)) return bitsAsTruth(n);
                out_.push_back(word("NOT"));
                out_.push_back(lp());
                condition(*n.kids[0]);
                out_.push_back(rp());
                return;
            case Node::Logic:
                if (bitwise(n, true)) return bitsAsTruth(n);
                for (std::size_t i = 0; i < 2; ++i) {
                    if (i) out_.push_back(word(n.op));
                    // And inside Or, or Or inside And, is put in parentheses so that the grouping
                    // is visible in the result: a OR b AND c is written a OR (b AND c). Children
                    // with the same operator chain without them.
                    bool wrap = n.kids[i]->kind == Node::Logic && n.kids[i]->op != n.op;
                    if (wrap) out_.push_back(lp());
                    condition(*n.kids[i]);
                    if (wrap) out_.push_back(rp());
                }
                return;
            default:
                value(n);
                return;
        }
    }

    const Toks& v_;
    Toks& out_;
    bool pg_;
};

}  // namespace

// IsNull(x) -> ((x) IS NULL), before the levels are processed so that the new group is read as
// a truth value like any other; IsNull(x, y) of the other dialect -> ifnull(x, y).
Toks rewriteIsNull(const Toks& v, bool pg) {
    Toks out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        // After a dot the word is a column name with its qualifier, not the function.
        bool afterDot = i > 0 && v[i - 1].k == K::Dot;
        if (!afterDot && isWord(v[i], "ISNULL") && i + 1 < v.size() && v[i + 1].k == K::LParen) {
            std::size_t close = matchParen(v, i + 1);
            // The arguments are rewritten first, so a nested IsNull is handled by the recursion.
            // Commas are counted in the original tokens, before the new parentheses exist.
            Toks args = rewriteIsNull(slice(v, i + 2, close), pg);
            if (topLevelCommas(v, i + 2, close) == 0) {
                out.push_back(lp());
                out.push_back(lp());
                out.insert(out.end(), args.begin(), args.end());
                out.push_back(rp());
                out.push_back(word("IS"));
                out.push_back(word("NULL"));
                out.push_back(rp());
            } else {
                out.push_back(word(pg ? "coalesce" : "ifnull"));
                out.push_back(lp());
                out.insert(out.end(), args.begin(), args.end());
                out.push_back(rp());
            }
            // Moves to the closing parenthesis, which the replacement already includes; the loop's
            // increment then goes past it.
            i = close;
            continue;
        }
        out.push_back(v[i]);
    }
    return out;
}

namespace {

// A segment the expression parser cannot read is left as it was, with & and + rewritten.
void emitUnparsed(const Toks& v, const std::vector<Item>& it, std::size_t b, std::size_t e, Toks& out, bool pg) {
    // Mod is replaced here because the parser, which would have turned it into jetmod, gave up on
    // this segment. Groups are copied whole, as they were translated before.
    Toks seg;
    for (std::size_t k = b; k < e; ++k) {
        if (isWord(v[it[k].b], "MOD"))
            seg.push_back({K::Op, "%"});
        else
            append(seg, v, it[k].b, it[k].e);
    }
    Toks done = rewriteChains(seg, pg);
    out.insert(out.end(), done.begin(), done.end());
}

// Rewrites the expressions of one level (its groups are already done). `levelIsCondition`: the
// level's text before any clause word is a condition (a group inside WHERE … AND (…)).
Toks rewriteExpressions(const Toks& v, bool levelIsCondition, bool pg) {
    // Walks the level as an alternation of separators (clause words, commas, semicolons), which
    // are copied while they update the state below, and segments between them, each parsed and
    // emitted as one expression according to that state.
    std::vector<Item> it = items(v, 0, v.size());
    Toks out;
    out.reserve(v.size() + 8);
    bool cond = levelIsCondition;
    // Two words are remembered because ORDER BY and GROUP BY arrive as two tokens: at a sort term
    // clause is BY, and previousClause tells which kind it is.
    std::string clause, previousClause;
    bool selectList = false, distinct = false, aliasNext = false;
    // Jet names unnamed result columns Expr1000, Expr1001 and so on; starting anywhere else would
    // change the names that callers read the columns by.
    int exprNumber = 1000;
    auto separates = [&](std::size_t k) {
        const Tok& t = v[it[k].b];
        return isClauseWord(t) || t.k == K::Comma || t.k == K::Semi;
    };
    // CASE … END sits inside a clause: the clause goes on after END.
    struct State {
        bool cond;
        std::string clause, previousClause;
        bool selectList, distinct;
    };
    std::vector<State> cases;
    OpenCases openCases;
    bool assignmentNext = false;  // right after SET or a comma of its list
    for (std::size_t k = 0; k < it.size();) {
        const Tok& t = v[it[k].b];
        if (separates(k)) {
            assignmentNext = t.k == K::Comma || isWord(t, "SET");
            openCases.see(t, k + 1 < it.size() ? &v[it[k + 1].b] : nullptr);
            if (isWord(t, "CASE")) {
                // The state is saved before CASE itself is recorded as the clause. END puts it
                // back and skips the clause handling below, so a WHERE or a select list continues
                // as if the CASE had been a single operand.
                cases.push_back({cond, clause, previousClause, selectList, distinct});
            } else if (isWord(t, "END") && !cases.empty()) {
                State st = cases.back();
                cases.pop_back();
                cond = st.cond;
                clause = st.clause;
                previousClause = st.previousClause;
                selectList = st.selectList;
                distinct = st.distinct;
                append(out, v, it[k].b, it[k].e);
                ++k;
                continue;
            }
            if (isClauseWord(t)) {
                std::string u = upper(t.t);
                cond = openCases.startsCondition(t);
                // Each SELECT of a UNION starts its own list and its own numbering. TOP would end
                // the list here like other clause words, which is one reason why topToLimit has to
                // run before this function.
                if (u == "SELECT") {
                    selectList = true;
                    distinct = false;
                    exprNumber = 1000;
                } else if (u == "DISTINCT" || u == "DISTINCTROW" || u == "ALL") {
                    distinct = distinct || (selectList && u == "DISTINCT");
                } else if (u != "AS") {
                    selectList = false;
                }
                // The segment after AS is a name, so it must not receive an alias of its own or
                // count as a result column.
                aliasNext = u == "AS";
                previousClause = clause;
                clause = u;
            }
            append(out, v, it[k].b, it[k].e);
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < it.size() && !separates(end)) ++end;
        std::size_t start = k;
        // Inside a CASE the segments are parts of one column, not columns, so they get neither
        // alias nor number.
        const bool inSelectList = selectList && !aliasNext && cases.empty();
        aliasNext = false;
        const bool orderTerm = clause == "BY" && (previousClause == "ORDER" || previousClause == "GROUP");
        if (clause == "SET" && assignmentNext) {  // column = value
            // Skips the target column, with its qualifier if there is one, so that the = of the
            // assignment is not read as a comparison. In SET a = b = 1 only b = 1 is parsed, and a
            // receives -(b = 1).
            std::size_t eq = start + 1;
            if (eq + 2 < end && v[it[eq].b].k == K::Dot) eq += 2;
            if (eq < end && isOp(v[it[eq].b], "=")) start = eq + 1;
        }
        ExprParser parser(v, it, start, end);
        // The range is empty for SET a = CASE …, where the segment ends at the CASE. No tree
        // results, and emitUnparsed copies the column and its = sign.
        NodeP n = start < end ? parser.parseAll() : nullptr;
        if (!n) {
            emitUnparsed(v, it, k, end, out, pg);
            k = end;
            continue;
        }
        // Writes the assignment's column and = sign, which were left out of the parse. Without SET
        // the range is empty.
        for (std::size_t j = k; j < start; ++j) append(out, v, it[j].b, it[j].e);
        ExprEmitter emit(v, out, pg);
        if (cond)
            emit.condition(*n);
        else
            emit.value(*n);
        const bool column = isColumnAtom(v, *n);
        // A bare number in ORDER BY is the position of a result column, as in ORDER BY 2, and must
        // stay a bare number.
        const bool number = n->kind == Node::Atom && n->e - n->b == 1 && v[n->b].k == K::Number;
        // PostgreSQL: text only, and on every text expression of a select list, so that a GROUP BY
        // of the same expression (which takes the collation) matches it.
        const bool text = !pg || textNode(v, *n);
        if (orderTerm && !column && !number && text) {
            out.push_back(word("COLLATE"));
            out.push_back(word(kCollation));
        }
        if (inSelectList && !column) {
            // On SQLite the collation matters in the list only under DISTINCT, where it decides
            // which rows count as equal.
            if (pg ? text : distinct) {
                out.push_back(word("COLLATE"));
                out.push_back(word(kCollation));
            }
            // The number advances for an aliased expression too but not for a plain column: SELECT
            // a, b + 1 AS x, c + 1 names the last one Expr1001. A star does not parse as an
            // expression, so it never gets this far and takes no alias.
            bool aliased = end < it.size() && isWord(v[it[end].b], "AS");
            if (!aliased) {
                out.push_back(word("AS"));
                out.push_back({K::Bracket, "Expr" + std::to_string(exprNumber)});
            }
            ++exprNumber;
        }
        k = end;
    }
    return out;
}

// Whether the group (i … close) of a level stands where only its truth counts: in a WHERE, ON,
// HAVING or WHEN clause, alone or joined by And/Or/Not.
bool groupIsCondition(const Toks& in, std::size_t i, std::size_t close, bool clauseIsCondition) {
    // The answer fixes how the inside of the group is translated, so it must agree with what the
    // emitter assumes about groups in a condition. The arguments of a function fail the test, as
    // the token before them is the function's name.
    if (!clauseIsCondition) return false;
    bool prevOk = i == 0 || isConditionClause(in[i - 1]) || isWord(in[i - 1], "AND") || isWord(in[i - 1], "OR") ||
                  isWord(in[i - 1], "NOT");
    if (i >= 2 && isWord(in[i - 1], "AND")) {  // the And of Between … And
        // Searches backwards for the BETWEEN that this AND may belong to, stopping at an earlier
        // AND, OR or clause word. In x BETWEEN 1 AND (2) the group is a bound, so it is translated
        // as a value.
        for (std::size_t j = i - 1; j-- > 0;) {
            if (isWord(in[j], "BETWEEN")) return false;
            if (isWord(in[j], "AND") || isWord(in[j], "OR") || isClauseWord(in[j])) break;
        }
    }
    std::size_t n = close + 1;
    // Whatever else follows makes the group an operand: in WHERE (a = 1) = b it must give -1/0,
    // because its value is compared.
    bool nextOk =
        n >= in.size() || isWord(in[n], "AND") || isWord(in[n], "OR") || in[n].k == K::Semi || isClauseWord(in[n]);
    return prevOk && nextOk;
}

// Min(x) and Max(x) of one argument that is not a column (a column brings its own collation):
// text is ordered through the collation there too.
bool ordersItsArgument(const Toks& in, std::size_t open, std::size_t close) {
    if (open == 0 || !(isWord(in[open - 1], "MIN") || isWord(in[open - 1], "MAX"))) return false;
    if (open >= 2 && in[open - 2].k == K::Dot) return false;
    // An empty group has nothing to order, and with several arguments this is not the aggregate of
    // one expression. DISTINCT and ALL are refused next because the extra parentheses would
    // enclose the keyword and break the syntax.
    if (close == open + 1 || topLevelCommas(in, open + 1, close) != 0) return false;
    if (isWord(in[open + 1], "DISTINCT") || isWord(in[open + 1], "ALL")) return false;
    // A temporary atom over the whole argument lets isColumnAtom judge it, including a column in
    // its own parentheses.
    Node whole = {Node::Atom, {}, false, open + 1, close, {}};
    return !isColumnAtom(in, whole);
}

}  // namespace

// One level of parentheses (and, through it, every level inside): words, Format compares, TOP,
// then the expressions, read as truth values where `cond`; DDL only has its operator chains.
Toks processLevel(const Toks& in, bool cond, bool ddl, bool pg) {
    Toks v;
    v.reserve(in.size());
    bool clauseIsCondition = cond;
    OpenCases openCases;
    for (std::size_t i = 0; i < in.size();) {
        if (in[i].k == K::LParen) {
            // Groups are translated before the level that contains them. The steps at the end then
            // meet each group as one finished item, which they copy without translating its
            // expressions again.
            std::size_t close = matchParen(in, i);
            Toks inner =
                processLevel(slice(in, i + 1, close), groupIsCondition(in, i, close, clauseIsCondition), ddl, pg);
            v.push_back(lp());
            // The column test reads the original tokens and the text test the translated ones,
            // since textTokens knows the functions by their translated names.
            const bool ordered = !ddl && ordersItsArgument(in, i, close) && (!pg || textTokens(inner, 0, inner.size()));
            // The inner parentheses make the collation apply to the whole argument. In MAX(a & b)
            // without them COLLATE would stick to the last operand wherever the argument is
            // written with an operator.
            if (ordered) v.push_back(lp());
            v.insert(v.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
            if (ordered) {
                v.push_back(rp());
                v.push_back(word("COLLATE"));
                v.push_back(word(kCollation));
            }
            v.push_back(rp());
            i = close + 1;
        } else if (in[i].k == K::RParen) {
            // Matching parentheses are consumed together with their group, so one met here has no
            // opening partner.
            fail("unbalanced parentheses in SQL text");
        } else {
            // see comes before startsCondition so that CASE and END are counted first. Tokens
            // inside groups are not shown to this tracker; the recursive call has its own.
            openCases.see(in[i], i + 1 < in.size() ? &in[i + 1] : nullptr);
            if (isClauseWord(in[i])) clauseIsCondition = openCases.startsCondition(in[i]);
            v.push_back(in[i++]);
        }
    }
    // The order matters: the Format step looks for a translated name, TOP has to be gone before
    // the select list is followed, and the expressions come last so that they read the finished
    // words.
    v = rewriteWords(std::move(v));
    v = numericFormatCompares(std::move(v));
    v = topToLimit(std::move(v));
    return ddl ? rewriteChains(v, pg) : rewriteExpressions(v, cond, pg);
}

}  // namespace engine::jet
