/*
 * Loads an XML file, takes its root element and copies three of its attributes into the returned
 * value, explaining an unloadable file or a different root through message.
 */
#include "finance/SpeiReceipt.h"

#include "platform/xml/XmlDocument.h"

namespace finance {

SpeiReceipt SpeiReceipt::read(const std::string& path) {
    SpeiReceipt r;
    xml::XmlDocument doc;
    if (!doc.load(path)) {
        r.message = "No se pudo cargar el archivo XML '" + path + "'";
        return r;
    }
    const auto root = doc.selectSingleNode("/SPEI_Tercero");
    if (!root) {
        r.message = "Error al cargar XML. Este XML no contiene información de SPEI.";
        return r;
    }
    // An attribute absent from the root still gives an empty message, so callers test each
    // optional.
    for (const xml::XmlAttribute& a : root->attributes()) {
        if (a.baseName == "sello")
            r.sello = a.text;
        else if (a.baseName == "numeroCertificado")
            r.numeroCertificado = a.text;
        else if (a.baseName == "cadenaCDA")
            r.cadenaCDA = a.text;
    }
    return r;
}

}  // namespace finance
