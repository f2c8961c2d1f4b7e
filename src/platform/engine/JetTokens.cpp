// The Jet dialect read as tokens, and tokens written back as SQLite's or PostgreSQL's text.
#include "platform/engine/JetTokens.h"

#include <cctype>
#include <cstdio>

#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"

namespace engine::jet {

// Turns SQL text into tokens and tokens back into text for SQLite or PostgreSQL. The tokenizer
// settles what depends on Jet's spelling: it unescapes strings, converts date literals to ISO form
// and numbers the parameters. The rewriting code can therefore move and copy tokens without regard
// to quoting, and render alone decides how each kind is written for the server. Small helpers find
// matching parentheses and copy ranges. Text that cannot be read raises a database error through
// fail, which does not return.
[[noreturn]] void fail(const std::string& what) { rt::raise(DatabaseError, what, "DataLayer"); }

// Jet date literal contents: m/d/yyyy (US order, as Jet reads it; d/m/yyyy when the month
// would be out of range), yyyy-mm-dd or yyyy/mm/dd,
// each with an optional time h:nn[:ss] [AM|PM]. Gives "YYYY-MM-DD HH:MM:SS".
bool parseJetDate(std::string_view s, std::string& out) {
    int a = 0, b = 0, c = 0, h = 0, n = 0, sec = 0;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && s[i] == ' ') ++i;
    };
    // Reads at most maxDigits digits and reports whether there was at least one. Surplus digits
    // stay unread and then fail the separator test, as the 5 in 12345/1/2024 does.
    auto number = [&](int& v, int maxDigits) {
        std::size_t start = i;
        v = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) &&
               i - start < static_cast<std::size_t>(maxDigits))
            v = v * 10 + (s[i++] - '0');
        return i > start;
    };
    skipBlanks();
    if (!number(a, 4)) return false;
    if (i >= s.size() || (s[i] != '/' && s[i] != '-')) return false;
    char sep = s[i++];
    // The second separator must equal the first, so 1/2-2024 is refused.
    if (!number(b, 2) || i >= s.size() || s[i] != sep) return false;
    ++i;
    if (!number(c, 4)) return false;
    int year, month, day;
    if (c > 9999) return false;
    // No day or month exceeds 31, so a larger first number can only be a year.
    if (a > 31) {  // yyyy-mm-dd
        year = a, month = b, day = c;
    } else {  // m/d/yyyy
        // Two-digit years turn at 30: 3/4/29 is 2029 and 3/4/30 is 1930.
        month = a, day = b, year = c < 100 ? (c < 30 ? 2000 + c : 1900 + c) : c;
        // 25/12/2023 starts as month 25, day 12 and is swapped to 25 December. 4/3/2023 stays 3
        // April, and 13/13/2023 is not swapped and fails the range check.
        if (month > 12 && day <= 12) std::swap(month, day);  // Jet falls back to day first
    }
    skipBlanks();
    // Without a time all three parts stay zero, which gives midnight. An hour needs its minutes,
    // so 5 PM alone is refused.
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
        // 1:05 PM becomes 13:05 and 12:30 AM becomes 00:30, while 12:15 PM keeps its 12. Any other
        // trailing text is refused.
        if (rest == "PM" && h < 12)
            h += 12;
        else if (rest == "AM" && h == 12)
            h = 0;
        else if (!rest.empty() && rest != "AM" && rest != "PM")
            return false;
    }
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Checked before out is written, so a refused date leaves the caller's string untouched.
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1] || h > 23 || n > 59 || sec > 59) return false;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, h, n, sec);
    out = buf;
    return true;
}

