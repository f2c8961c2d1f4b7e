#include "platform/stamping/StampedCfdi.h"

#include "platform/stamping/StampingClient.h"
#include "platform/xml/XmlDocument.h"

namespace fiscora {

std::string readStampedCfdi(const std::string& xml, const std::string& sentSeal, const std::string& answeredUuid,
                            StampedCfdi& out) {
    out = StampedCfdi{};
    if (xml.empty()) return "El proveedor de timbrado no devolvió el CFDi timbrado.";
    xml::XmlDocument doc;
    doc.refuseDocumentType();
    if (!doc.loadText(xml)) return "El CFDi que devolvió el proveedor de timbrado no es un XML válido.";
    static const xml::XmlNamespaces ns{{"cfdi", {"http://www.sat.gob.mx/cfd/3"}},
                                       {"tfd", {"http://www.sat.gob.mx/TimbreFiscalDigital"}}};
    const auto root = doc.selectSingleNode("/cfdi:Comprobante", ns);
    if (!root) return "El proveedor de timbrado no devolvió un CFDi 3.3.";
    std::string seal;
    root->eachAttribute([&](std::string_view name, std::string_view text) {
        if (name == "Sello") seal = text;
    });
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
    if (out.selloCFD != sentSeal)
        return "El timbre que devolvió el proveedor de timbrado no es del CFDi que se envió (SelloCFD no coincide).";
    if (!StampingClient::isFolioFiscal(out.uuid))
        return "El timbre que devolvió el proveedor de timbrado no trae un folio fiscal (UUID) válido.";
    if (!answeredUuid.empty() && answeredUuid != out.uuid)
        return "El folio fiscal que respondió el proveedor de timbrado no es el del timbre.";
    if (out.fechaTimbrado.size() != 19 || out.selloSAT.empty() || out.noCertificadoSAT.empty())
        return "El timbre que devolvió el proveedor de timbrado está incompleto.";
    return {};
}

}  // namespace fiscora
