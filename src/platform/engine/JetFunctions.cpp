/*
 * Implements Jet's scalar functions, operators and aggregates as SQLite callbacks and installs
 * them, together with a LIKE of Jet's kind, on one connection. A typical callback settles Null
 * first, reads its arguments through the shared helpers (sqliteText, numberOf, dateOf, arg), calls
 * the rt:: runtime for the real work and writes the answer with resultText or resultNumber. Work
 * that can throw runs inside guarded, which turns exceptions into SQL errors. Dates travel as ISO
 * text or serial numbers, and truth values as -1 and 0. State lives only in SQLite's aggregate
 * contexts and in the compiled pattern that LIKE caches. registerJetFunctions must run on a
 * connection before SQL that uses these names is prepared there.
 */
#include "platform/engine/JetFunctions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/engine/SqlValue.h"
#include "platform/engine/TextCollation.h"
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
// A BLOB counts as text here, although numberOf and dateOf refuse one. So two BLOBs given to
// jetadd are joined, while a BLOB in an arithmetic operand is not a number.
bool isText(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_TEXT || sqlite3_value_type(v) == SQLITE_BLOB; }

void resultText(sqlite3_context* ctx, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because callers mostly pass
    // temporaries that die when the callback returns.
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
    // SQLite is C code and cannot carry a C++ exception through its frames, so whatever a body
    // throws as an rt::Error or std::exception has to end here. A return inside the body leaves
    // only the lambda.
    try {
        body();
    } catch (const rt::Error& e) {
        sqlite3_result_error(ctx, e.description().c_str(), -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// Text form of a value for & (numbers as the language writes them).
std::string sqliteText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return sql::numberText(sqlite3_value_double(v));
        case SQLITE_NULL:
            return {};
        default: {
            // The text must be fetched before the byte count: the fetch may convert the value, and
            // sqlite3_value_bytes then describes the converted form. Passing the count also keeps
            // text with embedded zero bytes whole.
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
        }
    }
}

// A date argument: ISO (or other readable) text, a serial number.
bool dateOf(sqlite3_value* v, double& serial) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            // A number is taken as a serial without a range check: whole days, with the time of
            // day as the fraction.
            serial = sqlite3_value_double(v);
            return true;
        case SQLITE_TEXT: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return p && rt::parseDate(p, serial);
        }
        default:
            return false;
    }
}
// Throws Type mismatch when the value cannot be read as a date, Null included. Call it only inside
// guarded, and test for Null beforehand where Null should give Null.
double requireDate(sqlite3_value* v) {
    double serial = 0;
    if (!dateOf(v, serial)) rt::raise(rt::err::TypeMismatch);
    return serial;
}

// A numeric argument: numbers as they are, numeric text converted; false when not a number.
bool numberOf(sqlite3_value* v, double& out) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            // Integers pass through double, so beyond 2^53 they lose their last digits. Code that
            // needs exact 64-bit integers has to read them itself, as jetadd does.
            out = sqlite3_value_double(v);
            return true;
        case SQLITE_TEXT: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return p && rt::parseNumber(p, out);
        }
        default:
            return false;
    }
}

// ---- Concatenation and addition -----------------------------------------------------------

void jetcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Null operands are skipped and the result is Null only when no operand had a value: "a" &
    // Null is "a", Null & Null is Null. This is the difference from jetadd, where one Null is
    // enough to make the sum Null.
    bool allNull = true;
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) continue;
        allNull = false;
        out += sqliteText(argv[i]);
    }
    if (allNull)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, out);
}

// The + operator, decided by operand types in this order: a Null gives Null, two texts are joined,
// two integers are added exactly, then anything numeric is added, and last a date in text form is
// moved by a number of days. The order matters: "1" + "2" must give "12" before numberOf has a
// chance to read both as numbers.
void jetadd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* a = argv[0];
    sqlite3_value* b = argv[1];
    if (isNull(a) || isNull(b)) return sqlite3_result_null(ctx);
    if (isText(a) && isText(b)) return resultText(ctx, sqliteText(a) + sqliteText(b));
    int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b), r = 0;
        // Integers are added in 64 bits to keep every digit. Only when the sum does not fit is it
        // formed again as a REAL, which is approximate but has the right size.
        if (!__builtin_add_overflow(x, y, &r)) return sqlite3_result_int64(ctx, r);
        return sqlite3_result_double(ctx, static_cast<double>(x) + static_cast<double>(y));
    }
    double x = 0, y = 0;
    bool nx = numberOf(a, x), ny = numberOf(b, y);
    if (nx && ny) {
        // A REAL operand keeps the result REAL, so 1.5 + 1.5 is 3.0. With numeric text and an
        // integer, as in "2" + 3, resultNumber gives the INTEGER 5.
        if (ta == SQLITE_FLOAT || tb == SQLITE_FLOAT) return sqlite3_result_double(ctx, x + y);
        return resultNumber(ctx, x + y);
    }
    // A stored date plus a number of days.
    double serial = 0;
    // Exactly one side is a number here, so the other may be a date. "2024-01-31" + 1 moves the
    // serial by one day and returns ISO text for the first of February; a fraction moves the time
    // of day.
    if (!nx && ny && dateOf(a, serial)) return resultText(ctx, rt::isoDateTime(serial + y));
    if (nx && !ny && dateOf(b, serial)) return resultText(ctx, rt::isoDateTime(serial + x));
    sqlite3_result_null(ctx);  // Jet gives #Error for text plus a number that is not one
}

// ---- Conversions --------------------------------------------------------------------------

void jetnz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A value that is not Null is handed back unchanged, with its storage type. Otherwise the
    // second argument is used, or zero-length text when there is none.
    if (!isNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void jetval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_int(ctx, 0);
    int t = sqlite3_value_type(argv[0]);
    // Numbers skip the text route, which could cost them digits. Only text is parsed by rt::Val,
    // and Null counts as 0 instead of staying Null.
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
    guarded(ctx, [&] { resultNumber(ctx, rt::Val(std::string_view(sqliteText(argv[0])))); });
}

void jetcdbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    if (numberOf(argv[0], d))
        sqlite3_result_double(ctx, d);
    else
        sqlite3_result_null(ctx);  // non-numeric text: the row is left out of comparisons
}

void jetclng(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_null(ctx);
    // Null and text that is no number have already given Null above. What is left for guarded to
    // report is an error raised by the conversion itself.
    guarded(ctx, [&] { sqlite3_result_int(ctx, rt::CLng(rt::Variant(d))); });
}

void jetcint(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { sqlite3_result_int(ctx, rt::CInt(rt::Variant(d))); });
}

void jetcstr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, sqliteText(argv[0]));
}

void jetcdate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { resultText(ctx, rt::isoDateTime(requireDate(argv[0]))); });
}

void jetcbool(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Truth is written as -1 and 0, the form that the bitwise operators below rely on: all bits
    // set or none.
    guarded(ctx, [&] { sqlite3_result_int(ctx, rt::CBool(arg(argv, 0)) ? -1 : 0); });
}

void jetisnumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    // numberOf is false for Null, so Null answers 0 here and the result is never Null.
    sqlite3_result_int(ctx, numberOf(argv[0], d) ? -1 : 0);
}

void jetint(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_null(ctx);
    // Rounds towards minus infinity, where jetfix cuts towards zero: -2.5 gives -3 here and -2
    // there. For positive numbers both agree.
    resultNumber(ctx, std::floor(d));
}

void jetfix(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_null(ctx);
    resultNumber(ctx, std::trunc(d));
}

// ---- Format --------------------------------------------------------------------------------

bool isDatePattern(const std::string& pattern) {
    // Tells date patterns from number patterns by doubled letters or the words date and time,
    // whatever their case. A single letter such as "d" or "m" is not enough, so a number formatted
    // with one of those is still passed on as a number.
    std::string f = rt::foldCase(pattern);
    return f.find("yy") != std::string::npos || f.find("dd") != std::string::npos ||
           f.find("mmm") != std::string::npos || f.find("hh") != std::string::npos ||
           f.find("nn") != std::string::npos || f.find("date") != std::string::npos ||
           f.find("time") != std::string::npos;
}

void jetformat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        // Without a second argument the pattern is empty and rt::Format decides the form.
        std::string pattern = argc > 1 ? sqliteText(argv[1]) : std::string();
        rt::Variant v = arg(argv, 0);
        double serial = 0, number = 0;
        // The number test comes before the date test, so numeric text is left as it is and only
        // other text that reads as a date becomes one. Without this, a date column stored as ISO
        // text would reach rt::Format as a plain string.
        if (isText(argv[0]) && !numberOf(argv[0], number) && dateOf(argv[0], serial)) {
            v = rt::Variant::date(serial);
        } else if (!isText(argv[0]) && isDatePattern(pattern)) {
            // A number says nothing about being a date, so the pattern decides: with "yyyy-mm-dd"
            // it is a serial, with "0.00" it stays a number.
            v = rt::Variant::date(sqlite3_value_double(argv[0]));
        }
        resultText(ctx, rt::Format(v, pattern));
    });
}

// ---- Text ----------------------------------------------------------------------------------

void jetlen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Measures the text form of the value, so the integer 123 has length 3.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(rt::Len(sqliteText(argv[0]))));
}

void jetmid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        std::int64_t start = rt::CLng(arg(argv, 1));
        // -1 stands for "no length given" in the call to rt::Mid. A Null length is treated like a
        // missing one instead of making the result Null.
        std::int64_t length = argc > 2 && !isNull(argv[2]) ? rt::CLng(arg(argv, 2)) : -1;
        // Positions count from 1. A smaller start is an error and not a reason to begin at the
        // first character.
        if (start < 1) rt::raise(rt::err::InvalidProcedureCall);
        resultText(ctx, rt::Mid(sqliteText(argv[0]), start, length));
    });
}

void jetleft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { resultText(ctx, rt::Left(sqliteText(argv[0]), rt::CLng(arg(argv, 1)))); });
}

void jetright(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { resultText(ctx, rt::Right(sqliteText(argv[0]), rt::CLng(arg(argv, 1)))); });
}

// InStr([start,] text, find[, compare]); text compares ignore case unless compare is 0.
void jetinstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        int first = 0;
        std::int64_t start = 1;
        // With three arguments the first is the start, never the compare mode, so a compare mode
        // can be given only in the form with four. `first` then shifts the positions of text and
        // find by one.
        if (argc >= 3) {
            start = rt::CLng(arg(argv, 0));
            first = 1;
        }
        // Tested only after `first` is known, because the same position holds the text in one form
        // and the start in the other.
        if (isNull(argv[first]) || isNull(argv[first + 1])) return sqlite3_result_null(ctx);
        rt::CompareMode mode = rt::CompareMode::Text;
        if (argc == 4 && rt::CLng(arg(argv, 3)) == 0) mode = rt::CompareMode::Binary;
        sqlite3_result_int64(ctx, rt::InStr(sqliteText(argv[first]), sqliteText(argv[first + 1]), start, mode));
    });
}

void jetucase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, rt::UCase(sqliteText(argv[0])));
}

void jetlcase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, rt::LCase(sqliteText(argv[0])));
}

// ---- Dates ---------------------------------------------------------------------------------

template <int (*Part)(double)>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // One wrapper serves year, month, day, hour, minute and second, with the runtime function as
    // template argument. requireDate throws on unreadable dates, hence guarded.
    guarded(ctx, [&] { sqlite3_result_int(ctx, Part(requireDate(argv[0]))); });
}

void jetdateadd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only the amount and the date are tested for Null. A Null interval code becomes empty text in
    // sqliteText and is left to rt::DateAdd to judge.
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        resultText(ctx,
                   rt::isoDateTime(rt::DateAdd(sqliteText(argv[0]), rt::CDbl(arg(argv, 1)), requireDate(argv[2]))));
    });
}

