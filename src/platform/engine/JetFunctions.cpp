#include "JetFunctions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "SqlValue.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace engine {
namespace {

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

rt::Variant arg(sqlite3_value** argv, int i) { return sql::value(argv[i]); }
bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
bool isText(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_TEXT || sqlite3_value_type(v) == SQLITE_BLOB; }

void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}
void resultNumber(sqlite3_context* ctx, double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

// Runs a function body; a runtime error becomes an SQL error with its description.
template <class F>
void guarded(sqlite3_context* ctx, F&& body) {
    try {
        body();
    } catch (const rt::Error& e) {
        sqlite3_result_error(ctx, e.description().c_str(), -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// Text form of a value for & (numbers as the language writes them).
std::string textOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return sql::numberText(sqlite3_value_double(v));
        case SQLITE_NULL: return {};
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
        }
    }
}

// A date argument: ISO (or other readable) text, a serial number.
bool dateOf(sqlite3_value* v, double& serial) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: serial = sqlite3_value_double(v); return true;
        case SQLITE_TEXT: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return p && rt::parseDate(p, serial);
        }
        default: return false;
    }
}
double requireDate(sqlite3_value* v) {
    double serial = 0;
    if (!dateOf(v, serial)) rt::raise(rt::err::TypeMismatch);
    return serial;
}

// A numeric argument: numbers as they are, numeric text converted; false when not a number.
bool numberOf(sqlite3_value* v, double& out) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
        case SQLITE_TEXT: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return p && rt::parseNumber(p, out);
        }
        default: return false;
    }
}

// ---- Concatenation and addition -----------------------------------------------------------

void jetcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    bool allNull = true;
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) continue;
        allNull = false;
        out += textOf(argv[i]);
    }
    if (allNull) sqlite3_result_null(ctx);
    else resultText(ctx, out);
}

void jetadd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* a = argv[0];
    sqlite3_value* b = argv[1];
    if (isNull(a) || isNull(b)) return sqlite3_result_null(ctx);
    if (isText(a) && isText(b)) return resultText(ctx, textOf(a) + textOf(b));
    int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b), r = 0;
        if (!__builtin_add_overflow(x, y, &r)) return sqlite3_result_int64(ctx, r);
        return sqlite3_result_double(ctx, static_cast<double>(x) + static_cast<double>(y));
    }
    double x = 0, y = 0;
    bool nx = numberOf(a, x), ny = numberOf(b, y);
    if (nx && ny) {
        if (ta == SQLITE_FLOAT || tb == SQLITE_FLOAT) return sqlite3_result_double(ctx, x + y);
        return resultNumber(ctx, x + y);
    }
    // A stored date plus a number of days.
    double serial = 0;
    if (!nx && ny && dateOf(a, serial)) return resultText(ctx, rt::isoDateTime(serial + y));
    if (nx && !ny && dateOf(b, serial)) return resultText(ctx, rt::isoDateTime(serial + x));
    sqlite3_result_null(ctx);  // Jet gives #Error for text plus a number that is not one
}

// ---- Conversions --------------------------------------------------------------------------

void jetnz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (!isNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void jetval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_int(ctx, 0);
    int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
    guarded(ctx, [&] { resultNumber(ctx, rt::Val(std::string_view(textOf(argv[0])))); });
}

void jetcdbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    if (numberOf(argv[0], d)) sqlite3_result_double(ctx, d);
    else sqlite3_result_null(ctx);  // non-numeric text: the row is left out of comparisons
}

void jetclng(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { sqlite3_result_int(ctx, rt::CLng(rt::Variant(d))); });
}

void jetcint(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { sqlite3_result_int(ctx, rt::CInt(rt::Variant(d))); });
}

void jetcstr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, textOf(argv[0]));
}

void jetcdate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { resultText(ctx, rt::isoDateTime(requireDate(argv[0]))); });
}

