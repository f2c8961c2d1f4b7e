/*
 * Checks a built voucher and answers with the first problem found, as one Spanish sentence that
 * ends with the CFDi field concerned, or with empty text when it finds none. voucherProblem goes
 * from the header to the concepts and their taxes; a payment then ends with its own related
 * documents, while the other kinds go on to the voucher's sums and last to the figures of the
 * stored document. The certificate's validity is a separate call, because it needs the two dates
 * of the CSD. Tax amounts are judged by a band and not by one exact value: taxAmountLimits gives
 * it for one tax and reachableTotal adds the bands of a whole voucher.
 */
#include "platform/stamping/VoucherCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <regex>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "platform/stamping/StampingClient.h"
#include "platform/stamping/VoucherXml.h"

namespace fiscora {

namespace {

// The view's name is joined into the SQL text, so it must be a constant of the code; the key goes
// as a parameter. An empty key is refused without a query.
bool inCatalogue(engine::DataLayer& db, const char* view, const std::string& key) {
    if (key.empty()) return false;
    return engine::toNumber(db.ExecuteScalar(std::string("SELECT Count(*) FROM ") + view + " WHERE Clave=?",
                                             {rt::Variant(key)})) > 0;
}

// Equal within half a unit of the last decimal, with 1e-9 for floating-point error. With 2
// decimals, 100.00 and 100.004 are the same amount, while 100.00 and 100.01 are not.
bool sameAmount(double a, double b, int decimals) { return std::fabs(a - b) < 0.5 * std::pow(10.0, -decimals) + 1e-9; }

// The length must be exactly n, so an empty text fails for the lengths asked here (5 and 8).
bool digits(const std::string& s, std::size_t n) {
    if (s.size() != n) return false;
    // The cast matters: isdigit is undefined for a negative char, which a byte of an accented
    // letter can be.
    for (const char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The SAT's c_TasaOCuota for the taxes a voucher may carry: for each tax, factor and kind, the fixed
// values (in millionths, as TasaOCuota is written with six decimals) or the range it admits.
struct RateRule {
    const char* impuesto;
    const char* tipoFactor;
    bool retention;
    std::vector<long long> fixed;  // empty: any value from `from` to `to`
    // Both ends are inclusive, and they are read only while `fixed` is empty.
    long long from = 0, to = 0;
};

// In millionths: 265000 is a rate of 0.265 and 1600000 one of 1.6. It must stay above kRates,
// which copies it while the file's constants are being initialised in order.
const std::vector<long long> kIepsRates = {0,      30000,  60000,  70000,  80000,  90000,  250000,
                                           265000, 300000, 304000, 500000, 530000, 1600000};

// One row for each admitted combination of tax, factor and kind; a combination without a row is
// refused, such as IVA by Cuota. Keep the combinations unique, since the search in taxProblem
// keeps the last match.
const RateRule kRates[] = {
    {"002", "Tasa", false, {0, 80000, 160000}}, {"002", "Tasa", true, {}, 0, 160000},
    {"003", "Tasa", false, kIepsRates},         {"003", "Tasa", true, kIepsRates},
    {"003", "Cuota", false, {}, 0, 43770000},   {"003", "Cuota", true, {}, 0, 43770000},
    {"001", "Tasa", true, {}, 0, 350000},
};

// An unknown code gives an empty name and not a failure, because taxProblem composes its texts
// before it has checked the code.
const char* taxName(const std::string& impuesto) {
    return impuesto == "001" ? "ISR" : impuesto == "002" ? "IVA" : impuesto == "003" ? "IEPS" : "";
}

// Checks one tax of a concept; `where` opens the message and n is the voucher's number of
// decimals. The order counts: the codes are settled first, then the base, then the exempt case,
// and only then are the rate and the amount measured against the row found.
std::string taxProblem(const VoucherTax& t, const std::string& where, int n) {
    const std::string of = t.retention ? "de la retención" : "del traslado";
    const std::string ofTax = of + " de " + taxName(t.impuesto) + " (" + t.impuesto + ")";
    if (t.impuesto != "001" && t.impuesto != "002" && t.impuesto != "003")
        return where + ": el impuesto " + quoted(t.impuesto) + " " + of + " no está en el catálogo del SAT (Impuesto).";
    // Must come before the exempt branch, which returns without looking at kRates and would let an
    // exempt ISR transfer through.
    if (!t.retention && t.impuesto == "001") return where + ": el ISR no se traslada (Impuesto).";
    if (t.tipoFactor != "Tasa" && t.tipoFactor != "Cuota" && t.tipoFactor != "Exento")
        return where + ": el tipo de factor " + quoted(t.tipoFactor) + " " + of +
               " no está en el catálogo del SAT (TipoFactor).";
    // Also needed ahead of the exempt branch, which does not look at `retention`.
    if (t.retention && t.tipoFactor == "Exento") return where + ": una retención no puede ser exenta (TipoFactor).";
    if (t.base <= 0) return where + ": la base " + of + " debe ser mayor que cero (Base).";
    // An exempt transfer carries neither rate nor amount. It ends here because kRates has no row
    // for Exento and the search below would refuse it.
    if (t.tipoFactor == "Exento") {
        if (t.tasaOCuota != 0)
            return where + ": el traslado exento de " + taxName(t.impuesto) + " (" + t.impuesto +
                   ") no lleva tasa o cuota (TasaOCuota).";
        if (t.importe != 0)
            return where + ": el traslado exento de " + taxName(t.impuesto) + " (" + t.impuesto +
                   ") no lleva importe (Importe).";
        return {};
    }
    const RateRule* rule = nullptr;
    for (const RateRule& r : kRates)
        if (t.impuesto == r.impuesto && t.tipoFactor == r.tipoFactor && t.retention == r.retention) rule = &r;
    if (rule == nullptr)
        return where + ": el tipo de factor " + quoted(t.tipoFactor) + " no es válido para " +
               (t.retention ? "la retención" : "el traslado") + " de " + taxName(t.impuesto) + " (" + t.impuesto +
               ") (TipoFactor).";
    // Compared as whole millionths, so that a rate held inexactly as a double still matches: 0.16
    // becomes 160000.
    const long long millionths = std::llround(t.tasaOCuota * 1e6);
    // A transferred IVA of 0.11 gives 110000, which is not among its fixed values, and is refused;
    // a withheld IVA of 0.106667 gives 106667, inside 0 to 160000, and passes.
    const bool listed = !rule->fixed.empty()
                            ? std::find(rule->fixed.begin(), rule->fixed.end(), millionths) != rule->fixed.end()
                            : millionths >= rule->from && millionths <= rule->to;
    if (!listed)
        return where + ": la tasa o cuota " + amountText(t.tasaOCuota, 6) + " " + ofTax +
               " no está en el catálogo c_TasaOCuota del SAT (TasaOCuota).";
    // The SAT accepts any tax amount within the limits of the base by the rate (for a fee per unit,
    // of the units by the fee).
    const AmountLimits limits = taxAmountLimits(t.base, t.tasaOCuota, n);
    // Absorbs floating-point error at the edges of the band; it is far below one unit of the last
    // decimal. For a base of 100.00 at 0.16 the amounts from 15.99 to 16.01 pass.
    const double slack = 1e-6;
    if (t.importe < limits.lower - slack || t.importe > limits.upper + slack)
        return where + ": el importe " + of + " " + amountText(t.importe, n) +
               " está fuera de los límites del SAT para la base por la tasa (de " + amountText(limits.lower, n) +
               " a " + amountText(limits.upper, n) + ") (Importe).";
    return {};
}

// "YYYY-MM-DDThh:mm:ss" read as local time; false when it is not a date and time of that form.
bool voucherMoment(const std::string& fecha, long long& out) {
    static const std::regex form("([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})");
    std::smatch m;
    // The whole text must match, so a date without its time or with a zone suffix fails. After
    // this the groups hold digits alone and stoi cannot throw.
    if (!std::regex_match(fecha, m, form)) return false;
    std::tm tm{};
    tm.tm_year = std::stoi(m[1]) - 1900;
    tm.tm_mon = std::stoi(m[2]) - 1;
    tm.tm_mday = std::stoi(m[3]);
    tm.tm_hour = std::stoi(m[4]);
    tm.tm_min = std::stoi(m[5]);
    tm.tm_sec = std::stoi(m[6]);
    // Lets mktime decide from the local time zone whether daylight saving applies at that moment.
    tm.tm_isdst = -1;
    // mktime rewrites its argument, so the values asked for are kept to compare with. February 30
    // comes back as a day in March, the day differs and the date is refused. The hour is checked
    // only for its range, since mktime may shift an hour that a clock change skips.
    std::tm asked = tm;
    const std::time_t t = std::mktime(&tm);
    // A day or an hour out of range comes back normalised to another one.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon ||
        tm.tm_min != asked.tm_min || tm.tm_sec != asked.tm_sec || asked.tm_hour > 23)
        return false;
    out = static_cast<long long>(t);
    return true;
}

// Uses the local time zone, the same one voucherMoment reads with, so that the certificate's dates
// can be compared with the voucher's in a message.
std::string localText(long long epoch) {
    const std::time_t t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// The date may equal the present moment or lie up to exactly 72 hours (259200 seconds) behind it;
// one second more is refused.
std::string dateProblem(const CfdiVoucher& v, long long now) {
    long long at = 0;
    if (!voucherMoment(v.fecha, at))
        return "La fecha del comprobante " + quoted(v.fecha) +
               " no es una fecha con su hora de emisión (AAAA-MM-DDThh:mm:ss) (Fecha).";
    // Zero or less asks for the clock's time; a positive `now` is taken as given, in seconds since
    // the epoch.
    if (now <= 0) now = static_cast<long long>(std::time(nullptr));
    if (at > now) return "La fecha del comprobante " + v.fecha + " es posterior al momento de timbrarlo (Fecha).";
    if (now - at > 72LL * 3600)
        return "La fecha del comprobante " + v.fecha +
               " tiene más de 72 horas; el SAT no timbra un comprobante tan antiguo (Fecha).";
    return {};
}

// A currency other than pesos (and XXX, no currency) is sent with its rate in pesos: a rate missing
// or of 1 would send the amounts as if they were pesos. `of` names what carries the rate ("del
// documento"); `where` goes first ("Pago: ") when not empty.
std::string rateProblem(const std::string& where, const std::string& of, const std::string& moneda, double rate,
                        const char* field) {
    if (moneda == "MXN" || moneda == "XXX") return {};
    const std::string ask = ": el CFDi lleva el valor de un " + moneda + " en pesos (" + field + ").";
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(rate > 0))
        return where + (where.empty() ? "Falta" : "falta") + " el tipo de cambio " + of + " en " + moneda + ask;
    if (std::fabs(rate - 1) < 1e-9)
        return where + (where.empty() ? "El" : "el") + " tipo de cambio " + of + " en " + moneda + " es 1" + ask;
    return {};
}

// Declared ahead because documentProblem uses it and its definition comes after.
AmountLimits reachableTotal(const CfdiVoucher& v, bool retention);

// The voucher's amounts against the stored document's: the CFDi must say what the document says.
std::string documentProblem(const CfdiVoucher& v) {
    // Without the stored document's figures there is nothing to compare.
    if (!v.document.known) return {};
    const int n = v.decimals;
    // Both sides are rounded first, so a difference left over is at least one unit of the last
    // decimal: 116.004 against 116.00 agrees, 116.01 against 116.00 does not.
    const auto differs = [&](double voucher, double document) {
        return std::fabs(engine::roundValue(voucher, n) - engine::roundValue(document, n)) > 0.5 * std::pow(10.0, -n);
    };
    const auto said = [&](const char* what, double voucher, double document, const char* field, const char* why) {
        return std::string("El ") + what + " del CFDi (" + amountText(voucher, n) + ") no es el del documento (" +
               amountText(document, n) + ")" + why + " (" + field + ").";
    };
    if (differs(v.subTotal, v.document.subTotal))
        return said("subtotal", v.subTotal, v.document.subTotal, "SubTotal",
                    ": los importes de los conceptos son la cantidad por el precio unitario");
    if (differs(v.descuento, v.document.discount))
        return said("descuento", v.descuento, v.document.discount, "Descuento", "");
    // A document total that no placement of the concepts' taxes within the SAT's limits reaches.
    const auto beyond = [&](const char* what, double document, bool retention, const char* field) -> std::string {
        // Two concepts of 100.00 at 0.16 reach from 31.98 to 32.02. A document tax of 32.05 is out
        // of reach and the message gives 32.02 as the most; 32.01 is within reach, so this answers
        // empty and the plain difference from the voucher is reported by the caller's next step.
        const AmountLimits reach = reachableTotal(v, retention);
        const double wanted = engine::roundValue(document, n);
        if (wanted >= reach.lower - 1e-9 && wanted <= reach.upper + 1e-9) return {};
        const bool over = wanted > reach.upper;
        return std::string("El ") + what + " del documento (" + amountText(wanted, n) +
               ") no cabe en un CFDi: con el impuesto de cada concepto dentro de los límites del SAT llega " +
               (over ? "a lo más a " : "a lo menos a ") + amountText(over ? reach.upper : reach.lower, n) + " (" +
               field + ").";
    };
    // The document holds one figure for transferred taxes, so the federal and the local ones are
    // added before comparing; the retentions below are treated alike.
    const double transferred = v.totalTransferred + v.totalLocalTransferred;
    if (differs(transferred, v.document.tax)) {
        std::string problem =
            beyond("total de impuestos trasladados", v.document.tax, false, "TotalImpuestosTrasladados");
        if (!problem.empty()) return problem;
    }
    if (differs(transferred, v.document.tax))
        return said("total de impuestos trasladados", transferred, v.document.tax, "TotalImpuestosTrasladados",
                    ": el CFDi suma el impuesto redondeado de cada concepto y el documento calcula sus impuestos "
                    "de otra forma o con otro tipo de impuesto");
    const double retained = v.totalRetained + v.totalLocalRetained;
    if (differs(retained, v.document.retention)) {
        std::string problem =
            beyond("total de impuestos retenidos", v.document.retention, true, "TotalImpuestosRetenidos");
        if (!problem.empty()) return problem;
    }
    if (differs(retained, v.document.retention))
        return said("total de impuestos retenidos", retained, v.document.retention, "TotalImpuestosRetenidos",
                    ": el CFDi suma la retención redondeada de cada concepto y el documento calcula sus retenciones "
                    "de otra forma o con otro tipo de impuesto");
    // Comes last because a difference in one of the parts would usually show here too, and the
    // checks above name the part.
    if (differs(v.total, v.document.total)) return said("total", v.total, v.document.total, "Total", "");
    return {};
}

// The transferred (or withheld) total the concepts can reach with every tax amount inside its
// limits; fees per unit count as they are.
AmountLimits reachableTotal(const CfdiVoucher& v, bool retention) {
    const int n = v.decimals;
    AmountLimits r;
    for (const VoucherConcept& c : v.concepts) {
        for (const VoucherTax& t : c.taxes) {
            if (t.retention != retention || t.tipoFactor == "Exento") continue;
            // Only a Tasa has a band to move in; another factor adds its own amount to both ends.
            const AmountLimits l =
                t.tipoFactor == "Tasa" ? taxAmountLimits(t.base, t.tasaOCuota, n) : AmountLimits{t.importe, t.importe};
            r.lower += l.lower;
            r.upper += l.upper;
        }
        for (const VoucherLocalTax& t : c.localTaxes) {
            if (t.retention != retention) continue;
            // A local tax states its rate as a percentage, so 3 becomes 0.03; its base is the
            // concept's amount less the discount.
            const AmountLimits l = taxAmountLimits(engine::roundValue(c.importe - c.descuento, n), t.rate / 100, n);
            r.lower += l.lower;
            r.upper += l.upper;
        }
    }
    // Rounding removes the error gathered while adding, so that the ends can be compared with a
    // rounded document total.
    return {engine::roundValue(r.lower, n), engine::roundValue(r.upper, n)};
}

}  // namespace

// The base may itself have been rounded, so the true one lies within half a unit of it. Base
// 100.00 at 0.16 with 2 decimals: 99.995 gives 15.9992, rounded down to 15.99, and 100.005 gives
// 16.0008, rounded up to 16.01. A rate of 0 leaves 0 as both limits.
AmountLimits taxAmountLimits(double base, double rate, int decimals) {
    const double unit = std::pow(10.0, decimals);
    const double half = 0.5 / unit;
    // The 1e-12 keeps the upper end just short of the half unit, where the base would already
    // round to the next value.
    const double low = (base - half) * rate, high = (base + half - 1e-12) * rate;
    // A tiny allowance keeps a product that lands on a unit (59.36 held as 59.3599999...) on it.
    AmountLimits l;
    // A base smaller than half a unit would give a negative lower limit; it is held at zero.
    l.lower = std::max(0.0, std::floor(low * unit + 1e-7) / unit);
    l.upper = std::ceil(high * unit - 1e-7) / unit;
    return l;
}

// The Ñ is two bytes in UTF-8, so it stands as an alternative of its own: inside the brackets each
// byte would count as a letter. Lower case fails. The day is checked from 01 to 31 without regard
// to the month.
bool isRfc(const std::string& text) {
    static const std::regex pattern(
        "([A-Z&]|\xC3\x91){3,4}[0-9]{2}(0[1-9]|1[012])(0[1-9]|[12][0-9]|3[01])[A-Z0-9]{2}[0-9A]");
    return std::regex_match(text, pattern);
}

// Compares the voucher's own date, not the present time, with the certificate's validity. Both
// limits are seconds since the epoch and both are inclusive. The date is parsed again here, so
// this does not depend on voucherProblem having run.
std::string voucherCertificateProblem(const CfdiVoucher& v, long long validFrom, long long validTo) {
    long long at = 0;
    if (!voucherMoment(v.fecha, at))
        return "La fecha del comprobante " + quoted(v.fecha) +
               " no es una fecha con su hora de emisión (AAAA-MM-DDThh:mm:ss) (Fecha).";
    if (at < validFrom)
        return "La fecha del comprobante " + v.fecha +
               " es anterior al inicio de la vigencia del certificado del CSD (" + localText(validFrom) + ") (Fecha).";
    if (at > validTo)
        return "La fecha del comprobante " + v.fecha + " es posterior al fin de la vigencia del certificado del CSD (" +
               localText(validTo) + ") (Fecha).";
    return {};
}

// Stops at the first problem, so later checks may rely on earlier ones having passed. `now` goes
// to dateProblem, where zero or less means the clock's time.
std::string voucherProblem(const CfdiVoucher& v, engine::DataLayer& db, long long now) {
    const int n = v.decimals;
    const bool payment = v.tipoDeComprobante == "P";
    if (v.tipoDeComprobante != "I" && v.tipoDeComprobante != "E" && v.tipoDeComprobante != "T" && !payment)
        return "El tipo de documento no corresponde a un tipo de comprobante del SAT (TipoDeComprobante).";
    if (std::string problem = dateProblem(v, now); !problem.empty()) return problem;
    if (!isRfc(v.emisorRfc)) return "Emisor: el RFC " + quoted(v.emisorRfc) + " de la empresa no es válido (Rfc).";
    if (!inCatalogue(db, "vwcboAnexo20v33_RegimenFiscal", v.regimenFiscal))
        return "Emisor: el régimen fiscal " + quoted(v.regimenFiscal) +
               " de la empresa no está en el catálogo del SAT (RegimenFiscal).";
    // Only the form is checked, five digits; the code is not looked up in a catalogue.
    if (!digits(v.lugarExpedicion, 5))
        return "El código postal " + quoted(v.lugarExpedicion) +
               " del lugar de expedición no es válido (LugarExpedicion).";
    if (!isRfc(v.receptorRfc)) return "Receptor: el RFC " + quoted(v.receptorRfc) + " del cliente no es válido (Rfc).";
    if (!inCatalogue(db, "vwcboAnexo20v33_UsoCFDI", v.usoCFDI))
        return "Receptor: el uso del CFDi " + quoted(v.usoCFDI) + " no está en el catálogo del SAT (UsoCFDI).";
    // A payment voucher has XXX in its header, and the currency of the money is monedaP, whose
    // rate is checked further down. For the other kinds MXN is accepted even when the catalogue
    // view does not list it.
    if (payment) {
        if (v.moneda != "XXX") return "Un comprobante de pago lleva la moneda XXX (Moneda).";
    } else if (!inCatalogue(db, "vwcboAnexo20v33_Moneda", v.moneda) && v.moneda != "MXN") {
        return "La moneda " + quoted(v.moneda) + " no está en el catálogo del SAT (Moneda).";
    } else if (std::string problem = rateProblem("", "del documento", v.moneda, v.tipoCambio, "TipoCambio");
               !problem.empty()) {
        return problem;
    }
    // T vouchers skip these two fields, and a payment has its own form of payment, formaDePagoP.
    if (v.tipoDeComprobante == "I" || v.tipoDeComprobante == "E") {
        if (!inCatalogue(db, "vwcboAnexo20v33_FormaPago", v.formaPago))
            return "La forma de pago " + quoted(v.formaPago) + " no está en el catálogo del SAT (FormaPago).";
        if (!inCatalogue(db, "vwcboAnexo20v33_MetodoDePago", v.metodoPago))
            return "El método de pago " + quoted(v.metodoPago) + " no está en el catálogo del SAT (MetodoPago).";
        if (v.metodoPago == "PPD" && v.formaPago != "99")
            return "Con método de pago PPD la forma de pago es 99 - Por definir (FormaPago).";
    }
    // The relation type counts only when there are related vouchers; without them it may be empty.
    if (!v.relatedUuids.empty() && !inCatalogue(db, "vwcboAnexo20v33_TipoRelacion", v.tipoRelacion))
        return "El tipo de relación " + quoted(v.tipoRelacion) + " no está en el catálogo del SAT (TipoRelacion).";
    for (const std::string& uuid : v.relatedUuids)
        if (!StampingClient::isFolioFiscal(uuid))
            return "El folio fiscal relacionado " + quoted(uuid) + " no es un UUID válido (CfdiRelacionado).";

    if (v.concepts.empty()) return "El documento no tiene conceptos (Conceptos).";
    // Summed from the concepts as they pass, to be compared with the header's figures after the
    // loop.
    double subTotal = 0, discount = 0;
    for (const VoucherConcept& c : v.concepts) {
        const std::string where = "Concepto " + std::to_string(c.line);
        if (!digits(c.claveProdServ, 8))
            return c.claveProdServ.empty() ? where + ": falta la clave de producto o servicio del SAT (ClaveProdServ)."
                                           : where + ": la clave de producto o servicio " + quoted(c.claveProdServ) +
                                                 " no es válida (ClaveProdServ).";
        if (c.claveUnidad.empty()) return where + ": falta la clave de unidad del SAT (ClaveUnidad).";
        if (c.descripcion.empty()) return where + ": falta la descripción (Descripcion).";
        // The negated comparison refuses NaN as well as zero and negative quantities.
        if (!(c.cantidad > 0)) return where + ": la cantidad debe ser mayor que cero (Cantidad).";
        if (payment) {
            if (c.valorUnitario != 0 || c.importe != 0)
                return where + ": un pago lleva valor unitario 0 (ValorUnitario).";
        } else if (!(c.valorUnitario > 0) && v.tipoDeComprobante != "T") {
            return where + ": el valor unitario debe ser mayor que cero (ValorUnitario).";
        }
        // The amount may differ from the product by the rounding to n decimals. 3 at 33.333 is
        // 99.999: with 2 decimals 100.00 passes, and 99.99, off by 0.009, is refused.
        const double expected = c.cantidad * c.valorUnitario;
        if (std::fabs(expected - c.importe) > 0.5 * std::pow(10.0, -n) + 1e-6)
            return where + ": el importe " + amountText(c.importe, n) +
                   " no es la cantidad por el valor unitario (Importe).";
        // A discount of the whole amount is allowed; 1e-9 covers floating-point error.
        if (c.descuento < 0 || c.descuento > c.importe + 1e-9)
            return where + ": el descuento no puede ser negativo ni mayor que el importe (Descuento).";
        for (const VoucherTax& t : c.taxes) {
            std::string problem = taxProblem(t, where, n);
            if (!problem.empty()) return problem;
        }
        subTotal += c.importe;
        discount += c.descuento;
    }
    // A payment is settled in this block and returns at its end: the tax sums and the comparison
    // with the document below are for the other kinds.
    if (payment) {
        if (v.payment.related.empty()) return "El pago no tiene documentos relacionados (DoctoRelacionado).";
        // 99 means a form still to be defined, which cannot describe money already received, so it
        // is refused although the catalogue has it.
        if (!inCatalogue(db, "vwcboAnexo20v33_FormaPago", v.payment.formaDePagoP) || v.payment.formaDePagoP == "99")
            return "Pago: la forma de pago " + quoted(v.payment.formaDePagoP) +
                   " no está en el catálogo del SAT (FormaDePagoP).";
        if (!(v.payment.monto > 0)) return "Pago: el monto debe ser mayor que cero (Monto).";
        if (std::string problem =
                rateProblem("Pago: ", "del pago", v.payment.monedaP, v.payment.tipoCambioP, "TipoCambioP");
            !problem.empty())
            return problem;
        double paid = 0;
        for (std::size_t i = 0; i < v.payment.related.size(); ++i) {
            const VoucherRelatedPayment& r = v.payment.related[i];
            const std::string where = "Documento relacionado " + std::to_string(i + 1);
            if (!StampingClient::isFolioFiscal(r.idDocumento))
                return where + ": la factura " + r.serie + " " + r.folio + " no está timbrada (IdDocumento).";
            if (!(r.impPagado > 0)) return where + ": el importe pagado debe ser mayor que cero (ImpPagado).";
            // Half a cent of tolerance keeps a balance of zero that comes out slightly negative
            // from being refused.
            if (r.impSaldoInsoluto < -0.005)
                return where + ": el importe pagado es mayor que el saldo anterior (ImpSaldoInsoluto).";
            paid += r.impPagado;
        }
        // The invoices may take less than the payment but not more: with a monto of 1000.00, parts
        // of 600 and 300 pass, while 600 and 400.01 do not.
        if (paid > v.payment.monto + 0.005) return "Pago: los importes pagados suman más que el monto (Monto).";
        return {};
    }

    // The voucher's sums must be those of its concepts.
    if (!sameAmount(subTotal, v.subTotal, n))
        return "El subtotal " + amountText(v.subTotal, n) + " no es la suma de los importes de los conceptos (" +
               amountText(subTotal, n) + ") (SubTotal).";
    if (!sameAmount(discount, v.descuento, n))
        return "El descuento no es la suma de los descuentos de los conceptos (Descuento).";
    double transferred = 0, retained = 0;
    // Each transferred line is the sum of the concept taxes with the same tax, factor and rate.
    // The 1e-7 tolerance on the rate is below one millionth, so rates that differ in the sixth
    // decimal stay apart.
    for (const VoucherTax& t : v.transfers) {
        double sum = 0;
        for (const VoucherConcept& c : v.concepts)
            for (const VoucherTax& ct : c.taxes)
                if (!ct.retention && ct.impuesto == t.impuesto && ct.tipoFactor == t.tipoFactor &&
                    std::fabs(ct.tasaOCuota - t.tasaOCuota) < 1e-7)
                    sum += ct.importe;
        if (!sameAmount(sum, t.importe, n))
            return "Los impuestos trasladados " + t.impuesto + " a la tasa " + amountText(t.tasaOCuota, 6) + " suman " +
                   amountText(t.importe, n) + " y los de los conceptos " + amountText(sum, n) + " (Traslado).";
        transferred += t.importe;
    }
    // Withheld lines are matched by tax alone: ISR withheld at two different rates adds up into
    // one 001 amount.
    for (const VoucherTax& t : v.retentions) {
        double sum = 0;
        for (const VoucherConcept& c : v.concepts)
            for (const VoucherTax& ct : c.taxes)
                if (ct.retention && ct.impuesto == t.impuesto) sum += ct.importe;
        if (!sameAmount(sum, t.importe, n))
            return "Los impuestos retenidos " + t.impuesto + " suman " + amountText(t.importe, n) +
                   " y los de los conceptos " + amountText(sum, n) + " (Retencion).";
        retained += t.importe;
    }
    // Every concept tax has its sum on the voucher.
    for (const VoucherConcept& c : v.concepts)
        for (const VoucherTax& ct : c.taxes) {
            if (ct.retention || ct.tipoFactor == "Exento") continue;
            // The loop over the voucher's transfers starts from its own lines, so a concept tax
            // with no line at all would go unnoticed there; this search goes the other way.
            bool found = false;
            for (const VoucherTax& t : v.transfers)
                found = found || (ct.impuesto == t.impuesto && ct.tipoFactor == t.tipoFactor &&
                                  std::fabs(ct.tasaOCuota - t.tasaOCuota) < 1e-7);
            if (!found)
                return "Concepto " + std::to_string(c.line) + ": su impuesto " + ct.impuesto +
                       " no aparece en los impuestos del comprobante (Traslado).";
        }
    if (!sameAmount(transferred, v.totalTransferred, n))
        return "El total de impuestos trasladados no es la suma de los traslados (TotalImpuestosTrasladados).";
    if (!sameAmount(retained, v.totalRetained, n))
        return "El total de impuestos retenidos no es la suma de las retenciones (TotalImpuestosRetenidos).";
    // A subtotal of 1000.00 with a discount of 100.00 and 144.00 of transferred tax gives 1044.00.
    // Local taxes enter here although the two federal totals above leave them out.
    const double total = v.subTotal - v.descuento + v.totalTransferred - v.totalRetained + v.totalLocalTransferred -
                         v.totalLocalRetained;
    if (!sameAmount(total, v.total, n))
        return "El total " + amountText(v.total, n) + " no es el subtotal menos descuentos más impuestos (" +
               amountText(total, n) + ") (Total).";
    // Left for the end, when the voucher is known to agree with itself, so that a difference
    // reported here is one between the voucher and the document.
    return documentProblem(v);
}

}  // namespace fiscora
