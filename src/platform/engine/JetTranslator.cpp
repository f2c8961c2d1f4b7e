#include "JetTranslator.h"

#include <cctype>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DataLayer.h"
#include "runtime/Error.h"

namespace engine {
namespace {

enum class K { Word, Bracket, String, Number, Date, Param, Op, Dot, LParen, RParen, Comma, Semi };

struct Tok {
    K k;
    std::string t;   // Word/Number/Op: as written; Bracket: the name; String/Date: the value
    int param = 0;   // Param: >0 the caller's n-th "?", -1 the parameter view's placeholder
};
using Toks = std::vector<Tok>;

[[noreturn]] void fail(const std::string& what) { rt::raise(DatabaseError, what, "DataLayer"); }

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
bool isWord(const Tok& t, std::string_view upperName) {
    if (t.k != K::Word || t.t.size() != upperName.size()) return false;
    for (std::size_t i = 0; i < t.t.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(t.t[i])) != upperName[i]) return false;
    return true;
}
bool isOp(const Tok& t, std::string_view op) { return t.k == K::Op && t.t == op; }

bool identStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool identPart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// Jet date literal contents: m/d/yyyy (US order, as Jet reads it), yyyy-mm-dd or yyyy/mm/dd,
// each with an optional time h:nn[:ss] [AM|PM]. Gives "YYYY-MM-DD HH:MM:SS".
bool parseJetDate(std::string_view s, std::string& out) {
    int a = 0, b = 0, c = 0, h = 0, n = 0, sec = 0;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && s[i] == ' ') ++i;
    };
    auto number = [&](int& v, int maxDigits) {
        std::size_t start = i;
        v = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < static_cast<std::size_t>(maxDigits))
            v = v * 10 + (s[i++] - '0');
        return i > start;
    };
    skipBlanks();
    if (!number(a, 4)) return false;
    if (i >= s.size() || (s[i] != '/' && s[i] != '-')) return false;
    char sep = s[i++];
    if (!number(b, 2) || i >= s.size() || s[i] != sep) return false;
    ++i;
    if (!number(c, 4)) return false;
    int year, month, day;
    if (c > 9999) return false;
    if (a > 31) {  // yyyy-mm-dd
        year = a, month = b, day = c;
    } else {       // m/d/yyyy
        month = a, day = b, year = c < 100 ? (c < 30 ? 2000 + c : 1900 + c) : c;
    }
    skipBlanks();
    if (i < s.size()) {
        if (!number(h, 2) || i >= s.size() || s[i] != ':') return false;
        ++i;
        if (!number(n, 2)) return false;
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (!number(sec, 2)) return false;
        }
        skipBlanks();
        std::string rest = upper(s.substr(i));
        if (rest == "PM" && h < 12) h += 12;
        else if (rest == "AM" && h == 12) h = 0;
        else if (!rest.empty() && rest != "AM" && rest != "PM") return false;
    }
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1] || h > 23 || n > 59 || sec > 59) return false;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, h, n, sec);
    out = buf;
    return true;
}