void jetcbool(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { sqlite3_result_int(ctx, rt::CBool(arg(argv, 0)) ? -1 : 0); });
}

void jetisnumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    sqlite3_result_int(ctx, numberOf(argv[0], d) ? -1 : 0);
}

void jetint(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_null(ctx);
    resultNumber(ctx, std::floor(d));
}

void jetfix(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_null(ctx);
    resultNumber(ctx, std::trunc(d));
}

// ---- Format --------------------------------------------------------------------------------

bool isDatePattern(const std::string& pattern) {
    std::string f = rt::foldCase(pattern);
    return f.find("yy") != std::string::npos || f.find("dd") != std::string::npos ||
           f.find("mmm") != std::string::npos || f.find("hh") != std::string::npos ||
           f.find("nn") != std::string::npos || f.find("date") != std::string::npos ||
           f.find("time") != std::string::npos;
}

void jetformat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        std::string pattern = argc > 1 ? textOf(argv[1]) : std::string();
        rt::Variant v = arg(argv, 0);
        double serial = 0, number = 0;
        if (isText(argv[0]) && !numberOf(argv[0], number) && dateOf(argv[0], serial)) {
            v = rt::Variant::date(serial);
        } else if (!isText(argv[0]) && isDatePattern(pattern)) {
            v = rt::Variant::date(sqlite3_value_double(argv[0]));
        }
        resultText(ctx, rt::Format(v, pattern));
    });
}

// ---- Text ----------------------------------------------------------------------------------

void jetlen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(rt::Len(textOf(argv[0]))));
}

void jetmid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        std::int64_t start = rt::CLng(arg(argv, 1));
        std::int64_t length = argc > 2 && !isNull(argv[2]) ? rt::CLng(arg(argv, 2)) : -1;
        if (start < 1) rt::raise(rt::err::InvalidProcedureCall);
        resultText(ctx, rt::Mid(textOf(argv[0]), start, length));
    });
}

void jetleft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { resultText(ctx, rt::Left(textOf(argv[0]), rt::CLng(arg(argv, 1)))); });
}

void jetright(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { resultText(ctx, rt::Right(textOf(argv[0]), rt::CLng(arg(argv, 1)))); });
}

// InStr([start,] text, find[, compare]); text compares ignore case unless compare is 0.
void jetinstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        int first = 0;
        std::int64_t start = 1;
        if (argc >= 3) {
            start = rt::CLng(arg(argv, 0));
            first = 1;
        }
        if (isNull(argv[first]) || isNull(argv[first + 1])) return sqlite3_result_null(ctx);
        rt::CompareMode mode = rt::CompareMode::Text;
        if (argc == 4 && rt::CLng(arg(argv, 3)) == 0) mode = rt::CompareMode::Binary;
        sqlite3_result_int64(ctx, rt::InStr(textOf(argv[first]), textOf(argv[first + 1]), start, mode));
    });
}

void jetucase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, rt::UCase(textOf(argv[0])));
}

void jetlcase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, rt::LCase(textOf(argv[0])));
}

// ---- Dates ---------------------------------------------------------------------------------

template <int (*Part)(double)>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { sqlite3_result_int(ctx, Part(requireDate(argv[0]))); });
}

void jetdateadd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        resultText(ctx, rt::isoDateTime(rt::DateAdd(textOf(argv[0]), rt::CDbl(arg(argv, 1)), requireDate(argv[2]))));
    });
}

void jetdatediff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        sqlite3_result_int64(ctx, rt::DateDiff(textOf(argv[0]), requireDate(argv[1]), requireDate(argv[2])));
    });
}

void jetdatepart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { sqlite3_result_int(ctx, rt::DatePart(textOf(argv[0]), requireDate(argv[1]))); });
}

void jetdateserial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        resultText(ctx, rt::isoDateTime(rt::DateSerial(rt::CLng(arg(argv, 0)), rt::CLng(arg(argv, 1)),
                                                       rt::CLng(arg(argv, 2)))));
    });
}

