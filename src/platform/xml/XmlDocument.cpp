#include "XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace xml {

namespace {

// Never NOENT (entity substitution), DTDLOAD, DTDATTR or HUGE; NONET refuses any network access
// that a reference could still ask for. Errors are collected, not printed.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

xmlDocPtr asDoc(void* p) { return static_cast<xmlDocPtr>(p); }
xmlNodePtr asNode(void* p) { return static_cast<xmlNodePtr>(p); }

std::string text(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// Written without prefix: no namespace, or the default one.
bool unprefixed(xmlNodePtr n) { return n->ns == nullptr || n->ns->prefix == nullptr; }

// An attribute's value as the parser left it; a reference to a declared entity stays as the
// reference's own text ("&name;") instead of being replaced by the entity.
std::string attributeText(xmlAttrPtr a) {
    std::string out;
    for (xmlNodePtr c = a->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE) out += text(c->content);
        else if (c->type == XML_ENTITY_REF_NODE) out += "&" + text(c->name) + ";";
    }
    return out;
}

std::string trimmedMessage(const char* message) {
    std::string m = message ? message : "";
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r' || m.back() == ' ')) m.pop_back();
    return m.empty() ? std::string("XML mal formado") : m;
}

}  // namespace

std::string XmlElement::baseName() const { return text(asNode(node_)->name); }

std::vector<XmlAttribute> XmlElement::attributes() const {
    std::vector<XmlAttribute> out;
    for (xmlAttrPtr a = asNode(node_)->properties; a; a = a->next) out.push_back({text(a->name), attributeText(a)});
    return out;
}

XmlDocument::XmlDocument() = default;

XmlDocument::~XmlDocument() { clear(); }

void XmlDocument::clear() {
    if (doc_) xmlFreeDoc(asDoc(doc_));
    doc_ = nullptr;
    error_.clear();
}

bool XmlDocument::load(const std::string& path, std::size_t maxBytes) {
    clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = "No se pudo leer el archivo";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > maxBytes) {
        error_ = "El archivo es demasiado grande";
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0 && !in.read(bytes.data(), size)) {
        error_ = "No se pudo leer el archivo";
        return false;
    }
    return loadText(bytes);
}

bool XmlDocument::loadText(std::string_view bytes) {
    clear();
    if (bytes.empty()) {
        error_ = "El archivo está vacío";
        return false;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        error_ = "Sin memoria para leer el XML";
        return false;
    }
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                      kParseOptions);
    if (!doc || !ctxt->wellFormed) {
        error_ = trimmedMessage(ctxt->lastError.message);
        if (doc) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return false;
    }
    xmlFreeParserCtxt(ctxt);
    doc_ = doc;
    return true;
}

std::optional<XmlElement> XmlDocument::selectSingleNode(std::string_view path) const {
    if (!doc_ || path.empty() || path.front() != '/') return std::nullopt;
    xmlNodePtr level = asDoc(doc_)->children;  // the document's top-level nodes
    xmlNodePtr found = nullptr;
    std::size_t pos = 1;
    while (pos <= path.size()) {
        const std::size_t end = std::min(path.find('/', pos), path.size());
        const std::string_view step = path.substr(pos, end - pos);
        if (step.empty()) return std::nullopt;
        found = nullptr;
        for (xmlNodePtr n = level; n; n = n->next) {
            if (n->type == XML_ELEMENT_NODE && unprefixed(n) && text(n->name) == step) {
                found = n;
                break;
            }
        }
        if (!found) return std::nullopt;
        level = found->children;
        pos = end + 1;
    }
    if (!found) return std::nullopt;
    return XmlElement(found);
}

}  // namespace xml