// Tokenizes; comments and blanks vanish (the renderer puts single blanks back).
Toks tokenize(std::string_view s, int& paramCount) {
    Toks v;
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            std::size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos) fail("unterminated comment in SQL text");
            i = end + 2;
        } else if (c == '\'' || c == '"') {
            std::string value;
            std::size_t j = i + 1;
            for (;;) {
                if (j >= n) fail("unterminated string in SQL text");
                if (s[j] == static_cast<char>(c)) {
                    if (j + 1 < n && s[j + 1] == static_cast<char>(c)) {
                        value += static_cast<char>(c);
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += s[j++];
            }
            v.push_back({K::String, std::move(value)});
            i = j + 1;
        } else if (c == '[') {
            std::size_t end = s.find(']', i + 1);
            if (end == std::string_view::npos) fail("unterminated [name] in SQL text");
            v.push_back({K::Bracket, std::string(s.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '`') {
            std::size_t end = s.find('`', i + 1);
            if (end == std::string_view::npos) fail("unterminated `name` in SQL text");
            v.push_back({K::Bracket, std::string(s.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '#') {
            std::size_t end = s.find('#', i + 1);
            std::string iso;
            if (end == std::string_view::npos || !parseJetDate(s.substr(i + 1, end - i - 1), iso))
                fail("invalid #date# in SQL text");
            v.push_back({K::Date, std::move(iso)});
            i = end + 1;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t j = i;
            while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            if (j < n && s[j] == '.') {
                ++j;
                while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            }
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    j = k;
                    while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                }
            }
            v.push_back({K::Number, std::string(s.substr(i, j - i))});
            i = j;
        } else if (identStart(c)) {
            std::size_t j = i + 1;
            while (j < n && identPart(static_cast<unsigned char>(s[j]))) ++j;
            v.push_back({K::Word, std::string(s.substr(i, j - i))});
            i = j;
        } else if (c == '?') {
            v.push_back({K::Param, "?", ++paramCount});
            ++i;
        } else if (c == '(') {
            v.push_back({K::LParen, "("});
            ++i;
        } else if (c == ')') {
            v.push_back({K::RParen, ")"});
            ++i;
        } else if (c == ',') {
            v.push_back({K::Comma, ","});
            ++i;
        } else if (c == ';') {
            v.push_back({K::Semi, ";"});
            ++i;
        } else if (c == '.') {
            v.push_back({K::Dot, "."});
            ++i;
        } else {
            static const char* two[] = {"<>", "<=", ">=", "!=", "==", "||", "<<", ">>"};
            std::string op(1, static_cast<char>(c));
            if (i + 1 < n)
                for (const char* t : two)
                    if (s[i] == t[0] && s[i + 1] == t[1]) op = t;
            v.push_back({K::Op, op});
            i += op.size();
        }
    }
    return v;
}

std::string quoteLiteral(const std::string& value) {
    std::string out = "'";
    for (char ch : value) {
        if (ch == '\'') out += '\'';
        out += ch;
    }
    out += '\'';
    return out;
}

std::string render(const Toks& v) {
    std::string out;
    out.reserve(v.size() * 6);
    const Tok* prev = nullptr;
    for (const Tok& t : v) {
        if (prev) {
            bool noSpace = t.k == K::RParen || t.k == K::Comma || t.k == K::Dot || prev->k == K::LParen ||
                           prev->k == K::Dot || (t.k == K::LParen && prev->k == K::Word && prev->t.rfind("jet", 0) == 0);
            if (!noSpace) out += ' ';
        }
        switch (t.k) {
            case K::Bracket: out += '['; out += t.t; out += ']'; break;
            case K::String:
            case K::Date: out += quoteLiteral(t.t); break;
            case K::Param: out += '?'; out += std::to_string(t.param); break;
            default: out += t.t; break;
        }
        prev = &t;
    }
    return out;
}

// Index of the ")" matching the "(" at i.
std::size_t matchParen(const Toks& v, std::size_t i) {
    int depth = 0;
    for (std::size_t j = i; j < v.size(); ++j) {
        if (v[j].k == K::LParen) ++depth;
        else if (v[j].k == K::RParen && --depth == 0) return j;
    }
    fail("unbalanced parentheses in SQL text");
}

// The end (exclusive) of the item that starts at i: a whole group for "(", else one token.
std::size_t itemEnd(const Toks& v, std::size_t i) {
    return v[i].k == K::LParen ? matchParen(v, i) + 1 : i + 1;
}

Toks slice(const Toks& v, std::size_t b, std::size_t e) { return Toks(v.begin() + static_cast<std::ptrdiff_t>(b), v.begin() + static_cast<std::ptrdiff_t>(e)); }
void append(Toks& out, const Toks& v, std::size_t b, std::size_t e) {
    out.insert(out.end(), v.begin() + static_cast<std::ptrdiff_t>(b), v.begin() + static_cast<std::ptrdiff_t>(e));
}
Tok word(std::string w) { return {K::Word, std::move(w)}; }
Tok lp() { return {K::LParen, "("}; }
Tok rp() { return {K::RParen, ")"}; }
Tok comma() { return {K::Comma, ","}; }

// Jet function names and the SQLite functions registered for them.
const std::unordered_map<std::string, std::string>& functionNames() {
    static const std::unordered_map<std::string, std::string> names = {
        {"NZ", "jetnz"},         {"VAL", "jetval"},         {"CDBL", "jetcdbl"},
        {"CINT", "jetcint"},     {"CLNG", "jetclng"},       {"CSTR", "jetcstr"},
        {"CDATE", "jetcdate"},   {"CBOOL", "jetcbool"},     {"INT", "jetint"},
        {"FIX", "jetfix"},       {"FORMAT", "jetformat"},   {"LEN", "jetlen"},
        {"MID", "jetmid"},       {"LEFT", "jetleft"},       {"RIGHT", "jetright"},
        {"INSTR", "jetinstr"},   {"UCASE", "jetucase"},     {"LCASE", "jetlcase"},
        {"YEAR", "jetyear"},     {"MONTH", "jetmonth"},     {"DAY", "jetday"},
        {"HOUR", "jethour"},     {"MINUTE", "jetminute"},   {"SECOND", "jetsecond"},
        {"DATEADD", "jetdateadd"}, {"DATEDIFF", "jetdatediff"}, {"DATEPART", "jetdatepart"},
        {"DATESERIAL", "jetdateserial"}, {"DATEVALUE", "jetdatevalue"},
        {"NOW", "jetnow"},       {"DATE", "jetdate"},       {"ISNUMERIC", "jetisnumeric"},
    };
    return names;
}

// Words at which a & or + operand ends (they bind looser than & or are clause words).
bool isBoundaryWord(const Tok& t) {
    static const std::unordered_set<std::string> words = {
        "AND", "OR", "NOT", "XOR", "EQV", "IMP", "LIKE", "IS", "IN", "BETWEEN", "SELECT", "FROM", "WHERE",
        "ON", "SET", "AS", "THEN", "ELSE", "WHEN", "CASE", "END", "GROUP", "ORDER", "BY", "HAVING", "JOIN",
        "INNER", "LEFT", "RIGHT", "OUTER", "FULL", "CROSS", "UNION", "ALL", "DISTINCT", "DISTINCTROW",
        "TOP", "VALUES", "INTO", "UPDATE", "DELETE", "INSERT", "LIMIT", "OFFSET", "ASC", "DESC", "ESCAPE",
        "COLLATE", "NOCASE", "EXISTS", "EXCEPT", "INTERSECT", "GLOB", "REGEXP", "MATCH", "ISNULL", "NOTNULL", "WITH"};
    return t.k == K::Word && words.count(upper(t.t)) > 0;
}
bool isComparison(const Tok& t) {
    return t.k == K::Op && (t.t == "=" || t.t == "<>" || t.t == "<" || t.t == ">" || t.t == "<=" ||
                            t.t == ">=" || t.t == "!=" || t.t == "==");
}
bool isBoundary(const Tok& t) {
    return isBoundaryWord(t) || isComparison(t) || t.k == K::Comma || t.k == K::Semi;
}
// A token after which a "+" or "-" is binary.
bool endsOperand(const Tok& t) {
    switch (t.k) {
        case K::Bracket: case K::String: case K::Number: case K::Date: case K::Param: case K::RParen: return true;
        case K::Word: return !isBoundaryWord(t);
        default: return false;
    }
}

struct Item {
    std::size_t b, e;  // token range
};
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
    std::vector<std::size_t> ops;  // indexes into it of binary + and -
    bool anyPlus = false;
    for (std::size_t k = ib + 1; k < ie; ++k) {
        const Tok& t = v[it[k].b];
        if ((isOp(t, "+") || isOp(t, "-")) && endsOperand(v[it[k - 1].e - 1])) {
            ops.push_back(k);
            anyPlus |= t.t == "+";
        }
    }
    if (!anyPlus) {
        if (ib < ie) append(out, v, it[ib].b, it[ie - 1].e);
        return;
    }
    auto termEnd = [&](std::size_t n) { return n < ops.size() ? ops[n] : ie; };
    Toks acc;
    if (ib < termEnd(0)) append(acc, v, it[ib].b, it[termEnd(0) - 1].e);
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

// & chains become jetcat(a, b, …); + inside each operand becomes jetadd.
Toks rewriteChains(const Toks& v) {
    std::vector<Item> it = items(v, 0, v.size());
    Toks out;
    std::size_t k = 0;
    while (k < it.size()) {
        if (isBoundary(v[it[k].b])) {
            append(out, v, it[k].b, it[k].e);
            ++k;
            continue;
        }
        std::size_t segEnd = k;
        while (segEnd < it.size() && !isBoundary(v[it[segEnd].b])) ++segEnd;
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
                if (operands[n].first == operands[n].second) fail("syntax error near \"&\"");
                emitSum(v, it, operands[n].first, operands[n].second, out);
            }
            out.push_back(rp());
        }
        k = segEnd;
    }
    return out;
}

std::size_t topLevelCommas(const Toks& v, std::size_t b, std::size_t e) {
    std::size_t n = 0;
    for (std::size_t i = b; i < e; i = itemEnd(v, i))
        if (v[i].k == K::Comma) ++n;
    return n;
}

// Word-level rewrites of one level (nested groups are already done).
Toks rewriteWords(const Toks& v) {
    Toks out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size();) {
        const Tok& t = v[i];
        std::size_t next = itemEnd(v, i);
        bool afterDot = !out.empty() && out.back().k == K::Dot;
        bool call = next < v.size() && v[next].k == K::LParen && !afterDot && i + 1 == next;
        if (t.k == K::Word && !afterDot) {
            std::string u = upper(t.t);
            if (call && u == "ISNULL") {
                std::size_t close = matchParen(v, next);
                if (topLevelCommas(v, next + 1, close) == 0) {  // Jet IsNull(x)
                    out.push_back(lp());
                    out.push_back(lp());
                    append(out, v, next + 1, close);
                    out.push_back(rp());
                    out.push_back(word("IS"));
                    out.push_back(word("NULL"));
                    out.push_back(rp());
                } else {  // IsNull(x, y) of the other dialect
                    out.push_back(word("ifnull"));
                    append(out, v, next, close + 1);
                }
                i = close + 1;
                continue;
            }
            if (call) {
                auto f = functionNames().find(u);
                if (f != functionNames().end()) {
                    out.push_back(word(f->second));
                    ++i;
                    continue;
                }
            } else {
                if (u == "TRUE") { out.push_back({K::Number, "-1"}); ++i; continue; }
                if (u == "FALSE") { out.push_back({K::Number, "0"}); ++i; continue; }
                if (u == "NOW") {
                    out.push_back(word("jetnow"));
                    out.push_back(lp());
                    out.push_back(rp());
                    ++i;
                    continue;
                }
                if (u == "MOD") { out.push_back({K::Op, "%"}); ++i; continue; }
            }
        }
        append(out, v, i, next);
        i = next;
    }
    return out;
}

// Format(…) compared with a bare number: Jet compares the text as a number, so compare the
// number of the formatted text.
Toks numericFormatCompares(const Toks& v) {
    std::vector<Item> it = items(v, 0, v.size());
    auto isFormatCall = [&](std::size_t k) {
        return k + 1 < it.size() && isWord(v[it[k].b], "JETFORMAT") && v[it[k + 1].b].k == K::LParen;
    };
    auto isNumberAt = [&](std::size_t k) { return k < it.size() && v[it[k].b].k == K::Number; };
    std::vector<bool> wrap(it.size(), false);
    bool any = false;
    for (std::size_t k = 0; k < it.size(); ++k) {
        if (!isFormatCall(k)) continue;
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
            ++k;
        } else {
            append(out, v, it[k].b, it[k].e);
        }
    }
    return out;
}

