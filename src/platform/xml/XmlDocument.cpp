/*
 * Wraps libxml2 trees: loads XML from a file or from memory, finds one element by path, and reads
 * names, attributes and text. load passes the file's bytes to loadText, which leaves either a tree
 * in doc_ or a message in error_. An XmlElement only points into that tree, so elements, attribute
 * handles and views taken from them must not be used after clear, another load or the end of the
 * document. Reading by name ignores prefixes; selectSingleNode is where namespaces count.
 */
#include "platform/xml/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "runtime/Error.h"
#include "runtime/UserFile.h"

namespace xml {

namespace {

// Never NOENT (entity substitution), DTDLOAD, DTDATTR or HUGE; NONET refuses any network access
// that a reference could still ask for. Errors are collected, not printed.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// doc_ and node_ are held as untyped pointers; these two helpers give them back their libxml2
// types.
xmlDocPtr asDoc(void* p) { return static_cast<xmlDocPtr>(p); }
xmlNodePtr asNode(void* p) { return static_cast<xmlNodePtr>(p); }

std::string text(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// Written without prefix: no namespace, or the default one.
bool unprefixed(xmlNodePtr n) { return n->ns == nullptr || n->ns->prefix == nullptr; }

// An attribute's value as the parser left it; a reference to a declared entity stays as the
// reference's own text ("&name;") instead of being replaced by the entity.
std::string attributeValue(xmlAttrPtr a) {
    // A value can be split over several nodes. With a declared entity b, "a&b;c" is text,
    // reference, text, and is put together again as "a&b;c".
    std::string out;
    for (xmlNodePtr c = a->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE)
            out += text(c->content);
        else if (c->type == XML_ENTITY_REF_NODE)
            out += "&" + text(c->name) + ";";
    }
    return out;
}

std::string trimmedMessage(const char* message) {
    // Parser messages usually end in a line break, which is cut off. A null or blank message
    // becomes the general text, so the caller never gets an empty error.
    std::string m = message ? message : "";
    while (!m.empty() && (m.back() == '\n' || m.back() == '\r' || m.back() == ' ')) m.pop_back();
    return m.empty() ? std::string("XML mal formado") : m;
}

// A document type declaration stops the parse as soon as it is met, before its content.
void refusedDocumentType(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    // _private holds the address of the flag in loadText. The flag is what later tells this
    // deliberate stop from malformed XML.
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    *static_cast<bool*>(ctxt->_private) = true;
    xmlStopParser(ctxt);
}

std::string_view nameOf(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

// One step of a path: an optional prefix and the base name.
struct PathStep {
    // These are views into the caller's path, and uris points into the caller's namespaces, so a
    // step is valid only during the selectSingleNode call that made it.
    std::string_view prefix;
    std::string_view name;
    const std::vector<std::string>* uris = nullptr;  // the namespaces of a prefixed step
};

// A step without prefix matches only elements written without one, whatever their default
// namespace. A prefixed step compares namespace addresses, so the document may use a different
// prefix from the path.
bool stepMatches(xmlNodePtr n, const PathStep& step) {
    if (n->type != XML_ELEMENT_NODE || nameOf(n->name) != step.name) return false;
    if (step.prefix.empty()) return unprefixed(n);
    if (!step.uris || !n->ns || !n->ns->href) return false;
    const std::string_view href = nameOf(n->ns->href);
    return std::find(step.uris->begin(), step.uris->end(), href) != step.uris->end();
}

// The first element in document order below `level` (a list of siblings) that the steps from
// `i` on reach.
xmlNodePtr walk(xmlNodePtr level, const std::vector<PathStep>& steps, std::size_t i) {
    for (xmlNodePtr n = level; n; n = n->next) {
        if (!stepMatches(n, steps[i])) continue;
        if (i + 1 == steps.size()) return n;
        // A branch that leads nowhere does not end the search. For /r/a/b in
        // <r><a/><a><b/></a></r> the first a yields null and the loop goes on to the second.
        if (xmlNodePtr found = walk(n->children, steps, i + 1)) return found;
    }
    return nullptr;
}

}  // namespace

std::string XmlElement::baseName() const { return xml::text(asNode(node_)->name); }

// Starts a walk over the attributes without copying them: pass the handle to nextAttribute until
// it is null.
void* XmlElement::firstAttribute() const { return asNode(node_)->properties; }

void* XmlElement::nextAttribute(void* a) { return static_cast<xmlAttrPtr>(a)->next; }

std::string_view XmlElement::attributeName(void* a) { return nameOf(static_cast<xmlAttrPtr>(a)->name); }

// A value held in one text node is returned as a view into the tree and buffer is left alone. Any
// other non-empty value is assembled in buffer, so that view lasts only until buffer changes. An
// attribute without content gives an empty view.
std::string_view XmlElement::attributeText(void* a, std::string& buffer) {
    const auto attr = static_cast<xmlAttrPtr>(a);
    const xmlNodePtr only = attr->children;
    if (!only) return {};
    if (only->type == XML_TEXT_NODE && !only->next) return nameOf(only->content);
    buffer = attributeValue(attr);
    return buffer;
}

// Copies names and values, so the result does not depend on the tree. Names come without prefix:
// xsi:type is listed as "type".
std::vector<XmlAttribute> XmlElement::attributes() const {
    std::vector<XmlAttribute> out;
    for (xmlAttrPtr a = asNode(node_)->properties; a; a = a->next)
        out.push_back({xml::text(a->name), attributeValue(a)});
    return out;
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> out;
    // Direct children only; text, comments and other nodes are skipped.
    for (xmlNodePtr c = asNode(node_)->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out.push_back(XmlElement(c));
    return out;
}

int XmlElement::countChildren(std::string_view baseName) const {
    int n = 0;
    // The namespace is ignored, so "Item" and "x:Item" both count as "Item".
    for (xmlNodePtr c = asNode(node_)->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nameOf(c->name) == baseName) ++n;
    return n;
}

namespace {

void appendTextOf(xmlNodePtr n, std::string& out) {
    // Gathers text in document order through all nested elements: <a>x<b>y</b>z</a> gives "xyz".
    // Comments and entity references add nothing.
    for (xmlNodePtr c = n->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            if (c->content) out += reinterpret_cast<const char*>(c->content);
        } else if (c->type == XML_ELEMENT_NODE) {
            appendTextOf(c, out);
        }
    }
}

}  // namespace

std::string XmlElement::text() const {
    std::string out;
    appendTextOf(asNode(node_), out);
    return out;
}

// Adds to what out already holds and does not clear it.
void XmlElement::appendText(std::string& out) const { appendTextOf(asNode(node_), out); }

XmlDocument::XmlDocument() = default;

XmlDocument::~XmlDocument() { clear(); }

// Leaves refuseDoctype_ alone, so a setting made before loading survives the clear at the start of
// loadText.
void XmlDocument::clear() {
    if (doc_) xmlFreeDoc(asDoc(doc_));
    doc_ = nullptr;
    error_.clear();
}

bool XmlDocument::load(const std::string& path, std::size_t maxBytes) {
    // Done before reading, so a file that cannot be read does not leave the previous document in
    // place.
    clear();
    std::string bytes;
    try {
        // A FIFO, a device or a folder is refused without waiting on it, a file over the cap
        // before it is read.
        bytes = rt::readUserFile(path, maxBytes, "XML");
    } catch (const rt::Error& e) {
        error_ = e.description();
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
    bool doctype = false;
    if (refuseDoctype_) {
        ctxt->_private = &doctype;
        // Replaces the handler on this context only; other parses are not affected.
        ctxt->sax->internalSubset = refusedDocumentType;
    }
    xmlDocPtr doc =
        xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions);
    // Tested before well-formedness: a stopped parse would fail that test too and report a less
    // exact message.
    if (doctype) {
        error_ = "El XML trae una declaración de tipo de documento (DOCTYPE), que no se admite";
        if (doc) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return false;
    }
    if (!doc || !ctxt->wellFormed) {
        // The message belongs to the context and must be copied before the context is freed.
        error_ = trimmedMessage(ctxt->lastError.message);
        if (doc) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return false;
    }
    xmlFreeParserCtxt(ctxt);
    // The tree outlives the parser context and now belongs to this object; clear frees it.
    doc_ = doc;
    return true;
}

std::optional<XmlElement> XmlDocument::selectSingleNode(std::string_view path, const XmlNamespaces& namespaces) const {
    if (!doc_ || path.empty() || path.front() != '/') return std::nullopt;
    std::vector<PathStep> steps;
    std::size_t pos = 1;
    // The <= lets a trailing slash produce an empty step, which is refused. "/a/b" gives "a" and
    // "b" and stops at pos 5; "/a/" reaches pos 3 with nothing left and returns no element, as do
    // "/" and "//a".
    while (pos <= path.size()) {
        const std::size_t end = std::min(path.find('/', pos), path.size());
        const std::string_view step = path.substr(pos, end - pos);
        if (step.empty()) return std::nullopt;
        PathStep s;
        const std::size_t colon = step.find(':');
        if (colon == std::string_view::npos) {
            s.name = step;
        } else {
            s.prefix = step.substr(0, colon);
            s.name = step.substr(colon + 1);
            if (s.prefix.empty() || s.name.empty()) return std::nullopt;
            const auto it = namespaces.find(s.prefix);
            // A prefix the caller did not map counts as not found and raises nothing.
            if (it == namespaces.end()) return std::nullopt;
            s.uris = &it->second;
        }
        steps.push_back(s);
        pos = end + 1;
    }
    if (steps.empty()) return std::nullopt;
    // Starts at the document's top level, so the first step has to match the root element.
    xmlNodePtr found = walk(asDoc(doc_)->children, steps, 0);
    if (!found) return std::nullopt;
    return XmlElement(found);
}

}  // namespace xml
