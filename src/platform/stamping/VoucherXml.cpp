/*
 * Writes a filled voucher as one string of XML, from the root element down to the addenda. A small
 * writer appends tags and escaped attributes, while the number helpers decide how many decimals
 * each figure shows. Nothing is totalled here: sums, rates and balances are printed as the voucher
 * holds them, so they must be computed beforehand. The order of the calls is the order of the
 * output, and the schema fixes the order of the elements, so moving a block changes whether the
 * result validates.
 */
#include "platform/stamping/VoucherXml.h"

#include <cmath>
#include <cstdio>

namespace fiscora {

namespace {

// Tabs and line breaks become character references because an XML parser turns literal ones inside
// an attribute into spaces. The unsigned cast below keeps the bytes of UTF-8 letters, which are
// negative where char is signed and would otherwise be dropped as control characters.
void escapeInto(std::string& out, const std::string& text) {
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                // Other control characters cannot stand in XML 1.0.
                if (static_cast<unsigned char>(ch) >= 0x20) out += ch;
        }
    }
}

// Appends to one string and leaves each start tag unfinished until it is known whether the element
// has content. It keeps no stack of names, so the caller must close elements in the reverse order
// of opening them.
class Writer {
public:
    void open(const char* name) {
        closeStart();
        out += '<';
        out += name;
        startOpen = true;
    }
    // Valid only between open and the first child or raw text of that element; later the attribute
    // would land outside the start tag.
    void attr(const char* name, const std::string& value) {
        out += ' ';
        out += name;
        out += "=\"";
        escapeInto(out, value);
        out += '"';
    }
    void optional(const char* name, const std::string& value) {
        if (!value.empty()) attr(name, value);
    }
    // An element that received no content ends as "/>", and the name is then unused. Otherwise the
    // start tag was already finished by a child, and a full end tag is written.
    void close(const char* name) {
        if (startOpen) {
            out += "/>";
            startOpen = false;
            return;
        }
        out += "</";
        out += name;
        out += '>';
    }
    // Adds the text unescaped, so it must already be well-formed markup.
    void raw(const std::string& text) {
        closeStart();
        out += text;
    }
    std::string out;

private:
    void closeStart() {
        if (startOpen) out += '>';
        startOpen = false;
    }
    // True while the last start tag still lacks its ">", which is the only time attributes may be
    // added.
    bool startOpen = false;
};

// A number with up to six decimals, at least `decimals`, trailing zeros dropped beyond those.
std::string flexible(double value, int decimals) {
    // With two decimals 12.5 goes from "12.500000" to "12.50", and 10.123456 keeps all six digits.
    std::string s = amountText(value, 6);
    const std::size_t point = s.find('.');
    std::size_t keep = s.size();
    while (keep > point + 1 + static_cast<std::size_t>(decimals) && s[keep - 1] == '0') --keep;
    // With zero decimals a whole number is cut down to "3.", so the bare point goes too and "3"
    // remains.
    if (keep == point + 1) --keep;
    return s.substr(0, keep);
}

std::string rate(double r) { return amountText(r, 6); }

}  // namespace

std::string amountText(double amount, int decimals) {
    if (decimals < 0) decimals = 0;
    // With two decimals the limit is 0.005: -0.004 becomes 0 and prints "0.00", while -0.006 stays
    // and prints "-0.01".
    if (std::fabs(amount) < 0.5 * std::pow(10.0, -decimals)) amount = 0;  // never "-0.00"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, amount);
    return buf;
}

std::string voucherXml(const CfdiVoucher& v) {
    std::size_t sealAt = 0;
    return voucherXml(v, sealAt);
}