// SELECT [DISTINCT] TOP n … -> SELECT [DISTINCT] … LIMIT n (at the end of this level).
Toks topToLimit(const Toks& v) {
    std::vector<Item> it = items(v, 0, v.size());
    Toks out;
    std::string limit;
    for (std::size_t k = 0; k < it.size(); ++k) {
        const Tok& t = v[it[k].b];
        if (isWord(t, "TOP") && k > 0) {
            const Tok& prev = v[it[k - 1].b];
            bool afterSelect = isWord(prev, "SELECT") || isWord(prev, "DISTINCT") || isWord(prev, "ALL") ||
                               isWord(prev, "DISTINCTROW");
            if (afterSelect && k + 1 < it.size() && v[it[k + 1].b].k == K::Number) {
                if (k + 2 < it.size() && isWord(v[it[k + 2].b], "PERCENT")) fail("TOP … PERCENT is not supported");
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

// Jet compares text without regard to case. Columns carry their own collation; where a
// function result is compared with something that is not a column (a literal, another
// function), the comparison is made NOCASE.
Toks collateExpressionCompares(const Toks& v) {
    std::vector<Item> it = items(v, 0, v.size());
    auto isCall = [&](std::size_t b, std::size_t e) {
        return e - b == 2 && v[it[b].b].k == K::Word && v[it[b + 1].b].k == K::LParen;
    };
    auto isName = [&](std::size_t k) {
        const Tok& t = v[it[k].b];
        return t.k == K::Bracket || (t.k == K::Word && !isBoundaryWord(t));
    };
    auto isColumn = [&](std::size_t b, std::size_t e) {
        if (e - b == 1) return isName(b);
        return e - b == 3 && isName(b) && v[it[b + 1].b].k == K::Dot && isName(b + 2);
    };
    std::vector<bool> after(it.size(), false);
    bool any = false;
    for (std::size_t k = 1; k + 1 < it.size(); ++k) {
        if (!isComparison(v[it[k].b])) continue;
        std::size_t lb = k;
        while (lb > 0 && !isBoundary(v[it[lb - 1].b])) --lb;
        std::size_t re = k + 1;
        while (re < it.size() && !isBoundary(v[it[re].b])) ++re;
        if (lb == k || re == k + 1 || isColumn(lb, k) || isColumn(k + 1, re)) continue;
        if (isCall(lb, k)) after[k - 1] = any = true;
        else if (isCall(k + 1, re)) after[re - 1] = any = true;
    }
    if (!any) return v;
    Toks out;
    for (std::size_t k = 0; k < it.size(); ++k) {
        append(out, v, it[k].b, it[k].e);
        if (after[k]) {
            out.push_back(word("COLLATE"));
            out.push_back(word("NOCASE"));
        }
    }
    return out;
}

Toks processLevel(const Toks& in) {
    Toks v;
    v.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        if (in[i].k == K::LParen) {
            std::size_t close = matchParen(in, i);
            Toks inner = processLevel(slice(in, i + 1, close));
            v.push_back(lp());
            v.insert(v.end(), inner.begin(), inner.end());
            v.push_back(rp());
            i = close + 1;
        } else if (in[i].k == K::RParen) {
            fail("unbalanced parentheses in SQL text");
        } else {
            v.push_back(in[i++]);
        }
    }
    v = rewriteWords(v);
    v = numericFormatCompares(v);
    v = topToLimit(v);
    return collateExpressionCompares(rewriteChains(v));
}

// ---- UPDATE a INNER JOIN b ON … SET … WHERE … ----------------------------------------------

struct TableRef {
    Toks name;          // the table token(s)
    std::string alias;  // alias or table name, as written
    bool aliased = false;
};

bool isJoinWord(const Tok& t) {
    return isWord(t, "INNER") || isWord(t, "LEFT") || isWord(t, "RIGHT") || isWord(t, "OUTER") ||
           isWord(t, "FULL") || isWord(t, "CROSS") || isWord(t, "JOIN");
}

// Splits a join tree into its tables and ON conditions; `onlyInner` tells whether every join
// is an inner join.
void parseJoinTree(const Toks& v, std::size_t b, std::size_t e, std::vector<TableRef>& tables,
                   std::vector<Toks>& conditions, bool& onlyInner) {
    onlyInner = true;
    bool expectTable = true;
    std::size_t i = b;
    while (i < e) {
        const Tok& t = v[i];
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
                if (v[i].k == K::LParen) ++depth;
                else if (v[i].k == K::RParen) {
                    if (depth == 0) break;
                    --depth;
                } else if (depth == 0 && isJoinWord(v[i])) break;
                ++i;
            }
            conditions.push_back(slice(v, start, i));
            continue;
        }
        fail("cannot read the tables of UPDATE … JOIN");
    }
}

bool sameName(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

Toks rewriteUpdateJoin(const Toks& v) {
    if (v.empty() || !isWord(v[0], "UPDATE")) return v;
    std::size_t set = 0, where = v.size();
    bool hasJoin = false;
    for (std::size_t i = 1; i < v.size(); i = itemEnd(v, i)) {
        if (!set && isWord(v[i], "SET")) set = i;
        else if (set && isWord(v[i], "WHERE")) { where = i; break; }
    }
    if (!set) return v;
    for (std::size_t i = 1; i < set; ++i)
        if (isWord(v[i], "JOIN")) hasJoin = true;
    if (!hasJoin) return v;

    std::vector<TableRef> tables;
    std::vector<Toks> conditions;
    bool onlyInner = true;
    parseJoinTree(v, 1, set, tables, conditions, onlyInner);

    // Assignments: qualifier.column = expression.
    struct Assignment { std::string qualifier; Tok column; Toks value; };
    std::vector<Assignment> sets;
    for (std::size_t i = set + 1; i < where;) {
        std::size_t end = i;
        while (end < where && v[end].k != K::Comma) end = itemEnd(v, end);
        std::size_t eq = i;
        while (eq < end && !isOp(v[eq], "=")) ++eq;
        if (eq == end || eq == i) fail("cannot read the SET list of UPDATE … JOIN");
        Assignment a;
        a.column = v[eq - 1];
        if (eq - i == 3 && v[i + 1].k == K::Dot) a.qualifier = v[i].t;
        else if (eq - i != 1) fail("cannot read the SET list of UPDATE … JOIN");
        a.value = slice(v, eq + 1, end);
        sets.push_back(std::move(a));
        i = end < where ? end + 1 : end;
    }
    std::string target = sets.front().qualifier.empty() ? tables.front().alias : sets.front().qualifier;
    for (const Assignment& a : sets)
        if (!a.qualifier.empty() && !sameName(a.qualifier, target))
            fail("UPDATE … JOIN that sets columns of more than one table is not supported");
    const TableRef* targetRef = nullptr;
    for (const TableRef& t : tables)
        if (sameName(t.alias, target)) { targetRef = &t; break; }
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
            out.push_back(sets[n].column);
            out.push_back({K::Op, "="});
            out.insert(out.end(), sets[n].value.begin(), sets[n].value.end());
        }
        out.push_back(word("FROM"));
        bool first = true;
        for (const TableRef& t : tables) {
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
    Toks targetRowid{{K::Bracket, targetRef->alias}, {K::Dot, "."}, word("rowid")};
    out.push_back(word("AS"));
    out.push_back(word("u__"));
    out.push_back(word("SET"));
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
        out.push_back(word("rowid"));
        if (!whereCond.empty()) {
            out.push_back(word("AND"));
            out.push_back(lp());
            out.insert(out.end(), whereCond.begin(), whereCond.end());
            out.push_back(rp());
        }
        out.push_back(word("LIMIT"));
        out.push_back({K::Number, "1"});
        out.push_back(rp());
    }
    out.push_back(word("WHERE"));
    out.push_back(word("u__"));
    out.push_back({K::Dot, "."});
    out.push_back(word("rowid"));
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
    Toks out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].k == K::Bracket && i + 1 < v.size() && v[i + 1].k == K::Bracket &&
            sameName(v[i + 1].t, "#Parameter")) {
            std::optional<std::string> text = views ? views(v[i].t) : std::nullopt;
            if (!text) fail("unknown parameter view [" + v[i].t + "]");
            int count = 0;
            Toks body = tokenize(*text, count);
            if (count != 1) fail("parameter view [" + v[i].t + "] must have exactly one \"?\"");
            while (!body.empty() && body.back().k == K::Semi) body.pop_back();
            for (Tok& t : body)
                if (t.k == K::Param) t.param = -1;
            out.push_back(lp());
            out.insert(out.end(), body.begin(), body.end());
            out.push_back(rp());
            out.push_back(word("AS"));
            out.push_back(v[i]);
            used = true;
            ++i;
            continue;
        }
        out.push_back(v[i]);
    }
    return out;
}

}  // namespace