void jetdatediff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        sqlite3_result_int64(ctx, rt::DateDiff(sqliteText(argv[0]), requireDate(argv[1]), requireDate(argv[2])));
    });
}

void jetdatepart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { sqlite3_result_int(ctx, rt::DatePart(sqliteText(argv[0]), requireDate(argv[1]))); });
}

void jetdateserial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        resultText(ctx, rt::isoDateTime(
                            rt::DateSerial(rt::CLng(arg(argv, 0)), rt::CLng(arg(argv, 1)), rt::CLng(arg(argv, 2)))));
    });
}

void jetdatevalue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // floor removes the time of day: serial 45000.75 becomes 45000, midnight of the same day.
    guarded(ctx, [&] { resultText(ctx, rt::isoDateTime(std::floor(requireDate(argv[0])))); });
}

void jetnow(sqlite3_context* ctx, int, sqlite3_value**) {
    // The clock is read on each call, which is why registerJetFunctions must not mark this
    // function, or jetdate, as deterministic.
    guarded(ctx, [&] { resultText(ctx, rt::isoDateTime(rt::Now())); });
}

void jetdate(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&] { resultText(ctx, rt::isoDateTime(rt::Today())); });
}

// ---- Operators Jet has and SQLite has not ----------------------------------------------------

// Jet's truth of a value: Null stays Null (returned as false in `known`).
bool truthOf(sqlite3_value* v, bool& known) {
    known = !isNull(v);
    double d = 0;
    return known && numberOf(v, d) && d != 0;
}

// Jet's And, Or, Not, Xor, Eqv and Imp work bit by bit on whole numbers (Long, half to even);
// the truth values -1 and 0 give the logical answers. An operand that is Null leaves the result
// Null unless the other operand decides it alone (0 And Null is 0, -1 Or Null is -1).
enum class Bits { And, Or, Xor, Eqv, Imp };

// The operand as a Long; false with the error set when it is text that is no number or too big.
bool longOperand(sqlite3_context* ctx, sqlite3_value* v, std::int32_t& out) {
    double d = 0;
    // Null also fails numberOf and would be reported as a type mismatch, so callers test for it
    // first.
    if (!numberOf(v, d)) {
        sqlite3_result_error(ctx, "Type mismatch", -1);
        return false;
    }
    // Rounding comes before the range check, so 2147483647.4 is accepted as 2147483647 while
    // 2147483647.6 overflows. Halves go to the even neighbour: 2.5 is used as 2 and 3.5 as 4.
    d = rt::roundHalfEven(d);
    // Written as a negated condition so that a NaN, for which both comparisons are false, also
    // ends here and never reaches the cast.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) {
        sqlite3_result_error(ctx, "Overflow", -1);
        return false;
    }
    out = static_cast<std::int32_t>(d);
    return true;
}

// One body for the five operators, chosen at compile time. Both operands are converted before Null
// is considered, so unusable text is an error even where the other operand would have decided the
// result.
template <Bits Kind>
void jetbits(sqlite3_context* ctx, int, sqlite3_value** argv) {
    bool na = isNull(argv[0]), nb = isNull(argv[1]);
    std::int32_t a = 0, b = 0;
    if (!na && !longOperand(ctx, argv[0], a)) return;
    if (!nb && !longOperand(ctx, argv[1], b)) return;
    if (na || nb) {
        // With one Null, `known` is the other operand. And is decided by 0 and Or by -1, since the
        // missing bits cannot change those. Imp is decided by a left operand of 0 or a right one
        // of -1. Other values leave it open: 5 And Null is Null, although some bits of the result
        // are certain.
        std::int32_t known = na ? b : a;
        bool decided = !(na && nb) && ((Kind == Bits::And && known == 0) || (Kind == Bits::Or && known == -1) ||
                                       (Kind == Bits::Imp && (na ? b == -1 : a == 0)));
        if (decided) return sqlite3_result_int(ctx, Kind == Bits::And ? 0 : -1);
        return sqlite3_result_null(ctx);
    }
    std::int32_t r = 0;
    switch (Kind) {
        case Bits::And:
            // Works on bits and not on truth: 6 And 3 is 2, and 1 And 2 is 0 although both
            // operands count as true.
            r = a & b;
            break;
        case Bits::Or:
            r = a | b;
            break;
        case Bits::Xor:
            r = a ^ b;
            break;
        case Bits::Eqv:
            // Sets the bits in which both operands agree: -1 Eqv -1 is -1, and -1 Eqv 0 is 0.
            r = ~(a ^ b);
            break;
        case Bits::Imp:
            r = ~a | b;
            break;
    }
    sqlite3_result_int(ctx, r);
}

void jetnot(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    std::int32_t a = 0;
    // On failure longOperand has already set the error, so nothing may be written after it. ~
    // turns -1 into 0 and 0 into -1, but 5 into -6, which is still true.
    if (longOperand(ctx, argv[0], a)) sqlite3_result_int(ctx, ~a);
}

// Both operands as whole numbers (half to even), as \ and Mod take them.
bool wholeOperands(sqlite3_context* ctx, sqlite3_value** argv, double& a, double& b) {
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return false;
    }
    if (!numberOf(argv[0], a) || !numberOf(argv[1], b)) {
        sqlite3_result_error(ctx, "Los tipos de dato no coinciden", -1);
        return false;
    }
    a = rt::roundHalfEven(a);
    b = rt::roundHalfEven(b);
    // The zero test follows the rounding, so a divisor such as 0.4 also counts as zero and gives
    // Null.
    if (b == 0) {  // as SQLite's own division by zero
        sqlite3_result_null(ctx);
        return false;
    }
    return true;
}

void jetidiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double a = 0, b = 0;
    if (wholeOperands(ctx, argv, a, b)) resultNumber(ctx, std::trunc(a / b));
}

void jetmod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double a = 0, b = 0;
    // fmod takes the sign of the dividend, which matches the truncating division above: -7 Mod 2
    // is -1, and -3 * 2 + -1 gives -7 again.
    if (wholeOperands(ctx, argv, a, b)) resultNumber(ctx, std::fmod(a, b));
}

