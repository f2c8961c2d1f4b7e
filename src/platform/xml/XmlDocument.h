// An XML file read safely (no network, no entity substitution, no DTD loading, no huge-document
// option) and the few reads the module makes on it: an element by an absolute path, an element's
// attributes by position with their base names and texts, and its child elements.
//
//   xml::XmlDocument doc;
//   if (!doc.load(path)) report(doc.error());
//   if (auto root = doc.selectSingleNode("/SPEI_Tercero"))
//       for (const xml::XmlAttribute& a : root->attributes()) ...
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

struct XmlAttribute {
    std::string baseName;  // the name without its prefix
    std::string text;      // the value, entities of the five predefined kinds and char refs resolved
};

class XmlDocument;

// An element of a loaded document; valid while the document lives and is not reloaded.
class XmlElement {
public:
    std::string baseName() const;
    // The attributes in document order (namespace declarations are not attributes).
    std::vector<XmlAttribute> attributes() const;
    // Calls f(baseName, text) for each attribute in document order with views that are valid
    // during the call; the usual attribute (one text) is not copied.
    template <class F>
    void eachAttribute(F&& f) const {
        std::string buffer;
        for (void* a = firstAttribute(); a; a = nextAttribute(a)) f(attributeName(a), attributeText(a, buffer));
    }
    // The child elements in document order; comments, processing instructions and text between
    // them are not children.
    std::vector<XmlElement> children() const;
    // How many child elements have this base name.
    int countChildren(std::string_view baseName) const;
    // The text of the element and of every element below it, in document order (its typed value).
    std::string text() const;
    // The same, appended to `out`.
    void appendText(std::string& out) const;

private:
    friend class XmlDocument;
    explicit XmlElement(void* node) : node_(node) {}
    void* firstAttribute() const;
    static void* nextAttribute(void* a);
    static std::string_view attributeName(void* a);
    static std::string_view attributeText(void* a, std::string& buffer);
    void* node_;
};

// Which namespaces a prefix of a path step stands for: "cfdi" -> {"http://...cfd/3", ...}.
using XmlNamespaces = std::map<std::string, std::vector<std::string>, std::less<>>;

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Reads and parses the file; false (with error()) when it cannot be read or is not
    // well-formed XML. Files above maxBytes are refused before parsing.
    bool load(const std::string& path, std::size_t maxBytes = kDefaultMaxBytes);
    // The same on text in memory.
    bool loadText(std::string_view text);
    bool loaded() const noexcept { return doc_ != nullptr; }
    const std::string& error() const noexcept { return error_; }
    // The libxml2 document (xmlDocPtr) for the XSLT layer of this folder; null when not loaded.
    void* native() const noexcept { return doc_; }

    // Refuses (load fails) a document that carries a document type declaration, before any of
    // it is read: no DTD, entity, file or network address is ever looked at.
    void refuseDocumentType(bool refuse = true) noexcept { refuseDoctype_ = refuse; }

    // The first element in document order at an absolute path ("/A/B"), every branch searched.
    // A step written without prefix matches an element written without prefix (in no namespace
    // or the default one). A step "p:Name" matches an element of that base name whose namespace
    // is one that `namespaces` gives for "p", whatever prefix (or default namespace) the file
    // writes it with; a prefix without namespaces matches nothing. Empty when none matches.
    std::optional<XmlElement> selectSingleNode(std::string_view path, const XmlNamespaces& namespaces = {}) const;

    static constexpr std::size_t kDefaultMaxBytes = 64u * 1024u * 1024u;

private:
    void clear();
    void* doc_ = nullptr;
    bool refuseDoctype_ = false;
    std::string error_;
};

}  // namespace xml