Translation translateJet(std::string_view jet, const ParameterViewLookup& views) {
    Translation tr;
    int count = 0;
    Toks v = tokenize(jet, count);
    tr.userParams = count;
    while (!v.empty() && v.back().k == K::Semi) v.pop_back();
    bool viewUsed = false;
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i].k == K::Bracket && v[i + 1].k == K::Bracket) {
            v = substituteParameterViews(v, views, viewUsed);
            break;
        }
    if (viewUsed) tr.viewParam = count + 1;
    for (Tok& t : v)
        if (t.k == K::Param && t.param < 0) t.param = tr.viewParam;
    v = processLevel(v);
    v = rewriteUpdateJoin(v);
    tr.sql = render(v);
    return tr;
}

std::string bareTableName(std::string_view sql) {
    int count = 0;
    Toks v;
    try {
        v = tokenize(sql, count);
    } catch (const rt::Error&) {
        return {};
    }
    while (!v.empty() && v.back().k == K::Semi) v.pop_back();
    if (v.size() != 1) return {};
    if (v[0].k == K::Bracket) return v[0].t;
    if (v[0].k == K::Word && !isBoundaryWord(v[0]) && !isWord(v[0], "PRAGMA") && !isWord(v[0], "VACUUM") &&
        !isWord(v[0], "BEGIN") && !isWord(v[0], "COMMIT") && !isWord(v[0], "ROLLBACK"))
        return v[0].t;
    return {};
}

}  // namespace engine