void jetpow(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double a = 0, b = 0;
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    if (!numberOf(argv[0], a) || !numberOf(argv[1], b))
        return sqlite3_result_error(ctx, "Los tipos de dato no coinciden", -1);
    double r = std::pow(a, b);
    // Catches results without a finite value, such as 0 ^ -1 or a negative base with a fractional
    // exponent. Other results stay REAL, so 2 ^ 3 is 8.0.
    if (!std::isfinite(r)) return sqlite3_result_error(ctx, "Llamada o argumento no válido", -1);
    sqlite3_result_double(ctx, r);
}

// ---- More conversions and numbers ------------------------------------------------------------

// A numeric function of one argument: Null gives Null, text that is not a number raises 13.
template <double (*F)(double)>
void numeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_error(ctx, "Los tipos de dato no coinciden", -1);
    // F may throw, as sqrOf does for a negative number, so it has to be called inside guarded.
    guarded(ctx, [&] { resultNumber(ctx, F(d)); });
}
double sgnOf(double d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }
double sqrOf(double d) {
    if (d < 0) rt::raise(rt::err::InvalidProcedureCall);
    return std::sqrt(d);
}
double singleOf(double d) {  // the nearest single-precision value, written with 7 digits
    char buf[32];
    // A float widened to double shows digits that it never had: 0.1 becomes 0.10000000149.
    // Printing 7 significant digits and reading them back gives the double nearest to 0.1 again.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(static_cast<float>(d)));
    return std::strtod(buf, nullptr);
}
double currencyOf(double d) { return rt::CCur(rt::Variant(d)).toDouble(); }

void jetround(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_error(ctx, "Los tipos de dato no coinciden", -1);
    guarded(ctx, [&] {
        int places = argc > 1 ? rt::CLng(arg(argv, 1)) : 0;
        // Halves go to the even neighbour, so Round(2.5) is 2 and Round(3.5) is 4.
        double r = rt::roundHalfEven(d, places);
        // An integer input, or rounding to no decimals, can give an INTEGER. A REAL rounded to
        // some decimals stays REAL even when it comes out whole, so a column does not mix both
        // types from row to row.
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || places == 0)
            resultNumber(ctx, r);
        else
            sqlite3_result_double(ctx, r);
    });
}

// Hex and Oct of a whole number (negative numbers as their 32-bit pattern).
template <int Base>
void jetbase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_error(ctx, "Los tipos de dato no coinciden", -1);
    guarded(ctx, [&] {
        std::int64_t n = static_cast<std::int64_t>(rt::roundHalfEven(d));
        // The accepted range is wider than a Long: it runs from -2147483648 up to 4294967295, so a
        // 32-bit pattern may also be given as a positive number.
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::uint32_t>::max())
            rt::raise(rt::err::Overflow);
        // The cast through 32 bits keeps the sign extension of a 64-bit integer out of the digits:
        // -1 becomes 4294967295 and prints as FFFFFFFF, not as sixteen Fs.
        std::uint64_t u =
            n < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(n)) : static_cast<std::uint64_t>(n);
        char buf[32];
        std::snprintf(buf, sizeof buf, Base == 16 ? "%llX" : "%llo", static_cast<unsigned long long>(u));
        resultText(ctx, buf);
    });
}

void jetstr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double d = 0;
    if (!numberOf(argv[0], d)) return sqlite3_result_error(ctx, "Los tipos de dato no coinciden", -1);
    std::string s = rt::numberToString(d);
    // A number that is not negative, zero included, gets a leading space where the minus sign
    // would stand: 12 gives " 12" and -3 gives "-3".
    resultText(ctx, d >= 0 ? " " + s : s);
}

void jetisdate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double serial = 0;
    // Only text can be a date here. A number answers 0 even though dateOf would accept it as a
    // serial, and Null answers 0 as well.
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT && dateOf(argv[0], serial) ? -1 : 0);
}

void jetswitch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Arguments come in pairs of condition and value, and the first true condition wins.
    // Conditions that are Null or not numeric count as false.
    for (int i = 0; i + 1 < argc; i += 2) {
        bool known = false;
        if (truthOf(argv[i], known)) return sqlite3_result_value(ctx, argv[i + 1]);
    }
    // An odd number of arguments is reported only when no complete pair matched, so a true
    // condition earlier in the list hides it.
    if (argc % 2) return sqlite3_result_error(ctx, "Llamada o argumento no válido", -1);
    sqlite3_result_null(ctx);
}

void jetchoose(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    double d = 0;
    if (isNull(argv[0]) || !numberOf(argv[0], d)) return sqlite3_result_null(ctx);
    // The index counts from 1, and argv[0] is the index itself, so n addresses the choice
    // directly: 2.9 is cut to 2 and picks argv[2], the second choice. An index outside the list
    // gives Null, not an error.
    double n = std::trunc(d);
    if (n < 1 || n >= argc) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, argv[static_cast<int>(n)]);
}

// ---- More text -------------------------------------------------------------------------------

void jetspace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { resultText(ctx, rt::Space(rt::CLng(arg(argv, 0)))); });
}

void jetstring(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        // A number is taken as a character code, reduced modulo 256: 321 becomes 65, the letter A.
        // Digits passed as text are used as characters, not as a code.
        std::string ch = isText(argv[1]) ? sqliteText(argv[1]) : rt::Chr(rt::CLng(arg(argv, 1)) % 256);
        if (ch.empty()) rt::raise(rt::err::InvalidProcedureCall);
        resultText(ctx, rt::String(rt::CLng(arg(argv, 0)), ch));
    });
}