void jetdatevalue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { resultText(ctx, rt::isoDateTime(std::floor(requireDate(argv[0])))); });
}

void jetnow(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&] { resultText(ctx, rt::isoDateTime(rt::Now())); });
}

void jetdate(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&] { resultText(ctx, rt::isoDateTime(rt::Today())); });
}

// ---- LIKE ----------------------------------------------------------------------------------

// A compiled pattern: % any run, _ one character, [abc] [a-z] [!abc] [^abc] classes; [%] [_]
// [[] match themselves. Characters are compared case-folded.
struct LikeUnit {
    enum Kind { Any, One, Char, Class } kind;
    char32_t ch = 0;
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool negated = false;
};

std::u32string decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; extra = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; extra = 2; }
        else if ((c >> 3) == 30) { cp = c & 0x07; extra = 3; }
        else { out.push_back(c); ++i; continue; }
        if (i + static_cast<std::size_t>(extra) >= s.size()) { out.push_back(c); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) { out.push_back(c); ++i; continue; }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::vector<LikeUnit> compileLike(const std::u32string& p, char32_t escape, bool hasEscape) {
    std::vector<LikeUnit> units;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char32_t c = p[i];
        if (hasEscape && c == escape && i + 1 < p.size()) {
            units.push_back({LikeUnit::Char, p[++i], {}, false});
        } else if (c == U'%') {
            if (units.empty() || units.back().kind != LikeUnit::Any) units.push_back({LikeUnit::Any, 0, {}, false});
        } else if (c == U'_') {
            units.push_back({LikeUnit::One, 0, {}, false});
        } else if (c == U'[') {
            std::size_t close = p.find(U']', i + 2);  // "[]" holds a literal "]"
            if (close == std::u32string::npos) {
                units.push_back({LikeUnit::Char, c, {}, false});
                continue;
            }
            LikeUnit u{LikeUnit::Class, 0, {}, false};
            std::size_t j = i + 1;
            if (p[j] == U'!' || p[j] == U'^') {
                if (j + 1 < close) {
                    u.negated = true;
                    ++j;
                }
            }
            for (; j < close; ++j) {
                if (j + 2 < close && p[j + 1] == U'-') {
                    u.ranges.push_back({p[j], p[j + 2]});
                    j += 2;
                } else {
                    u.ranges.push_back({p[j], p[j]});
                }
            }
            units.push_back(std::move(u));
            i = close;
        } else {
            units.push_back({LikeUnit::Char, c, {}, false});
        }
    }
    return units;
}

bool unitMatches(const LikeUnit& u, char32_t c) {
    switch (u.kind) {
        case LikeUnit::One: return true;
        case LikeUnit::Char: return u.ch == c;
        case LikeUnit::Class: {
            bool in = false;
            for (auto [lo, hi] : u.ranges)
                if (c >= lo && c <= hi) { in = true; break; }
            return in != u.negated;
        }
        default: return false;
    }
}

bool likeMatch(const std::vector<LikeUnit>& p, const std::u32string& s) {
    std::size_t pi = 0, si = 0, starP = std::string::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi].kind == LikeUnit::Any) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && unitMatches(p[pi], s[si])) {
            ++pi;
            ++si;
        } else if (starP != std::string::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi].kind == LikeUnit::Any) ++pi;
    return pi == p.size();
}

struct CompiledLike {
    std::string pattern;
    std::string escape;
    std::vector<LikeUnit> units;
};

