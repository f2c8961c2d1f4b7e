// An XML file read safely (no network, no entity substitution, no DTD loading, no huge-document
// option) and the few reads the module makes on it: an element by an absolute path, and an
// element's attributes by position with their base names and texts.
//
//   xml::XmlDocument doc;
//   if (!doc.load(path)) report(doc.error());
//   if (auto root = doc.selectSingleNode("/SPEI_Tercero"))
//       for (const xml::XmlAttribute& a : root->attributes()) ...
#pragma once

#include <cstddef>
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
    // The attributes in document order.
    std::vector<XmlAttribute> attributes() const;

private:
    friend class XmlDocument;
    explicit XmlElement(void* node) : node_(node) {}
    void* node_;
};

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

    // The element at an absolute path ("/A/B"): each step is an element name written without
    // prefix, matched against elements that have no namespace prefix. Empty when none matches.
    std::optional<XmlElement> selectSingleNode(std::string_view path) const;

    static constexpr std::size_t kDefaultMaxBytes = 64u * 1024u * 1024u;

private:
    void clear();
    void* doc_ = nullptr;
    std::string error_;
};

}  // namespace xml