// StrComp(a, b[, compare]): compare 0 is binary; 1 (and no argument) the text collation.
void jetstrcomp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        std::string a = sqliteText(argv[0]), b = sqliteText(argv[1]);
        bool binary = argc > 2 && rt::CLng(arg(argv, 2)) == 0;
        // Binary mode compares bytes, so letter case counts. The other mode uses the same
        // compareText as the ranges in LIKE. Either result may be any positive or negative number,
        // so the next line reduces it to -1, 0 or 1.
        int r = binary ? a.compare(b) : compareText(a, b);
        sqlite3_result_int(ctx, r < 0 ? -1 : (r > 0 ? 1 : 0));
    });
}

void jetasc(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        std::string s = sqliteText(argv[0]);
        // Empty text has no first character to take a code from, so it raises an error instead of
        // returning 0.
        if (s.empty()) rt::raise(rt::err::InvalidProcedureCall);
        sqlite3_result_int(ctx, rt::Asc(s));
    });
}

void jetchr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] { resultText(ctx, rt::Chr(rt::CLng(arg(argv, 0)))); });
}

// InStrRev(text, find[, start[, compare]]).
void jetinstrrev(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        // -1 stands for "no start given" in the call to rt::InStrRev, and a Null start is treated
        // the same way. Here the start comes after the two texts, unlike in jetinstr.
        std::int64_t start = argc > 2 && !isNull(argv[2]) ? rt::CLng(arg(argv, 2)) : -1;
        rt::CompareMode mode =
            argc > 3 && rt::CLng(arg(argv, 3)) == 0 ? rt::CompareMode::Binary : rt::CompareMode::Text;
        sqlite3_result_int64(ctx, rt::InStrRev(sqliteText(argv[0]), sqliteText(argv[1]), start, mode));
    });
}

void jetstrreverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    std::string s = sqliteText(argv[0]);
    std::string out;
    out.reserve(s.size());
    // Walks from the end. `start` steps back over UTF-8 continuation bytes (10xxxxxx) to the first
    // byte of the character, which is then copied whole. For "añ", bytes 61 C3 B1, it copies C3 B1
    // first and then 61, giving "ña"; reversing single bytes would leave invalid UTF-8.
    for (std::size_t i = s.size(); i > 0;) {  // by characters, not bytes
        std::size_t start = i - 1;
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        out.append(s, start, i - start);
        i = start;
    }
    resultText(ctx, out);
}

// A tri-state argument (-1 true, 0 false, -2 the default) at position i.
bool triState(sqlite3_value** argv, int argc, int i, bool fallback) {
    // The position is checked against argc first, so callers may ask for optional arguments that
    // were not passed. CLng may throw, so the call belongs inside guarded.
    if (argc <= i || isNull(argv[i])) return fallback;
    int v = rt::CLng(arg(argv, i));
    return v == -2 ? fallback : v != 0;
}

// FormatNumber / FormatCurrency(x[, decimals[, leading digit[, parentheses[, grouping]]]]).
template <bool Currency>
void jetformatnumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        int decimals = argc > 1 && !isNull(argv[1]) ? rt::CLng(arg(argv, 1)) : 2;
        // A negative count asks for the default, which is two decimals here.
        if (decimals < 0) decimals = 2;
        bool lead = triState(argv, argc, 2, true), parens = triState(argv, argc, 3, false),
             group = triState(argv, argc, 4, true);
        double d = rt::CDbl(arg(argv, 0));
        // Formats the absolute value and adds the sign afterwards, so that the minus or the
        // parentheses enclose the currency sign: -5 gives "-$5.00" or "($5.00)".
        std::string body = rt::FormatNumber(rt::Variant(std::fabs(d)), decimals, lead, false, group);
        if (Currency) body = "$" + body;
        // The sign depends on the rounded digits. -0.001 with two decimals leaves only zeros in
        // the body, and without this test it would show as a negative zero.
        bool negative = d < 0 && body.find_first_of("123456789") != std::string::npos;
        if (negative) body = parens ? "(" + body + ")" : "-" + body;
        resultText(ctx, body);
    });
}

// FormatDateTime(date[, 0 general | 1 long date | 2 short date | 3 long time | 4 short time]).
void jetformatdatetime(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        static const char* const names[] = {"General Date", "Long Date", "Short Date", "Long Time", "Short Time"};
        int kind = argc > 1 ? rt::CLng(arg(argv, 1)) : 0;
        // Must stay ahead of the lookup, since kind is used directly as the index into names. The
        // order of that array is therefore the meaning of the argument.
        if (kind < 0 || kind > 4) rt::raise(rt::err::InvalidProcedureCall);
        resultText(ctx, rt::Format(rt::Variant::date(requireDate(argv[0])), names[kind]));
    });
}

void jetmonthname(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        int month = rt::CLng(arg(argv, 0));
        if (month < 1 || month > 12) rt::raise(rt::err::InvalidProcedureCall);
        bool abbreviate = argc > 1 && rt::CBool(arg(argv, 1));
        // Any date in the month would do, as the pattern prints only the month name. Year 2000 and
        // day 1 are just a valid carrier.
        resultText(ctx, rt::Format(rt::Variant::date(rt::DateSerial(2000, month, 1)), abbreviate ? "mmm" : "mmmm"));
    });
}

// WeekdayName(day[, abbreviate[, first day of the week, 1 = Sunday]]).
void jetweekdayname(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        int day = rt::CLng(arg(argv, 0));
        int first = argc > 2 && !isNull(argv[2]) ? rt::CLng(arg(argv, 2)) : 1;
        // 0 is accepted as the first day and treated as 1, Sunday.
        if (first == 0) first = 1;
        if (day < 1 || day > 7 || first < 1 || first > 7) rt::raise(rt::err::InvalidProcedureCall);
        bool abbreviate = argc > 1 && !isNull(argv[1]) && rt::CBool(arg(argv, 1));
        // 2000-01-02 was a Sunday.
        int offset = (day - 1 + first - 1) % 7;
        // With day 1 and first 2 the offset is 1, which makes 3 January 2000, a Monday. With day 7
        // and first 2 it is 7 % 7 = 0, the Sunday that ends such a week.
        resultText(ctx,
                   rt::Format(rt::Variant::date(rt::DateSerial(2000, 1, 2 + offset)), abbreviate ? "ddd" : "dddd"));
    });
}

