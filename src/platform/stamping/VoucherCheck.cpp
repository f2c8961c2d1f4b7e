#include "platform/stamping/VoucherCheck.h"

#include <cctype>
#include <cmath>
#include <regex>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "platform/stamping/StampingClient.h"
#include "platform/stamping/VoucherXml.h"

namespace fiscora {

namespace {

bool inCatalogue(engine::DataLayer& db, const char* view, const std::string& key) {
    if (key.empty()) return false;
    return engine::toNumber(db.ExecuteScalar(std::string("SELECT Count(*) FROM ") + view + " WHERE Clave=?",
                                             {rt::Variant(key)})) > 0;
}

bool sameAmount(double a, double b, int decimals) { return std::fabs(a - b) < 0.5 * std::pow(10.0, -decimals) + 1e-9; }

bool digits(const std::string& s, std::size_t n) {
    if (s.size() != n) return false;
    for (const char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string taxProblem(const VoucherTax& t, const std::string& where, int n) {
    const char* kind = t.retention ? "retención" : "traslado";
    if (t.impuesto != "001" && t.impuesto != "002" && t.impuesto != "003")
        return where + ": el impuesto " + quoted(t.impuesto) + " del " + kind +
               " no está en el catálogo del SAT (Impuesto).";
    if (!t.retention && t.impuesto == "001") return where + ": el ISR no se traslada (Impuesto).";
    if (t.tipoFactor != "Tasa" && t.tipoFactor != "Cuota" && t.tipoFactor != "Exento")
        return where + ": el tipo de factor " + quoted(t.tipoFactor) + " del " + kind +
               " no está en el catálogo del SAT (TipoFactor).";
    if (t.retention && t.tipoFactor == "Exento") return where + ": una retención no puede ser exenta (TipoFactor).";
    if (t.base <= 0) return where + ": la base del " + std::string(kind) + " debe ser mayor que cero (Base).";
    if (t.tipoFactor != "Exento") {
        if (t.tasaOCuota < 0)
            return where + ": la tasa o cuota del " + std::string(kind) + " es negativa (TasaOCuota).";
        // The SAT accepts the tax amount within half a unit of the last decimal of the rate's product.
        const double expected = t.base * t.tasaOCuota;
        if (std::fabs(expected - t.importe) > 0.5 * std::pow(10.0, -n) + t.base * 1e-6 + 1e-9)
            return where + ": el importe del " + std::string(kind) + " " + amountText(t.importe, n) +
                   " no corresponde a la base por la tasa (" + amountText(expected, n) + ") (Importe).";
    }
    return {};
}

}  // namespace

bool isRfc(const std::string& text) {
    static const std::regex pattern(
        "([A-Z&]|\xC3\x91){3,4}[0-9]{2}(0[1-9]|1[012])(0[1-9]|[12][0-9]|3[01])[A-Z0-9]{2}[0-9A]");
    return std::regex_match(text, pattern);
}

std::string voucherProblem(const CfdiVoucher& v, engine::DataLayer& db) {
    const int n = v.decimals;
    const bool payment = v.tipoDeComprobante == "P";
    if (v.tipoDeComprobante != "I" && v.tipoDeComprobante != "E" && v.tipoDeComprobante != "T" && !payment)
        return "El tipo de documento no corresponde a un tipo de comprobante del SAT (TipoDeComprobante).";
    if (v.fecha.size() != 19 || v.fecha[10] != 'T') return "La fecha del documento no es válida (Fecha).";
    if (!isRfc(v.emisorRfc)) return "Emisor: el RFC " + quoted(v.emisorRfc) + " de la empresa no es válido (Rfc).";
    if (!inCatalogue(db, "vwcboAnexo20v33_RegimenFiscal", v.regimenFiscal))
        return "Emisor: el régimen fiscal " + quoted(v.regimenFiscal) +
               " de la empresa no está en el catálogo del SAT (RegimenFiscal).";
    if (!digits(v.lugarExpedicion, 5))
        return "El código postal " + quoted(v.lugarExpedicion) +
               " del lugar de expedición no es válido (LugarExpedicion).";
    if (!isRfc(v.receptorRfc)) return "Receptor: el RFC " + quoted(v.receptorRfc) + " del cliente no es válido (Rfc).";
    if (!inCatalogue(db, "vwcboAnexo20v33_UsoCFDI", v.usoCFDI))
        return "Receptor: el uso del CFDi " + quoted(v.usoCFDI) + " no está en el catálogo del SAT (UsoCFDI).";
    if (payment) {
        if (v.moneda != "XXX") return "Un comprobante de pago lleva la moneda XXX (Moneda).";
    } else if (!inCatalogue(db, "vwcboAnexo20v33_Moneda", v.moneda) && v.moneda != "MXN") {
        return "La moneda " + quoted(v.moneda) + " no está en el catálogo del SAT (Moneda).";
    }
    if (v.tipoDeComprobante == "I" || v.tipoDeComprobante == "E") {
        if (!inCatalogue(db, "vwcboAnexo20v33_FormaPago", v.formaPago))
            return "La forma de pago " + quoted(v.formaPago) + " no está en el catálogo del SAT (FormaPago).";
        if (!inCatalogue(db, "vwcboAnexo20v33_MetodoDePago", v.metodoPago))
            return "El método de pago " + quoted(v.metodoPago) + " no está en el catálogo del SAT (MetodoPago).";
        if (v.metodoPago == "PPD" && v.formaPago != "99")
            return "Con método de pago PPD la forma de pago es 99 - Por definir (FormaPago).";
    }
    if (!v.relatedUuids.empty() && !inCatalogue(db, "vwcboAnexo20v33_TipoRelacion", v.tipoRelacion))
        return "El tipo de relación " + quoted(v.tipoRelacion) + " no está en el catálogo del SAT (TipoRelacion).";
    for (const std::string& uuid : v.relatedUuids)
        if (!StampingClient::isFolioFiscal(uuid))
            return "El folio fiscal relacionado " + quoted(uuid) + " no es un UUID válido (CfdiRelacionado).";

    if (v.concepts.empty()) return "El documento no tiene conceptos (Conceptos).";
    double subTotal = 0, discount = 0;
    for (const VoucherConcept& c : v.concepts) {
        const std::string where = "Concepto " + std::to_string(c.line);
        if (!digits(c.claveProdServ, 8))
            return c.claveProdServ.empty() ? where + ": falta la clave de producto o servicio del SAT (ClaveProdServ)."
                                           : where + ": la clave de producto o servicio " + quoted(c.claveProdServ) +
                                                 " no es válida (ClaveProdServ).";
        if (c.claveUnidad.empty()) return where + ": falta la clave de unidad del SAT (ClaveUnidad).";
        if (c.descripcion.empty()) return where + ": falta la descripción (Descripcion).";
        if (!(c.cantidad > 0)) return where + ": la cantidad debe ser mayor que cero (Cantidad).";
        if (payment) {
            if (c.valorUnitario != 0 || c.importe != 0)
                return where + ": un pago lleva valor unitario 0 (ValorUnitario).";
        } else if (!(c.valorUnitario > 0) && v.tipoDeComprobante != "T") {
            return where + ": el valor unitario debe ser mayor que cero (ValorUnitario).";
        }
        const double expected = c.cantidad * c.valorUnitario;
        if (std::fabs(expected - c.importe) > 0.5 * std::pow(10.0, -n) + 1e-6)
            return where + ": el importe " + amountText(c.importe, n) +
                   " no es la cantidad por el valor unitario (Importe).";
        if (c.descuento < 0 || c.descuento > c.importe + 1e-9)
            return where + ": el descuento no puede ser negativo ni mayor que el importe (Descuento).";
        for (const VoucherTax& t : c.taxes) {
            std::string problem = taxProblem(t, where, n);
            if (!problem.empty()) return problem;
        }
        subTotal += c.importe;
        discount += c.descuento;
    }
    if (payment) {
        if (v.payment.related.empty()) return "El pago no tiene documentos relacionados (DoctoRelacionado).";
        if (!inCatalogue(db, "vwcboAnexo20v33_FormaPago", v.payment.formaDePagoP) || v.payment.formaDePagoP == "99")
            return "Pago: la forma de pago " + quoted(v.payment.formaDePagoP) +
                   " no está en el catálogo del SAT (FormaDePagoP).";
        if (!(v.payment.monto > 0)) return "Pago: el monto debe ser mayor que cero (Monto).";
        double paid = 0;
        for (std::size_t i = 0; i < v.payment.related.size(); ++i) {
            const VoucherRelatedPayment& r = v.payment.related[i];
            const std::string where = "Documento relacionado " + std::to_string(i + 1);
            if (!StampingClient::isFolioFiscal(r.idDocumento))
                return where + ": la factura " + r.serie + " " + r.folio + " no está timbrada (IdDocumento).";
            if (!(r.impPagado > 0)) return where + ": el importe pagado debe ser mayor que cero (ImpPagado).";
            if (r.impSaldoInsoluto < -0.005)
                return where + ": el importe pagado es mayor que el saldo anterior (ImpSaldoInsoluto).";
            paid += r.impPagado;
        }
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
    const double total = v.subTotal - v.descuento + v.totalTransferred - v.totalRetained;
    if (!sameAmount(total, v.total, n))
        return "El total " + amountText(v.total, n) + " no es el subtotal menos descuentos más impuestos (" +
               amountText(total, n) + ") (Total).";
    return {};
}

}  // namespace fiscora
