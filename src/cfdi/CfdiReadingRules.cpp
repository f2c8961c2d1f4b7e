/*
 * Supplies the shared rules for reading a CFDi file: which paths lead to a node, how attribute
 * text becomes a number or date, and how a failed read is reported. Path builders return
 * alternatives that findNode tries in order, so prefixed and unprefixed files are read by the same
 * calls. The converters and requireNode raise what is wrong in the file under one common error
 * source. reportReaderFailure relies on that source to tell a refused file from any other failure.
 */
#include "cfdi/CfdiReadingRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "model/EngineAccess.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace cfdi::reading {

namespace {

// "A/B" with each step given the prefix ("p:A/p:B"); an empty prefix leaves the steps as they are.
std::string prefixed(std::string_view prefix, std::string_view steps) {
    // Each step also gets a leading slash, so the result can be appended to a root path: "A/B"
    // with "p" gives "/p:A/p:B". Empty steps give an empty string, which leaves the root path
    // itself. After the last step, pos becomes size + 1 and ends the loop.
    std::string out;
    std::size_t pos = 0;
    while (pos <= steps.size() && !steps.empty()) {
        const std::size_t end = std::min(steps.find('/', pos), steps.size());
        out += "/";
        if (!prefix.empty()) out += std::string(prefix) + ":";
        out += steps.substr(pos, end - pos);
        pos = end + 1;
    }
    return out;
}

constexpr const char* kPrefixedComplement = "/cfdi:Comprobante/cfdi:Complemento";
constexpr const char* kPlainComplement = "/Comprobante/Complemento";

// What the file itself holds wrong (a value that does not convert, a number out of range, a node
// missing) is raised under this source: the reader refuses the file, as with any other file it
// cannot read, rather than failing.
constexpr const char* kRefusedFile = "LoadXML.Archivo";

[[noreturn]] void notConvertible(std::string_view text, std::string_view attribute, const char* what) {
    rt::raise(rt::err::TypeMismatch,
              "El valor '" + std::string(text) + "' del atributo " + std::string(attribute) + " no es " + what,
              kRefusedFile);
}

[[noreturn]] void outOfRange(std::string_view text, std::string_view attribute) {
    rt::raise(rt::err::Overflow,
              "El valor '" + std::string(text) + "' del atributo " + std::string(attribute) + " está fuera de rango",
              kRefusedFile);
}

// True for a number written in the C locale's form whose value no double holds ("-1e309").
bool beyondDouble(std::string_view text) {
    const std::string s = rt::Trim(text);
    double ignored = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), ignored);
    // The whole trimmed text must have been consumed, so "1e309x" does not count here and is left
    // to be refused as not a number.
    return ec == std::errc::result_out_of_range && end == s.data() + s.size();
}

// The range is tested after rounding: with a high bound of 32767, 32767.4 passes as 32767 while
// 32767.5 rounds to 32768 and is refused. Callers can therefore cast the result without overflow.
double wholeOf(std::string_view text, std::string_view attribute, double low, double high) {
    const double r = std::nearbyint(toNumber(text, attribute));  // half to even
    if (!(r >= low && r <= high)) outOfRange(text, attribute);
    return r;
}

}  // namespace

// The prefix cfdi stands for two namespace addresses, so one set of prefixed paths covers both.
// The prefixes pago and pago10 share a single address. The table is built once and the reference
// stays valid.
const xml::XmlNamespaces& cfdiNamespaces() {
    static const xml::XmlNamespaces ns{
        {"cfdi", {"http://www.sat.gob.mx/cfd/3", "http://www.sat.gob.mx/cfd/2"}},
        {"tfd", {"http://www.sat.gob.mx/TimbreFiscalDigital"}},
        {"implocal", {"http://www.sat.gob.mx/implocal"}},
        {"nomina", {"http://www.sat.gob.mx/nomina"}},
        {"nomina12", {"http://www.sat.gob.mx/nomina12"}},
        {"pago", {"http://www.sat.gob.mx/Pagos"}},
        {"pago10", {"http://www.sat.gob.mx/Pagos"}},
    };
    return ns;
}

// "Emisor" gives "/cfdi:Comprobante/cfdi:Emisor" and then "/Comprobante/Emisor".
Paths voucherPaths(std::string_view steps) {
    return {"/cfdi:Comprobante" + prefixed("cfdi", steps), "/Comprobante" + prefixed("", steps)};
}

// Only the two outer nodes lose their prefix in the second path; the steps inside the complement
// keep theirs in both.
Paths complementPaths(std::string_view prefix, std::string_view steps) {
    const std::string tail = prefixed(prefix, steps);
    return {kPrefixedComplement + tail, kPlainComplement + tail};
}