void jetweekday(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        int first = argc > 1 && !isNull(argv[1]) ? rt::CLng(arg(argv, 1)) : 1;
        if (first == 0) first = 1;
        // `first` says which day counts as 1, with Sunday (1) as the default; 0 is mapped to it
        // above.
        sqlite3_result_int(ctx, rt::Weekday(requireDate(argv[0]), first));
    });
}

void jettimeserial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        resultText(ctx, rt::isoDateTime(
                            rt::TimeSerial(rt::CLng(arg(argv, 0)), rt::CLng(arg(argv, 1)), rt::CLng(arg(argv, 2)))));
    });
}

void jettimevalue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        double d = requireDate(argv[0]);
        // Keeps only the fraction of the serial, the time of day. fabs makes it positive for
        // serials below zero: -1.25 gives 0.25, six in the morning.
        resultText(ctx, rt::isoDateTime(std::fabs(d - std::trunc(d))));
    });
}

// Partition(number, start, stop, interval): the range that holds number, as "lo:hi" with both
// ends padded to the same width.
void jetpartition(sqlite3_context* ctx, int, sqlite3_value** argv) {
    for (int i = 0; i < 4; ++i)
        if (isNull(argv[i])) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        // Long values are held in 64 bits so that stop + 1 and lo + step - 1 below cannot overflow
        // at the top of the Long range.
        std::int64_t n = rt::CLng(arg(argv, 0)), start = rt::CLng(arg(argv, 1)), stop = rt::CLng(arg(argv, 2)),
                     step = rt::CLng(arg(argv, 3));
        if (start < 0 || stop <= start || step < 1) rt::raise(rt::err::InvalidProcedureCall);
        // The widest numbers that can appear are the two outer bounds, stop + 1 and start - 1. For
        // 0 to 100 they are "101" and "-1", so the width is 3. Equal widths make the ranges sort
        // correctly as text.
        std::size_t width = std::max(std::to_string(stop + 1).size(), std::to_string(start - 1).size());
        auto pad = [&](std::int64_t x) {
            std::string s = std::to_string(x);
            return std::string(width - std::min(width, s.size()), ' ') + s;
        };
        std::string blank(width, ' ');
        if (n < start) return resultText(ctx, blank + ":" + pad(start - 1));
        if (n > stop) return resultText(ctx, pad(stop + 1) + ":" + blank);
        // Integer division finds the start of the range. For 25 in 0 to 100 by 10, lo is 0 + 2 *
        // 10 = 20 and hi is 29, giving " 20: 29". The last range is cut at stop, so 100 gives
        // "100:100".
        std::int64_t lo = start + (n - start) / step * step;
        std::int64_t hi = std::min(lo + step - 1, stop);
        resultText(ctx, pad(lo) + ":" + pad(hi));
    });
}

// ---- Aggregates: First, Last, StDev, StDevP, Var, VarP ---------------------------------------

struct FirstLast {
    sqlite3_value* value;
    bool seen;
};

template <bool Last>
void firstLastStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    // First ignores everything after its first row, and Last replaces its value on each row.
    // `seen` marks the row and not its content, so a Null in the first row is kept as the answer.
    // Which row comes first is up to the order in which SQLite delivers them.
    if (!s || (s->seen && !Last)) return;
    if (s->value) sqlite3_value_free(s->value);
    // The argument is valid only during this call, so a copy has to be kept. The previous copy is
    // freed just before, as nothing else refers to it.
    s->value = sqlite3_value_dup(argv[0]);
    s->seen = true;
}

void firstLastFinal(sqlite3_context* ctx) {
    // Size 0 asks for the existing state without creating one. It gives a null pointer when no row
    // was ever stepped, and the result for an empty group is then Null.
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->value) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, s->value);
    // sqlite3_result_value has made its own copy by now, so the stored one can be released.
    sqlite3_value_free(s->value);
    s->value = nullptr;
}

// Like FirstLast, this relies on the zero fill: n, mean and m2 must start at 0 without a
// constructor.
struct Spread {  // Welford's running mean and sum of squared deviations
    std::int64_t n;
    double mean, m2;
};

void spreadStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double x = 0;
    // Null and text that is no number are left out entirely, so they do not count in n either.
    // This happens before the state is requested, so a group without numbers may never have one.
    if (isNull(argv[0]) || !numberOf(argv[0], x)) return;
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (!s) return;
    ++s->n;
    // The deviation is taken from the old mean and multiplied by the deviation from the new one.
    // For 2, 4, 6 the mean goes 2, 3, 4 and m2 goes 0, 2, 8. The update of the mean must stay
    // between the two uses.
    double delta = x - s->mean;
    s->mean += delta / static_cast<double>(s->n);
    s->m2 += delta * (x - s->mean);
}

template <bool Sample, bool Root>
void spreadFinal(sqlite3_context* ctx) {
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
    std::int64_t n = s ? s->n : 0;
    // A sample needs two values, since it divides by n - 1, and a population needs one. The test
    // also covers a missing state, for which n is 0, so s is not null below. For 2, 4, 6 the
    // sample variance is 8 / 2 = 4 and the population variance 8 / 3.
    if (n < (Sample ? 2 : 1)) return sqlite3_result_null(ctx);
    double var = s->m2 / static_cast<double>(Sample ? n - 1 : n);
    sqlite3_result_double(ctx, Root ? std::sqrt(var) : var);
}

// ---- LIKE ----------------------------------------------------------------------------------

// A compiled pattern: * and % any run, ? and _ one character, # one digit, [abc] [a-z] [!abc]
// [^abc] classes; [*] [%] [?] [_] [#] [[] match themselves. Characters are compared
// case-folded (accents kept), ranges in the text collation's order.
struct LikeUnit {
    enum Kind { Any, One, Digit, Char, Class } kind;
    char32_t ch = 0;
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool negated = false;
};