// like(pattern, text[, escape]), as SQLite calls it for "text LIKE pattern".
void jetlike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        std::string pattern = textOf(argv[0]);
        std::string escape = argc > 2 ? textOf(argv[2]) : std::string();
        auto* compiled = static_cast<CompiledLike*>(sqlite3_get_auxdata(ctx, 0));
        std::unique_ptr<CompiledLike> fresh;
        if (!compiled || compiled->pattern != pattern || compiled->escape != escape) {
            std::u32string esc = decode(rt::foldCase(escape));
            if (argc > 2 && esc.size() != 1) rt::raise(rt::err::InvalidProcedureCall, "ESCAPE expression must be a single character");
            fresh = std::make_unique<CompiledLike>();
            fresh->pattern = pattern;
            fresh->escape = escape;
            fresh->units = compileLike(decode(rt::foldCase(pattern)), esc.empty() ? 0 : esc[0], !esc.empty());
            compiled = fresh.get();
        }
        bool match = likeMatch(compiled->units, decode(rt::foldCase(textOf(argv[1]))));
        // Kept for the next row while the pattern stays the same (SQLite may drop it at once).
        if (fresh) sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* p) { delete static_cast<CompiledLike*>(p); });
        sqlite3_result_int(ctx, match ? 1 : 0);
    });
}

struct Registration {
    const char* name;
    int args;
    Fn fn;
    bool deterministic;
    bool alsoPlain;  // register under the name without "jet" as well
};

}  // namespace

bool registerJetFunctions(sqlite3* db) {
    static const Registration functions[] = {
        {"jetcat", -1, jetcat, true, false},
        {"jetadd", 2, jetadd, true, false},
        {"jetnz", 1, jetnz, true, true},
        {"jetnz", 2, jetnz, true, true},
        {"jetval", 1, jetval, true, true},
        {"jetcdbl", 1, jetcdbl, true, true},
        {"jetclng", 1, jetclng, true, true},
        {"jetcint", 1, jetcint, true, true},
        {"jetcstr", 1, jetcstr, true, true},
        {"jetcdate", 1, jetcdate, true, true},
        {"jetcbool", 1, jetcbool, true, true},
        {"jetisnumeric", 1, jetisnumeric, true, true},
        {"jetint", 1, jetint, true, false},
        {"jetfix", 1, jetfix, true, true},
        {"jetformat", 1, jetformat, true, false},
        {"jetformat", 2, jetformat, true, false},
        {"jetlen", 1, jetlen, true, true},
        {"jetmid", 2, jetmid, true, true},
        {"jetmid", 3, jetmid, true, true},
        {"jetleft", 2, jetleft, true, false},
        {"jetright", 2, jetright, true, false},
        {"jetinstr", 2, jetinstr, true, false},
        {"jetinstr", 3, jetinstr, true, false},
        {"jetinstr", 4, jetinstr, true, false},
        {"jetucase", 1, jetucase, true, true},
        {"jetlcase", 1, jetlcase, true, true},
        {"jetyear", 1, datePart<rt::Year>, true, true},
        {"jetmonth", 1, datePart<rt::Month>, true, true},
        {"jetday", 1, datePart<rt::Day>, true, true},
        {"jethour", 1, datePart<rt::Hour>, true, true},
        {"jetminute", 1, datePart<rt::Minute>, true, true},
        {"jetsecond", 1, datePart<rt::Second>, true, true},
        {"jetdateadd", 3, jetdateadd, true, true},
        {"jetdatediff", 3, jetdatediff, true, true},
        {"jetdatepart", 2, jetdatepart, true, true},
        {"jetdateserial", 3, jetdateserial, true, true},
        {"jetdatevalue", 1, jetdatevalue, true, true},
        {"jetnow", 0, jetnow, false, true},
        {"jetdate", 0, jetdate, false, false},
        {"like", 2, jetlike, true, false},
        {"like", 3, jetlike, true, false},
    };
    for (const Registration& r : functions) {
        int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(db, r.name, r.args, flags, nullptr, r.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        if (r.alsoPlain) {
            std::string plain = std::string(r.name).substr(3);
            if (sqlite3_create_function_v2(db, plain.c_str(), r.args, flags, nullptr, r.fn, nullptr, nullptr, nullptr) !=
                SQLITE_OK)
                return false;
        }
    }
    return true;
}

}  // namespace engine
