// The Jet translator's tokens (internal to JetTranslator, JetExpressions and JetStatements): the
// tokenizer, the renderer and the small helpers every rewrite uses. String literals, [bracketed
// names] and #dates# are single tokens, so a rewrite never touches their insides.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine::jet {

enum class K { Word, Bracket, String, Number, Date, Param, Op, Dot, LParen, RParen, Comma, Semi };

struct Tok {
    K k;
    std::string t;  // Word/Number/Op: as written; Bracket: the name; String/Date: the value
    int param = 0;  // Param: >0 the caller's n-th "?", -1 the parameter view's placeholder
};
using Toks = std::vector<Tok>;

// The data layer's text collation, as statements name it.
inline constexpr const char* kCollation = "JETTEXT";

// Raises DatabaseError: the text cannot be read.
[[noreturn]] void fail(const std::string& what);

// A letter of a word as SQL reads its keywords: ASCII letters without regard to case, whatever
// the locale; other bytes as they are.
inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }
inline std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperAscii(c);
    return out;
}
inline bool isWord(const Tok& t, std::string_view upperName) {
    if (t.k != K::Word || t.t.size() != upperName.size()) return false;
    for (std::size_t i = 0; i < t.t.size(); ++i)
        if (upperAscii(t.t[i]) != upperName[i]) return false;
    return true;
}
// Whether a word token is one of `words` (upper-case keywords of 16 letters at most), without a
// text made for it.
inline bool isOneOfWords(const Tok& t, const std::unordered_set<std::string_view>& words) {
    char letters[16];
    if (t.k != K::Word || t.t.size() > sizeof letters) return false;
    for (std::size_t i = 0; i < t.t.size(); ++i) letters[i] = upperAscii(t.t[i]);
    return words.count(std::string_view(letters, t.t.size())) > 0;
}
inline bool isOp(const Tok& t, std::string_view op) { return t.k == K::Op && t.t == op; }

inline bool identStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
inline bool identPart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// Jet date literal contents as "YYYY-MM-DD HH:MM:SS"; false when they are no date.
bool parseJetDate(std::string_view s, std::string& out);
// Tokenizes; comments and blanks vanish (the renderer puts single blanks back). Counts the
// caller's "?" in paramCount.
Toks tokenize(std::string_view s, int& paramCount);
// A text as a quoted literal of the target.
std::string quoteLiteral(const std::string& value);
// A name as the server writes it: lowered and quoted.
void appendPgName(std::string& out, std::string_view name);
// The tokens as the target's text (PostgreSQL's when pg).
std::string render(const Toks& v, bool pg);
// The index of the parenthesis that closes the one at i.
std::size_t matchParen(const Toks& v, std::size_t i);
// Past the item at i: a parenthesised group whole, else one token.
inline std::size_t itemEnd(const Toks& v, std::size_t i) { return v[i].k == K::LParen ? matchParen(v, i) + 1 : i + 1; }
Toks slice(const Toks& v, std::size_t b, std::size_t e);
void append(Toks& out, const Toks& v, std::size_t b, std::size_t e);
inline Tok word(std::string w) { return {K::Word, std::move(w)}; }
inline Tok lp() { return {K::LParen, "("}; }
inline Tok rp() { return {K::RParen, ")"}; }
inline Tok comma() { return {K::Comma, ","}; }

}  // namespace engine::jet