// Turns UTF-8 into code points so that one unit of a pattern matches one character and not one
// byte. A byte that does not begin a complete sequence is kept as a character of its own value,
// and the loop moves on by one, so malformed text still gets through to the end.
std::u32string decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(c);
            ++i;
            continue;
        }
        // The sequence would run past the end of the text, so its first byte is kept alone and the
        // bytes after it are read again in their own right.
        if (i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::vector<LikeUnit> compileLike(const std::u32string& p, char32_t escape, bool hasEscape) {
    std::vector<LikeUnit> units;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char32_t c = p[i];
        // Tested first, so that the escape can protect any of the special characters below. At the
        // very end of the pattern it has nothing to protect and is read like any other character.
        // Inside brackets it has no effect.
        if (hasEscape && c == escape && i + 1 < p.size()) {
            units.push_back({LikeUnit::Char, p[++i], {}, false});
        } else if (c == U'%' || c == U'*') {
            // Neighbouring runs are merged, as "**" matches the same as "*" and would only add
            // steps to the matching.
            if (units.empty() || units.back().kind != LikeUnit::Any) units.push_back({LikeUnit::Any, 0, {}, false});
        } else if (c == U'_' || c == U'?') {
            units.push_back({LikeUnit::One, 0, {}, false});
        } else if (c == U'#') {
            units.push_back({LikeUnit::Digit, 0, {}, false});
        } else if (c == U'[') {
            std::size_t close = p.find(U']', i + 2);  // "[]" holds a literal "]"
            // Without a closing bracket, "[" is an ordinary character and the rest of the pattern
            // is read normally.
            if (close == std::u32string::npos) {
                units.push_back({LikeUnit::Char, c, {}, false});
                continue;
            }
            LikeUnit u{LikeUnit::Class, 0, {}, false};
            std::size_t j = i + 1;
            if (p[j] == U'!' || p[j] == U'^') {
                // The mark negates only when something follows it inside the brackets, so "[!]" is
                // a class that holds an exclamation mark.
                if (j + 1 < close) {
                    u.negated = true;
                    ++j;
                }
            }
            for (; j < close; ++j) {
                // A hyphen forms a range only between two characters of the class. In "[a-z]" the
                // pair a, z is stored and j skips to z; in "[a-]" the test fails, and a and the
                // hyphen are stored one by one.
                if (j + 2 < close && p[j + 1] == U'-') {
                    u.ranges.push_back({p[j], p[j + 2]});
                    j += 2;
                } else {
                    u.ranges.push_back({p[j], p[j]});
                }
            }
            units.push_back(std::move(u));
            // Continues at the closing bracket, which the loop increment then steps over.
            i = close;
        } else {
            units.push_back({LikeUnit::Char, c, {}, false});
        }
    }
    return units;
}

// The reverse of decode for one character, needed because compareText works on UTF-8 strings while
// the pattern is held as code points.
std::string encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// lo <= c <= hi in the collation's order ([a-z] holds á and ñ).
bool inRange(char32_t lo, char32_t c, char32_t hi) {
    // When all three are ASCII and either all letters or all not letters, comparing codes is
    // enough and avoids building three strings. Mixed cases, such as a digit tested against [a-z],
    // go to the collation.
    if (lo < 0x80 && c < 0x80 && hi < 0x80 && std::isalpha(static_cast<int>(lo)) == std::isalpha(static_cast<int>(c)) &&
        std::isalpha(static_cast<int>(c)) == std::isalpha(static_cast<int>(hi)))
        return c >= lo && c <= hi;
    std::string l = encode(lo), x = encode(c), h = encode(hi);
    return compareText(l, x) <= 0 && compareText(x, h) <= 0;
}

bool unitMatches(const LikeUnit& u, char32_t c) {
    switch (u.kind) {
        case LikeUnit::One:
            return true;
        case LikeUnit::Digit:
            return c >= U'0' && c <= U'9';
        case LikeUnit::Char:
            return u.ch == c;
        case LikeUnit::Class: {
            bool in = false;
            for (auto [lo, hi] : u.ranges)
                if (c == lo || (lo != hi && inRange(lo, c, hi))) {
                    in = true;
                    break;
                }
            return in != u.negated;
        }
        // Any has no single character to match; likeMatch handles it before it calls this
        // function.
        default:
            return false;
    }
}

// Matches without recursion by remembering only the latest run. On a mismatch that run takes one
// more character and matching resumes behind it. For "*ab" on "aab" the first try fails at the
// second a, starS moves to 1, and "ab" then fits. Going back to an earlier run is never needed,
// since the latest one can absorb whatever the earlier one would have.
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
    // The text is used up here, so whatever is left of the pattern, apart from a run that may be
    // empty, means no match.
    return pi == p.size();
}

// Cache entry for jetlike. The original pattern and escape are kept beside the units so that a
// later row can tell whether the entry still applies.
struct CompiledLike {
    std::string pattern;
    std::string escape;
    std::vector<LikeUnit> units;
};

// like(pattern, text[, escape]), as SQLite calls it for "text LIKE pattern".
void jetlike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        std::string pattern = sqliteText(argv[0]);
        std::string escape = argc > 2 ? sqliteText(argv[2]) : std::string();
        auto* compiled = static_cast<CompiledLike*>(sqlite3_get_auxdata(ctx, 0));
        std::unique_ptr<CompiledLike> fresh;
        // The cached entry belongs to the pattern argument only, so the escape has to be compared
        // as well: it can change from row to row under the same pattern.
        if (!compiled || compiled->pattern != pattern || compiled->escape != escape) {
            // The escape is folded like the pattern, because compileLike looks for it in the
            // folded text. An upper-case escape letter would otherwise never be found.
            std::u32string esc = decode(rt::foldCase(escape));
            if (argc > 2 && esc.size() != 1)
                rt::raise(rt::err::InvalidProcedureCall, "ESCAPE expression must be a single character");
            fresh = std::make_unique<CompiledLike>();
            fresh->pattern = pattern;
            fresh->escape = escape;
            fresh->units = compileLike(decode(rt::foldCase(pattern)), esc.empty() ? 0 : esc[0], !esc.empty());
            compiled = fresh.get();
        }
        // Matching has to come before the entry is handed to SQLite: after that, `compiled` may
        // point to memory that is already freed.
        bool match = likeMatch(compiled->units, decode(rt::foldCase(sqliteText(argv[1]))));
        // Kept for the next row while the pattern stays the same (SQLite may drop it at once).
        if (fresh) sqlite3_set_auxdata(ctx, 0, fresh.release(), [](void* p) { delete static_cast<CompiledLike*>(p); });
        sqlite3_result_int(ctx, match ? 1 : 0);
    });
}