// Yields four paths, both of the first prefix ahead of both of the second, so the first prefix
// wins when a file matches either.
Paths complementPaths(std::string_view first, std::string_view second, std::string_view steps) {
    Paths out = complementPaths(first, steps);
    for (std::string& p : complementPaths(second, steps)) out.push_back(std::move(p));
    return out;
}

// The middle path covers a prefixed root whose Complemento has no prefix, a mix that
// complementPaths does not produce.
const Paths& stampPaths() {
    static const Paths paths{std::string(kPrefixedComplement) + "/tfd:TimbreFiscalDigital",
                             "/cfdi:Comprobante/Complemento/tfd:TimbreFiscalDigital",
                             std::string(kPlainComplement) + "/tfd:TimbreFiscalDigital"};
    return paths;
}

// The first path that matches decides, so the order of the list is a priority. No match is an
// ordinary result here; requireNode turns it into a refusal of the file.
std::optional<xml::XmlElement> findNode(const xml::XmlDocument& doc, const Paths& paths) {
    for (const std::string& p : paths)
        if (auto node = doc.selectSingleNode(p, cfdiNamespaces())) return node;
    return std::nullopt;
}

xml::XmlElement requireNode(const xml::XmlDocument& doc, const Paths& paths, std::string_view name) {
    if (auto node = findNode(doc, paths)) return *node;
    rt::raise(rt::err::ObjectVariableNotSet, "El CFDi no tiene el nodo " + std::string(name), kRefusedFile);
}

double toNumber(std::string_view text, std::string_view attribute) {
    double out = 0;
    // This test runs first so that "1e309" is reported as out of range rather than as not a
    // number. Blank text is refused, not read as 0, and the last test stops an infinity or NaN
    // that the parser let through.
    if (beyondDouble(text)) outOfRange(text, attribute);
    if (rt::Trim(text).empty() || !rt::parseNumber(text, out)) notConvertible(text, attribute, "un número");
    if (!std::isfinite(out)) outOfRange(text, attribute);
    return out;
}

float toSingle(std::string_view text, std::string_view attribute) {
    const double d = toNumber(text, attribute);
    // The limit is the largest finite float; the test must precede the cast, which is undefined
    // for values beyond it.
    if (std::fabs(d) > 3.4028234663852886e38) outOfRange(text, attribute);
    return static_cast<float>(d);
}

// Fractions are rounded half to even, not refused: "2.5" gives 2 and "3.5" gives 4. "40000" is
// refused here, though toLong accepts it.
std::int16_t toInteger(std::string_view text, std::string_view attribute) {
    return static_cast<std::int16_t>(wholeOf(text, attribute, -32768.0, 32767.0));
}

std::int32_t toLong(std::string_view text, std::string_view attribute) {
    return static_cast<std::int32_t>(wholeOf(text, attribute, -2147483648.0, 2147483647.0));
}

rt::Variant toDate(std::string_view text, std::string_view attribute) {
    double serial = 0;
    if (!rt::parseDate(text, serial)) notConvertible(text, attribute, "una fecha");
    return rt::Variant::date(serial);
}

// Drops each Z and turns each T into a blank, wherever they stand: "yyyy-mm-ddThh:mm:ssZ" becomes
// "yyyy-mm-dd hh:mm:ss".
std::string cleanTimestamp(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == 'Z') continue;
        out.push_back(c == 'T' ? ' ' : c);
    }
    return out;
}

rt::Variant toTimestamp(std::string_view text, std::string_view attribute) {
    const std::string clean = cleanTimestamp(text);
    // The first 19 characters are exactly "yyyy-mm-dd hh:mm:ss", so fractions of a second and
    // anything after them are cut off. Shorter text passes whole.
    return toDate(std::string_view(clean).substr(0, 19), attribute);
}

// Returns text and checks nothing, unlike toTimestamp. The cut is at the first dot, so text
// without a fraction keeps whatever follows the seconds.
std::string voucherDate(std::string_view text) {
    std::string clean = cleanTimestamp(text);
    if (const auto dot = clean.find('.'); dot != std::string::npos) clean.resize(dot);
    return clean;
}

void reportReaderFailure(const std::exception& e) {
    // The cast gives null for exceptions of other types, which then take the general failure path
    // below.
    const auto* error = dynamic_cast<const rt::Error*>(&e);
    if (error != nullptr && error->source() == kRefusedFile) {
        // The file is refused, like any file that cannot be read: said, and the command goes on.
        ui::MsgBox(error->description(), static_cast<int>(ui::MsgIcon::Critical), "LoadXML");
        return;
    }
    model::showFailure("LoadXML", e);
}

}  // namespace cfdi::reading
