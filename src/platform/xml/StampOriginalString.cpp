/*
 * Isolates the stamp element of an XML document and turns it into text with a stylesheet. The text
 * overload parses first and then calls the document overload, which finds the stamp, copies it
 * into a document of its own and transforms that copy. The source document is left unchanged, and
 * the copy is freed on every way out, raised errors included.
 */
#include "platform/xml/StampOriginalString.h"

#include <libxml/tree.h>

#include <cstring>
#include <memory>

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XsltStylesheets.h"
#include "runtime/Error.h"

namespace xml {

namespace {

constexpr const char* kStampNamespace = "http://www.sat.gob.mx/TimbreFiscalDigital";

// Compares the namespace address and the local name, so the prefix used in the document does not
// matter.
bool isStamp(xmlNodePtr n) {
    return n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(n->name), "TimbreFiscalDigital") == 0 &&
           std::strcmp(reinterpret_cast<const char*>(n->ns->href), kStampNamespace) == 0;
}

// The first stamp element in document order below (and including) the siblings from `n`.
xmlNodePtr findStamp(xmlNodePtr n) {
    for (; n; n = n->next) {
        if (isStamp(n)) return n;
        if (n->type == XML_ELEMENT_NODE)
            if (xmlNodePtr found = findStamp(n->children)) return found;
    }
    return nullptr;
}

struct DocFree {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};

}  // namespace

std::string stampOriginalString(const XmlDocument& doc, const std::string& xsltPath) {
    auto source = static_cast<xmlDocPtr>(doc.native());
    if (!source) rt::raise(rt::err::ObjectVariableNotSet, "No hay documento XML cargado");
    xmlNodePtr stamp = findStamp(source->children);
    // Returned before xsltPath is used, so a document without a stamp gives "" even when the
    // stylesheet is missing.
    if (!stamp) return {};
    std::unique_ptr<xmlDoc, DocFree> alone(xmlNewDoc(BAD_CAST "1.0"));
    // The copy carries the namespaces its ancestors declared, as declarations of its own.
    xmlNodePtr copy = xmlDocCopyNode(stamp, alone.get(), 1);
    if (!copy) rt::raise(rt::err::AutomationError, "No se pudo copiar el timbre del CFDi");
    xmlDocSetRootElement(alone.get(), copy);
    // Needs the copy already in place as root, because it looks up and adds declarations within
    // the new tree.
    xmlReconciliateNs(alone.get(), copy);
    return XsltStylesheets::transform(alone.get(), xsltPath);
}

std::string stampOriginalString(std::string_view xmlText, const std::string& xsltPath) {
    XmlDocument doc;
    // Must come before loadText, which looks at this setting when it prepares the parser.
    doc.refuseDocumentType();
    if (!doc.loadText(xmlText)) rt::raise(rt::err::AutomationError, "El XML del CFDi no es válido: " + doc.error());
    return stampOriginalString(doc, xsltPath);
}

}  // namespace xml