// One row per name and argument count, so a function with optional arguments has several rows that
// share one callback. `args` of -1 accepts any number, and the callback then has to cope with argc
// itself.
struct Registration {
    const char* name;
    int args;
    Fn fn;
    bool deterministic;
    bool alsoPlain;  // register under the name without "jet" as well
};

}  // namespace

// Installs everything on one connection; SQLite keeps functions per connection, so each new one
// needs its own call. It stops with false at the first failure, leaving the names registered up to
// then in place.
bool registerJetFunctions(sqlite3* db) {
    // Before setting alsoPlain, check the shortened name: jetdate without its prefix would take
    // over calls of SQLite's own date() without arguments. The rows named "like" replace the
    // function behind the LIKE operator, with and without ESCAPE.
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
        {"jetand", 2, jetbits<Bits::And>, true, false},
        {"jetor", 2, jetbits<Bits::Or>, true, false},
        {"jetxor", 2, jetbits<Bits::Xor>, true, false},
        {"jeteqv", 2, jetbits<Bits::Eqv>, true, false},
        {"jetimp", 2, jetbits<Bits::Imp>, true, false},
        {"jetnot", 1, jetnot, true, false},
        {"jetidiv", 2, jetidiv, true, false},
        {"jetmod", 2, jetmod, true, false},
        {"jetpow", 2, jetpow, true, false},
        {"jetround", 1, jetround, true, false},
        {"jetround", 2, jetround, true, false},
        {"jethex", 1, jetbase<16>, true, false},
        {"jetoct", 1, jetbase<8>, true, false},
        {"jetsgn", 1, numeric<sgnOf>, true, false},
        {"jetsqr", 1, numeric<sqrOf>, true, false},
        {"jetcsng", 1, numeric<singleOf>, true, false},
        {"jetccur", 1, numeric<currencyOf>, true, false},
        {"jetstr", 1, jetstr, true, false},
        {"jetisdate", 1, jetisdate, true, false},
        {"jetswitch", -1, jetswitch, true, false},
        {"jetchoose", -1, jetchoose, true, false},
        {"jetspace", 1, jetspace, true, false},
        {"jetstring", 2, jetstring, true, false},
        {"jetstrcomp", 2, jetstrcomp, true, false},
        {"jetstrcomp", 3, jetstrcomp, true, false},
        {"jetasc", 1, jetasc, true, false},
        {"jetchr", 1, jetchr, true, false},
        {"jetinstrrev", 2, jetinstrrev, true, false},
        {"jetinstrrev", 3, jetinstrrev, true, false},
        {"jetinstrrev", 4, jetinstrrev, true, false},
        {"jetstrreverse", 1, jetstrreverse, true, false},
        {"jetformatnumber", -1, jetformatnumber<false>, true, false},
        {"jetformatcurrency", -1, jetformatnumber<true>, true, false},
        {"jetformatdatetime", 1, jetformatdatetime, true, false},
        {"jetformatdatetime", 2, jetformatdatetime, true, false},
        {"jetmonthname", 1, jetmonthname, true, false},
        {"jetmonthname", 2, jetmonthname, true, false},
        {"jetweekdayname", -1, jetweekdayname, true, false},
        {"jetweekday", 1, jetweekday, true, false},
        {"jetweekday", 2, jetweekday, true, false},
        {"jettimeserial", 3, jettimeserial, true, false},
        {"jettimevalue", 1, jettimevalue, true, false},
        {"jetpartition", 4, jetpartition, true, false},
        {"like", 2, jetlike, true, false},
        {"like", 3, jetlike, true, false},
    };
    for (const Registration& r : functions) {
        // SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments, so it must not be
        // set on anything that reads the clock. SQLITE_INNOCUOUS lets views and triggers call the
        // functions even with the trusted_schema setting off.
        int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(db, r.name, r.args, flags, nullptr, r.fn, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            return false;
        if (r.alsoPlain) {
            // Drops the three letters of "jet", so jetnz also becomes nz. A row with alsoPlain set
            // must therefore have a name that begins with that prefix.
            std::string plain = std::string(r.name).substr(3);
            if (sqlite3_create_function_v2(db, plain.c_str(), r.args, flags, nullptr, r.fn, nullptr, nullptr,
                                           nullptr) != SQLITE_OK)
                return false;
        }
    }
    struct Aggregate {
        const char* name;
        void (*step)(sqlite3_context*, int, sqlite3_value**);
        void (*final)(sqlite3_context*);
    };
    static const Aggregate aggregates[] = {
        {"jetfirst", firstLastStep<false>, firstLastFinal}, {"jetlast", firstLastStep<true>, firstLastFinal},
        {"jetstdev", spreadStep, spreadFinal<true, true>},  {"jetstdevp", spreadStep, spreadFinal<false, true>},
        {"jetvar", spreadStep, spreadFinal<true, false>},   {"jetvarp", spreadStep, spreadFinal<false, false>},
    };
    // Aggregates pass a step and a final callback in place of the scalar one. Each takes exactly
    // one argument.
    for (const Aggregate& a : aggregates)
        if (sqlite3_create_function_v2(db, a.name, 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr, a.step, a.final,
                                       nullptr) != SQLITE_OK)
            return false;
    // The text collation goes onto the same connection, and its outcome decides the result once
    // all functions are in place.
    return registerTextCollation(db);
}

}  // namespace engine