std::string voucherXml(const CfdiVoucher& v, std::size_t& sealAt) {
    const int n = v.decimals;
    Writer w;
    w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    w.open("cfdi:Comprobante");
    w.attr("xmlns:cfdi", "http://www.sat.gob.mx/cfd/3");
    w.attr("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    // Pairs of namespace and schema address, gathered in one string because an element can carry
    // xsi:schemaLocation only once. Each complement must add its pair before the attribute is
    // written.
    std::string schemas = "http://www.sat.gob.mx/cfd/3 http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd";
    if (v.isPayment) {
        w.attr("xmlns:pago10", "http://www.sat.gob.mx/Pagos");
        schemas += " http://www.sat.gob.mx/Pagos http://www.sat.gob.mx/sitio_internet/cfd/Pagos/Pagos10.xsd";
    }
    // Decides both the namespace declaration here and the complement further down, so the implocal
    // prefix is never used undeclared.
    const bool local = !v.localTransfers.empty() || !v.localRetentions.empty();
    if (local) {
        w.attr("xmlns:implocal", "http://www.sat.gob.mx/implocal");
        schemas += " http://www.sat.gob.mx/implocal http://www.sat.gob.mx/sitio_internet/cfd/implocal/implocal.xsd";
    }
    w.attr("xsi:schemaLocation", schemas);
    w.attr("Version", "3.3");
    w.optional("Serie", v.serie);
    w.optional("Folio", v.folio);
    w.attr("Fecha", v.fecha);
    // Taken before any existing Sello is written. The offset stays right because everything after
    // this point is only appended.
    sealAt = w.out.size();
    w.optional("Sello", v.sello);
    // A payment voucher leaves out the payment form, method, discount and exchange rate at this
    // level; its complement carries the payment's own form and rate.
    if (!v.isPayment) w.optional("FormaPago", v.formaPago);
    w.optional("NoCertificado", v.noCertificado);
    w.optional("Certificado", v.certificado);
    w.optional("CondicionesDePago", v.condicionesDePago);
    w.attr("SubTotal", amountText(v.subTotal, n));
    if (!v.isPayment && v.descuento > 0) w.attr("Descuento", amountText(v.descuento, n));
    w.attr("Moneda", v.moneda);
    // Pesos need no rate; XXX (no currency) takes none.
    if (!v.isPayment && v.moneda != "MXN" && v.moneda != "XXX") w.attr("TipoCambio", flexible(v.tipoCambio, 0));
    w.attr("Total", amountText(v.total, n));
    w.attr("TipoDeComprobante", v.tipoDeComprobante);
    if (!v.isPayment) w.optional("MetodoPago", v.metodoPago);
    w.attr("LugarExpedicion", v.lugarExpedicion);

    // Both parts are needed: a relation type without UUIDs, or UUIDs without a type, writes no
    // block.
    if (!v.tipoRelacion.empty() && !v.relatedUuids.empty()) {
        w.open("cfdi:CfdiRelacionados");
        w.attr("TipoRelacion", v.tipoRelacion);
        for (const std::string& uuid : v.relatedUuids) {
            w.open("cfdi:CfdiRelacionado");
            w.attr("UUID", uuid);
            w.close("cfdi:CfdiRelacionado");
        }
        w.close("cfdi:CfdiRelacionados");
    }
    w.open("cfdi:Emisor");
    w.attr("Rfc", v.emisorRfc);
    w.optional("Nombre", v.emisorNombre);
    w.attr("RegimenFiscal", v.regimenFiscal);
    w.close("cfdi:Emisor");
    w.open("cfdi:Receptor");
    w.attr("Rfc", v.receptorRfc);
    w.optional("Nombre", v.receptorNombre);
    w.attr("UsoCFDI", v.usoCFDI);
    w.close("cfdi:Receptor");

    w.open("cfdi:Conceptos");
    for (const VoucherConcept& c : v.concepts) {
        w.open("cfdi:Concepto");
        w.attr("ClaveProdServ", c.claveProdServ);
        w.optional("NoIdentificacion", c.noIdentificacion);
        w.attr("Cantidad", flexible(c.cantidad, 0));
        w.attr("ClaveUnidad", c.claveUnidad);
        w.optional("Unidad", c.unidad);
        w.attr("Descripcion", c.descripcion);
        // The unit price may show more decimals than the currency, up to six, while Importe is
        // held to the currency's decimals.
        w.attr("ValorUnitario", flexible(c.valorUnitario, n));
        w.attr("Importe", amountText(c.importe, n));
        if (c.descuento > 0) w.attr("Descuento", amountText(c.descuento, n));
        bool anyTransfer = false, anyRetention = false;
        // Looks through the taxes first so that a group element is opened only when it will have a
        // row. The conditional picks which of the two flags is set.
        for (const VoucherTax& t : c.taxes) (t.retention ? anyRetention : anyTransfer) = true;
        if (anyTransfer || anyRetention) {
            w.open("cfdi:Impuestos");
            // Within a concept the schema wants transfers first and retentions second, hence two
            // passes over the same mixed list.
            for (int pass = 0; pass < 2; ++pass) {
                const bool retention = pass == 1;
                if (!(retention ? anyRetention : anyTransfer)) continue;
                const char* group = retention ? "cfdi:Retenciones" : "cfdi:Traslados";
                const char* item = retention ? "cfdi:Retencion" : "cfdi:Traslado";
                w.open(group);
                for (const VoucherTax& t : c.taxes) {
                    if (t.retention != retention) continue;
                    w.open(item);
                    w.attr("Base", amountText(t.base, n));
                    w.attr("Impuesto", t.impuesto);
                    w.attr("TipoFactor", t.tipoFactor);
                    // An exempt tax shows its base and factor only; the schema has no rate or
                    // amount for it.
                    if (t.tipoFactor != "Exento") {
                        w.attr("TasaOCuota", rate(t.tasaOCuota));
                        w.attr("Importe", amountText(t.importe, n));
                    }
                    w.close(item);
                }
                w.close(group);
            }
            w.close("cfdi:Impuestos");
        }
        w.close("cfdi:Concepto");
    }
    w.close("cfdi:Conceptos");

    if (!v.isPayment && (!v.transfers.empty() || !v.retentions.empty())) {
        w.open("cfdi:Impuestos");
        if (!v.retentions.empty()) w.attr("TotalImpuestosRetenidos", amountText(v.totalRetained, n));
        if (!v.transfers.empty()) w.attr("TotalImpuestosTrasladados", amountText(v.totalTransferred, n));
        // At voucher level the schema's order is the reverse of the concept's: retentions come
        // before transfers.
        if (!v.retentions.empty()) {
            w.open("cfdi:Retenciones");
            // A withheld tax has no factor or rate in this summary, only its code and amount.
            for (const VoucherTax& t : v.retentions) {
                w.open("cfdi:Retencion");
                w.attr("Impuesto", t.impuesto);
                w.attr("Importe", amountText(t.importe, n));
                w.close("cfdi:Retencion");
            }
            w.close("cfdi:Retenciones");
        }
        if (!v.transfers.empty()) {
            w.open("cfdi:Traslados");
            for (const VoucherTax& t : v.transfers) {
                w.open("cfdi:Traslado");
                w.attr("Impuesto", t.impuesto);
                w.attr("TipoFactor", t.tipoFactor);
                w.attr("TasaOCuota", rate(t.tasaOCuota));
                w.attr("Importe", amountText(t.importe, n));
                w.close("cfdi:Traslado");
            }
            w.close("cfdi:Traslados");
        }
        w.close("cfdi:Impuestos");
    }

    if (local) {
        // Local taxes 1.0: the totals, each local withholding, then each local transfer.
        w.open("cfdi:Complemento");
        w.open("implocal:ImpuestosLocales");
        w.attr("version", "1.0");
        w.attr("TotaldeRetenciones", amountText(v.totalLocalRetained, n));
        w.attr("TotaldeTraslados", amountText(v.totalLocalTransferred, n));
        for (int pass = 0; pass < 2; ++pass)
            for (const VoucherLocalTax& t : pass == 0 ? v.localRetentions : v.localTransfers) {
                w.open(pass == 0 ? "implocal:RetencionesLocales" : "implocal:TrasladosLocales");
                w.attr(pass == 0 ? "ImpLocRetenido" : "ImpLocTrasladado", t.name);
                // Local rates are printed with two decimals, not the six of the federal ones: 3
                // becomes "3.00".
                w.attr(pass == 0 ? "TasadeRetencion" : "TasadeTraslado", amountText(t.rate, 2));
                w.attr("Importe", amountText(t.importe, n));
                w.close(pass == 0 ? "implocal:RetencionesLocales" : "implocal:TrasladosLocales");
            }
        w.close("implocal:ImpuestosLocales");
        w.close("cfdi:Complemento");
    }
    if (v.isPayment) {
        const VoucherPayment& p = v.payment;
        // The payment has its own currency, so its amount does not use the voucher's decimals:
        // none for XXX, two for any other.
        const int pn = p.monedaP == "XXX" ? 0 : 2;
        w.open("cfdi:Complemento");
        w.open("pago10:Pagos");
        w.attr("Version", "1.0");
        w.open("pago10:Pago");
        w.attr("FechaPago", p.fechaPago);
        w.attr("FormaDePagoP", p.formaDePagoP);
        w.attr("MonedaP", p.monedaP);
        // Left out only when the payment is in pesos. A whole rate is written without a point, a
        // fractional one with up to six decimals.
        if (p.monedaP != "MXN") w.attr("TipoCambioP", flexible(p.tipoCambioP, 0));
        w.attr("Monto", amountText(p.monto, pn));
        for (const VoucherRelatedPayment& r : p.related) {
            w.open("pago10:DoctoRelacionado");
            w.attr("IdDocumento", r.idDocumento);
            w.optional("Serie", r.serie);
            w.optional("Folio", r.folio);
            w.attr("MonedaDR", r.monedaDR);
            w.attr("MetodoDePagoDR", r.metodoDePagoDR);
            w.attr("NumParcialidad", std::to_string(r.numParcialidad));
            // The three balances keep two decimals whatever the payment's currency.
            w.attr("ImpSaldoAnt", amountText(r.impSaldoAnt, 2));
            w.attr("ImpPagado", amountText(r.impPagado, 2));
            w.attr("ImpSaldoInsoluto", amountText(r.impSaldoInsoluto, 2));
            w.close("pago10:DoctoRelacionado");
        }
        w.close("pago10:Pago");
        w.close("pago10:Pagos");
        w.close("cfdi:Complemento");
    }
    // The addenda is the last child of the root and goes in as it stands, since escaping it would
    // turn its elements into plain text.
    if (!v.addenda.empty()) {
        w.open("cfdi:Addenda");
        w.raw(v.addenda);
        w.close("cfdi:Addenda");
    }
    w.close("cfdi:Comprobante");
    w.out += '\n';
    return w.out;
}

}  // namespace fiscora