// Tokenizes; comments and blanks vanish (the renderer puts single blanks back).
Toks tokenize(std::string_view s, int& paramCount) {
    // Adds to paramCount without resetting it, so the caller chooses where numbering starts. The
    // branch order matters: both comment forms are tested before operators, which would otherwise
    // take their first character.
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
            // Jet allows either quote around a string, and a doubled one stands for itself:
            // 'it''s' is stored as it's. Render adds the quoting again.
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
            // Becomes the same kind as a [name], but unlike one it may contain "]", which render
            // has to allow for.
            std::size_t end = s.find('`', i + 1);
            if (end == std::string_view::npos) fail("unterminated `name` in SQL text");
            v.push_back({K::Bracket, std::string(s.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '#') {
            // Only a # outside brackets gets here, so [#Parameter] is not mistaken for a date.
            // #1/2/2024# is stored as 2024-01-02 00:00:00.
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
                // The exponent is taken only if a digit follows it; in 2e the number ends at 2 and
                // e becomes a word.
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
            // The number is fixed at reading time, in text order, so later rewrites may reorder or
            // repeat the token without changing which argument it reads.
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
            // Two-character operators are tried so that <= does not fall apart into < and =. Any
            // other character becomes an operator of its own, without an error here.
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

std::string quoteLiteral(const std::string& value) { return quoteText(value); }

// A name as PostgreSQL reads it: quoted, its ASCII letters lowered as the server lowers the
// names written without quotes, so that [Name] and Name are the same column.
void appendPgName(std::string& out, std::string_view name) {
    out += '"';
    for (char c : name) {
        // Doubled so that a quote within the name does not end it.
        if (c == '"') out += '"';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    out += '"';
}

std::string render(const Toks& v, bool pg) {
    std::string out;
    out.reserve(v.size() * 6);
    const Tok* prev = nullptr;
    for (const Tok& t : v) {
        if (prev) {
            // No blank goes inside parentheses or around dots, and a word starting with lower-case
            // jet takes its "(" directly, as in jetleft(a, 2). Other words get a blank before it.
            bool noSpace = t.k == K::RParen || t.k == K::Comma || t.k == K::Dot || prev->k == K::LParen ||
                           prev->k == K::Dot ||
                           (t.k == K::LParen && prev->k == K::Word && prev->t.rfind("jet", 0) == 0);
            if (!noSpace) out += ' ';
        }
        switch (t.k) {
            case K::Bracket:
                if (pg) {
                    appendPgName(out, t.t);
                    break;
                }
                if (t.t.find(']') == std::string::npos) {
                    out += '[';
                    out += t.t;
                    out += ']';
                } else {
                    // A `name` holding "]" cannot be bracketed: quoted, each '"' doubled.
                    out += '"';
                    for (char ch : t.t) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                    out += '"';
                }
                break;
            case K::String:
            case K::Date:
                out += quoteLiteral(t.t);
                break;
            case K::Param:
                // SQLite reads ?1 and PostgreSQL $1, and both accept the same number more than
                // once.
                out += pg ? '$' : '?';
                out += std::to_string(t.param);
                break;
            default:
                // The file's list of tables and views, read from the server's catalogue there.
                if (pg && t.k == K::Word && prev && (isWord(*prev, "FROM") || isWord(*prev, "JOIN")) &&
                    isWord(t, "SQLITE_MASTER")) {
                    out += "jetschemaobjects() AS sqlite_master";
                    break;
                }
                // The row's own address, in the order rows were stored in a table written at once.
                if (pg && isWord(t, "ROWID") && !(prev && prev->k == K::Dot)) {
                    out += "ctid";
                    break;
                }
                if (pg && t.k == K::Word && isWord(t, "IFNULL")) {  // SQLite's name for coalesce
                    out += "coalesce";
                    break;
                }
                // SQLite's collations by their server names: the Jet comparison, or bytes.
                if (pg && prev && isWord(*prev, "COLLATE") && (isWord(t, "NOCASE") || isWord(t, "BINARY"))) {
                    out += isWord(t, "BINARY") ? "\"C\"" : "jettext";
                    break;
                }
                // Written exactly as stored, which lets a rewrite put several words into one
                // token, such as DOUBLE PRECISION.
                out += t.t;
                break;
        }
        prev = &t;
    }
    return out;
}

// Index of the ")" matching the "(" at i.
std::size_t matchParen(const Toks& v, std::size_t i) {
    // The token at i must be the "(" itself. For ( a ( b ) c ) from 0 the result is 6, since the
    // inner pair brings the depth back only to 1. It raises when no match exists, so callers need
    // not test the result.
    int depth = 0;
    for (std::size_t j = i; j < v.size(); ++j) {
        if (v[j].k == K::LParen)
            ++depth;
        else if (v[j].k == K::RParen && --depth == 0)
            return j;
    }
    fail("unbalanced parentheses in SQL text");
}

// The end (exclusive) of the item that starts at i: a whole group for "(", else one token.
Toks slice(const Toks& v, std::size_t b, std::size_t e) {
    // Copies [b, e); equal bounds give an empty list. The bounds are not checked, so b must not
    // exceed e, nor e the size.
    return Toks(v.begin() + static_cast<std::ptrdiff_t>(b), v.begin() + static_cast<std::ptrdiff_t>(e));
}
void append(Toks& out, const Toks& v, std::size_t b, std::size_t e) {
    // The same half-open range as slice, added to the end of out. The two lists must be different
    // objects, since growing out would invalidate iterators into it.
    out.insert(out.end(), v.begin() + static_cast<std::ptrdiff_t>(b), v.begin() + static_cast<std::ptrdiff_t>(e));
}

}  // namespace engine::jet
