/*
 * Reads CFDi XML into plain structures: the header of the voucher that was sent, and the stamp in
 * the file that came back. Both readers return an empty string on success and otherwise a reason
 * in Spanish, so the output may be used only after an empty result. readStampedCfdi ties the
 * answer to what was sent by comparing seals, and storeIssuedCfdi uses it again to recognise a
 * file already on disk.
 */
#include "platform/stamping/StampedCfdi.h"

#include <charconv>
#include <string_view>

#include "platform/stamping/StampingClient.h"
#include "platform/xml/XmlDocument.h"

namespace fiscora {

namespace {

const xml::XmlNamespaces kNamespaces{{"cfdi", {"http://www.sat.gob.mx/cfd/3"}},
                                     {"tfd", {"http://www.sat.gob.mx/TimbreFiscalDigital"}}};

// A number as the SAT writes it (a point for decimals, whatever the locale).
double numberOf(std::string_view text, double missing) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "1,234.50" stops at the comma and gives the fallback, not
    // 1.
    return error == std::errc() && end == text.data() + text.size() ? value : missing;
}

}  // namespace

std::string readVoucherHeader(const std::string& xml, CfdiVoucher& v) {
    xml::XmlDocument doc;
    // Set before loading, so that it is in force when the text is read.
    doc.refuseDocumentType();
    if (!doc.loadText(xml)) return "El comprobante enviado no es un XML válido.";
    const auto root = doc.selectSingleNode("/cfdi:Comprobante", kNamespaces);
    if (!root) return "El comprobante enviado no es un CFDi 3.3.";
    // Reset only once the root is found: the two refusals above leave the caller's voucher
    // untouched, while the one at the end leaves it partly filled.
    v = CfdiVoucher{};
    // Attributes may come in whatever order, and names not listed are ignored. An absent attribute
    // keeps the structure's default; an unreadable exchange rate becomes 1 and an unreadable
    // amount 0.
    root->eachAttribute([&](std::string_view name, std::string_view text) {
        const std::string value(text);
        if (name == "Serie")
            v.serie = value;
        else if (name == "Folio")
            v.folio = value;
        else if (name == "Fecha")
            v.fecha = value;
        else if (name == "Sello")
            v.sello = value;
        else if (name == "NoCertificado")
            v.noCertificado = value;
        else if (name == "Certificado")
            v.certificado = value;
        else if (name == "FormaPago")
            v.formaPago = value;
        else if (name == "MetodoPago")
            v.metodoPago = value;
        else if (name == "Moneda")
            v.moneda = value;
        else if (name == "TipoDeComprobante")
            v.tipoDeComprobante = value;
        else if (name == "LugarExpedicion")
            v.lugarExpedicion = value;
        else if (name == "SubTotal")
            v.subTotal = numberOf(text, 0);
        else if (name == "TipoCambio")
            v.tipoCambio = numberOf(text, 1);
        else if (name == "Total")
            v.total = numberOf(text, 0);
    });
    // A missing Emisor is not reported here: its RFC stays empty and the check below refuses the
    // voucher. The same goes for Receptor.
    if (const auto emisor = doc.selectSingleNode("/cfdi:Comprobante/cfdi:Emisor", kNamespaces))
        emisor->eachAttribute([&](std::string_view name, std::string_view text) {
            if (name == "Rfc")
                v.emisorRfc = text;
            else if (name == "Nombre")
                v.emisorNombre = text;
        });
    if (const auto receptor = doc.selectSingleNode("/cfdi:Comprobante/cfdi:Receptor", kNamespaces))
        receptor->eachAttribute([&](std::string_view name, std::string_view text) {
            if (name == "Rfc")
                v.receptorRfc = text;
            else if (name == "Nombre")
                v.receptorNombre = text;
            else if (name == "UsoCFDI")
                v.usoCFDI = text;
        });
    if (v.sello.empty() || v.emisorRfc.empty() || v.receptorRfc.empty())
        return "El comprobante enviado no trae su sello ni las partes.";
    // Derived from the type read above, since the XML has no such attribute of its own.
    v.isPayment = v.tipoDeComprobante == "P";
    return {};
}

std::string readStampedCfdi(const std::string& xml, const std::string& sentSeal, const std::string& answeredUuid,
                            StampedCfdi& out) {
    // Cleared before the first check, so no data from an earlier call remains after a refusal.
    out = StampedCfdi{};
    if (xml.empty()) return "El proveedor de timbrado no devolvió el CFDi timbrado.";
    xml::XmlDocument doc;
    doc.refuseDocumentType();
    if (!doc.loadText(xml)) return "El CFDi que devolvió el proveedor de timbrado no es un XML válido.";
    const xml::XmlNamespaces& ns = kNamespaces;
    const auto root = doc.selectSingleNode("/cfdi:Comprobante", ns);
    if (!root) return "El proveedor de timbrado no devolvió un CFDi 3.3.";
    std::string seal;
    root->eachAttribute([&](std::string_view name, std::string_view text) {
        if (name == "Sello") seal = text;
    });
    // The seal is the issuer's signature over the voucher, so an equal seal shows that the
    // returned file is the voucher that was sent.
    if (seal != sentSeal)
        return "El CFDi que devolvió el proveedor de timbrado no es el que se envió (el sello no coincide).";
    const auto stamp = doc.selectSingleNode("/cfdi:Comprobante/cfdi:Complemento/tfd:TimbreFiscalDigital", ns);
    if (!stamp) return "El CFDi que devolvió el proveedor de timbrado no trae el timbre fiscal digital.";
    stamp->eachAttribute([&](std::string_view name, std::string_view text) {
        if (name == "Version")
            out.version = text;
        else if (name == "UUID")
            out.uuid = text;
        else if (name == "FechaTimbrado")
            out.fechaTimbrado = text;
        else if (name == "RfcProvCertif")
            out.rfcProvCertif = text;
        else if (name == "SelloCFD")
            out.selloCFD = text;
        else if (name == "NoCertificadoSAT")
            out.noCertificadoSAT = text;
        else if (name == "SelloSAT")
            out.selloSAT = text;
    });
    // The stamp carries its own copy of the seal. Checking it as well catches a stamp made for
    // another voucher and placed inside the right one.
    if (out.selloCFD != sentSeal)
        return "El timbre que devolvió el proveedor de timbrado no es del CFDi que se envió (SelloCFD no coincide).";
    // The UUID later names the file in the issued folder, so its form is checked before it gets
    // that far.
    if (!StampingClient::isFolioFiscal(out.uuid))
        return "El timbre que devolvió el proveedor de timbrado no trae un folio fiscal (UUID) válido.";
    // An empty answeredUuid means there is nothing to compare. Otherwise the match is exact,
    // letter case included.
    if (!answeredUuid.empty() && answeredUuid != out.uuid)
        return "El folio fiscal que respondió el proveedor de timbrado no es el del timbre.";
    // Nineteen is the length of "YYYY-MM-DDTHH:MM:SS". storedStamp would turn a shorter date into
    // Null, so the stamp is refused here instead.
    if (out.fechaTimbrado.size() != 19 || out.selloSAT.empty() || out.noCertificadoSAT.empty())
        return "El timbre que devolvió el proveedor de timbrado está incompleto.";
    return {};
}

}  // namespace fiscora
