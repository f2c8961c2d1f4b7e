/*
 * Implements the language's text functions on UTF-8 strings: character positions become byte
 * offsets, the work is done on bytes, and offsets found are turned back into 1-based positions.
 * Searches run on copies made by folded(), while the pieces returned are cut from the original
 * text, so its case survives. Chr and Asc share one table and must stay inverse to each other. No
 * function keeps state between calls.
 */
#include "runtime/Text.h"

#include <array>

#include "runtime/Error.h"
#include "runtime/Utf8.h"

namespace rt {

namespace {

std::size_t toCount(std::int64_t n) {
    // Checked before the cast, which would turn -1 into the largest size_t.
    if (n < 0) raise(err::InvalidProcedureCall);
    return static_cast<std::size_t>(n);
}

// Folded copy for CompareMode::Text. Folding keeps every character at the same byte offset
// (ASCII and Latin-1 letters map within their own encoded length), so offsets found in the
// folded copy are valid in the original.
std::string folded(std::string_view s, CompareMode mode) {
    return mode == CompareMode::Text ? utf8::mapCase(s, false) : std::string(s);
}

// Windows-1252 characters 128-159 (0 where the table has none).
constexpr std::array<char32_t, 32> kCp1252 = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::size_t Len(std::string_view s) { return utf8::length(s); }

std::string Left(std::string_view s, std::int64_t n) { return std::string(s.substr(0, utf8::offsetOf(s, toCount(n)))); }

std::string Right(std::string_view s, std::int64_t n) {
    const std::size_t count = toCount(n);
    const std::size_t len = utf8::length(s);
    // Also keeps len - count below from wrapping around. Right("señal", 2) skips 5 - 2 = 3
    // characters, which are 4 bytes, and returns "al".
    if (count >= len) return std::string(s);
    return std::string(s.substr(utf8::offsetOf(s, len - count)));
}

std::string Mid(std::string_view s, std::int64_t start, std::int64_t length) {
    if (start < 1 || length < -1) raise(err::InvalidProcedureCall);
    const std::size_t from = utf8::offsetOf(s, static_cast<std::size_t>(start - 1));
    std::string_view rest = s.substr(from);
    if (length == -1) return std::string(rest);
    // The length is measured from the start of rest, not of s. Mid("señal", 3, 2) has from = 2 and
    // rest "ñal"; two characters there take 3 bytes, giving "ña".
    return std::string(rest.substr(0, utf8::offsetOf(rest, static_cast<std::size_t>(length))));
}

std::int64_t InStr(std::string_view s, std::string_view find, std::int64_t start, CompareMode mode) {
    if (start < 1) raise(err::InvalidProcedureCall);
    if (s.empty()) return 0;
    const auto len = static_cast<std::int64_t>(utf8::length(s));
    // Tested before the empty needle, so InStr("abc", "", 4) gives 0 while InStr("abc", "", 3)
    // gives 3.
    if (start > len) return 0;
    if (find.empty()) return start;
    const std::string hay = folded(s, mode);
    const std::string needle = folded(find, mode);
    const std::size_t from = utf8::offsetOf(hay, static_cast<std::size_t>(start - 1));
    const std::size_t at = hay.find(needle, from);
    if (at == std::string::npos) return 0;
    // The match is a byte offset. For "a" in "señal" it is 4, which is character index 3, so the
    // result is 4.
    return static_cast<std::int64_t>(utf8::indexOf(hay, at)) + 1;
}

std::int64_t InStrRev(std::string_view s, std::string_view find, std::int64_t start, CompareMode mode) {
    if (start == 0 || start < -1) raise(err::InvalidProcedureCall);
    if (s.empty()) return 0;
    const auto len = static_cast<std::int64_t>(utf8::length(s));
    if (start == -1) start = len;
    if (start > len) return 0;
    if (find.empty()) return start;
    const std::string hay = folded(s, mode);
    const std::string needle = folded(find, mode);
    // The byte just after character start. Cutting the text there makes a match end in time:
    // InStrRev("abcabc", "bc", 5) searches "abcab" and returns 2.
    const std::size_t end = utf8::offsetOf(hay, static_cast<std::size_t>(start));
    if (needle.size() > end) return 0;
    const std::size_t at = std::string_view(hay).substr(0, end).rfind(needle);
    if (at == std::string::npos) return 0;
    return static_cast<std::int64_t>(utf8::indexOf(hay, at)) + 1;
}

std::string UCase(std::string_view s) { return utf8::mapCase(s, true); }
std::string LCase(std::string_view s) { return utf8::mapCase(s, false); }

std::string LTrim(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string RTrim(std::string_view s) {
    const auto last = s.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    // A text of spaces alone must leave here, since substr throws when given npos as its position.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with, std::int64_t start,
                    std::int64_t count, CompareMode mode) {
    if (start < 1 || count < -1) raise(err::InvalidProcedureCall);
    if (s.empty()) return {};
    const std::string_view rest = s.substr(utf8::offsetOf(s, static_cast<std::size_t>(start - 1)));
    if (find.empty() || count == 0) return std::string(rest);
    // Folded after the cut, so offsets in hay are offsets in rest.
    const std::string hay = folded(rest, mode);
    const std::string needle = folded(find, mode);
    std::string out;
    out.reserve(rest.size());
    std::size_t pos = 0;
    for (std::int64_t done = 0; count == -1 || done < count; ++done) {
        const std::size_t at = hay.find(needle, pos);
        if (at == std::string::npos) break;
        out.append(rest.substr(pos, at - pos));
        out.append(with);
        // The search resumes after the match and never looks at inserted text. Replace("aaa",
        // "aa", "a") replaces once, copies the last "a" and gives "aa".
        pos = at + needle.size();
    }
    out.append(rest.substr(pos));
    return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view delimiter, std::int64_t limit, CompareMode mode) {
    if (limit < -1) raise(err::InvalidProcedureCall);
    std::vector<std::string> parts;
    if (s.empty() || limit == 0) return parts;
    if (delimiter.empty()) {
        parts.emplace_back(s);
        return parts;
    }
    const std::string hay = folded(s, mode);
    const std::string needle = folded(delimiter, mode);
    std::size_t pos = 0;
    // Stops one part short of the limit, because the unsplit remainder is added after the loop.
    // Split("a,b,c", ",", 2) gives "a" and "b,c"; a trailing delimiter gives a final empty part.
    while (limit == -1 || static_cast<std::int64_t>(parts.size()) < limit - 1) {
        const std::size_t at = hay.find(needle, pos);
        if (at == std::string::npos) break;
        parts.emplace_back(s.substr(pos, at - pos));
        pos = at + needle.size();
    }
    parts.emplace_back(s.substr(pos));
    return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.append(delimiter);
        out.append(parts[i]);
    }
    return out;
}

std::string Space(std::int64_t n) { return std::string(toCount(n), ' '); }

std::string String(std::int64_t n, std::string_view character) {
    const std::size_t count = toCount(n);
    if (character.empty()) raise(err::InvalidProcedureCall);
    // Only the first character is repeated, with all its bytes: String(3, "ñandú") is "ñññ", 6
    // bytes.
    const std::string_view one = character.substr(0, utf8::offsetOf(character, 1));
    std::string out;
    out.reserve(one.size() * count);
    for (std::size_t i = 0; i < count; ++i) out.append(one);
    return out;
}

int StrComp(std::string_view a, std::string_view b, CompareMode mode) {
    // Order is by byte value, not by alphabet, so "ñ" sorts after "z" in both modes.
    const int c = mode == CompareMode::Text ? folded(a, mode).compare(folded(b, mode)) : a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string Chr(int code) {
    // Surrogates are refused because UTF-8 has no encoding for them.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) raise(err::InvalidProcedureCall);
    auto cp = static_cast<char32_t>(code);
    // A code with no table entry stays as it is: Chr(128) is U+20AC, but Chr(129) is U+0081.
    if (cp >= 0x80 && cp <= 0x9F && kCp1252[cp - 0x80] != 0) cp = kCp1252[cp - 0x80];
    std::string out;
    utf8::append(out, cp);
    return out;
}

int Asc(std::string_view s) {
    if (s.empty()) raise(err::InvalidProcedureCall);
    const auto c = utf8::decode(s, 0);
    // The index gives the code back: U+0152 is at 12, so the result is 140. Zeros are skipped, or
    // U+0000 would match the gap at index 1 and return 129.
    for (std::size_t i = 0; i < kCp1252.size(); ++i)
        if (kCp1252[i] != 0 && kCp1252[i] == c.value) return static_cast<int>(0x80 + i);
    return static_cast<int>(c.value);
}

bool iequals(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = utf8::decode(a, i);
        const auto cb = utf8::decode(b, j);
        // Stops a malformed sequence from equalling a valid character that decodes to the same
        // value.
        if (ca.valid != cb.valid) return false;
        if (utf8::toLower(ca.value) != utf8::toLower(cb.value)) return false;
        i += ca.size;
        j += cb.size;
    }
    // Both texts must be used up, otherwise a prefix would equal the longer text.
    return i == a.size() && j == b.size();
}

std::string foldCase(std::string_view s) {
    // Keys are mostly ASCII ("ID123"): lowered in place without decoding.
    std::string out(s);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        // The first non-ASCII byte drops the partly lowered copy and folds the whole of s instead.
        if (u >= 0x80) return utf8::mapCase(s, false);
        if (u >= 'A' && u <= 'Z') c = static_cast<char>(u + ('a' - 'A'));
    }
    return out;
}

}  // namespace rt
