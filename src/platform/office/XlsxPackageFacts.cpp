#include "platform/office/XlsxPackageFacts.h"

#include <libxml/xmlreader.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/office/LibZip.h"

namespace office {

DOCUMENTS_USE_LIBZIP

namespace {

struct XlsxFactsArchiveClose {
    void operator()(zip_t* z) const noexcept { zip_discard(z); }
};
struct XlsxFactsFileClose {
    void operator()(zip_file_t* f) const noexcept { zip_fclose(f); }
};
struct XlsxFactsReaderFree {
    void operator()(xmlTextReaderPtr r) const noexcept { xmlFreeTextReader(r); }
};
using XlsxFactsReader = std::unique_ptr<xmlTextReader, XlsxFactsReaderFree>;

constexpr const char* kXlsxRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kXlsxStrictRelationships = "http://purl.oclc.org/ooxml/officeDocument/relationships";

// The part's bytes; "" when the archive lacks it. The archive passed the unpack check before.
std::string xlsxFactsPart(zip_t* archive, const std::string& name) {
    std::unique_ptr<zip_file_t, XlsxFactsFileClose> file(zip_fopen(archive, name.c_str(), 0));
    if (!file) return {};
    std::string out;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

XlsxFactsReader xlsxFactsReader(const std::string& xml) {
    return XlsxFactsReader(xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::string xlsxFactsName(xmlTextReaderPtr r) {
    const xmlChar* name = xmlTextReaderConstLocalName(r);
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

std::string xlsxFactsAttribute(xmlTextReaderPtr r, const char* name, const char* ns = nullptr) {
    xmlChar* value =
        ns ? xmlTextReaderGetAttributeNs(r, BAD_CAST name, BAD_CAST ns) : xmlTextReaderGetAttribute(r, BAD_CAST name);
    if (!value) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

bool xlsxFactsElement(xmlTextReaderPtr r) { return xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT; }

// The part a relationship points to, from the folder of the part that holds it.
std::string xlsxFactsTarget(const std::string& folder, const std::string& target) {
    if (!target.empty() && target.front() == '/') return target.substr(1);
    return folder + target;
}

// Id -> target of a relationships part.
std::map<std::string, std::string> xlsxFactsRelationships(zip_t* archive, const std::string& relsPart,
                                                          const std::string& folder) {
    std::map<std::string, std::string> out;
    const std::string xml = xlsxFactsPart(archive, relsPart);
    if (xml.empty()) return out;
    XlsxFactsReader r = xlsxFactsReader(xml);
    while (r && xmlTextReaderRead(r.get()) == 1)
        if (xlsxFactsElement(r.get()) && xlsxFactsName(r.get()) == "Relationship")
            out[xlsxFactsAttribute(r.get(), "Id")] = xlsxFactsTarget(folder, xlsxFactsAttribute(r.get(), "Target"));
    return out;
}

// "B12" -> row 12, column 2; false for anything else.
bool xlsxFactsCellReference(const std::string& ref, std::uint32_t& row, std::uint32_t& col) {
    std::size_t i = 0;
    col = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        col = col * 26 + static_cast<std::uint32_t>(ref[i] - 'A' + 1);
        if (col > 16384) return false;
    }
    row = 0;
    const std::size_t digits = i;
    for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i) {
        row = row * 10 + static_cast<std::uint32_t>(ref[i] - '0');
        if (row > 1048576) return false;
    }
    return col > 0 && row > 0 && i == ref.size() && i > digits;
}

// The inline texts and the flawed cells of one sheet's part. A sheet that holds neither kind is
// not walked through (the words looked for are missing from its text).
void xlsxFactsCells(const std::string& xml, std::vector<XlsxPackageFacts::InlineText>& texts,
                    std::vector<XlsxPackageFacts::Flaw>& flaws) {
    if (xml.find("inlineStr") == std::string::npos && xml.find("t=\"e\"") == std::string::npos &&
        xml.find("t='e'") == std::string::npos && xml.find("<f") == std::string::npos &&
        xml.find(":f") == std::string::npos)
        return;
    XlsxFactsReader r = xlsxFactsReader(xml);
    bool inCell = false, hasFormula = false, hasValue = false;
    std::string type, value;
    std::uint32_t row = 0, col = 0;
    XlsxPackageFacts::InlineText current;
    while (r && xmlTextReaderRead(r.get()) == 1) {
        const int nodeType = xmlTextReaderNodeType(r.get());
        if (nodeType == XML_READER_TYPE_ELEMENT) {
            const std::string name = xlsxFactsName(r.get());
            if (name == "row") {
                const std::string at = xlsxFactsAttribute(r.get(), "r");
                row = at.empty() ? row + 1 : static_cast<std::uint32_t>(std::strtoul(at.c_str(), nullptr, 10));
                col = 0;
            } else if (name == "c") {
                std::uint32_t cellRow = 0, cellCol = 0;
                if (xlsxFactsCellReference(xlsxFactsAttribute(r.get(), "r"), cellRow, cellCol)) {
                    row = cellRow;
                    col = cellCol;
                } else {
                    ++col;  // a cell without its reference follows the one before it
                }
                current.row = row;
                current.col = col;
                current.text.clear();
                type = xlsxFactsAttribute(r.get(), "t");
                hasFormula = hasValue = false;
                value.clear();
                inCell = !xmlTextReaderIsEmptyElement(r.get());
                if (!inCell && type == "e" && row > 0 && col > 0) flaws.push_back({row, col, std::string()});
            } else if (inCell && name == "rPh") {
                xmlTextReaderNext(r.get());  // a phonetic reading, not the cell's text
            } else if (inCell && name == "f") {
                hasFormula = true;
            } else if (inCell && name == "v") {
                hasValue = true;
                if (!xmlTextReaderIsEmptyElement(r.get())) {
                    xmlChar* text = xmlTextReaderReadString(r.get());
                    if (text) {
                        value = reinterpret_cast<const char*>(text);
                        xmlFree(text);
                    }
                }
            } else if (inCell && type == "inlineStr" && name == "t" && !xmlTextReaderIsEmptyElement(r.get())) {
                xmlChar* text = xmlTextReaderReadString(r.get());
                if (text) {
                    current.text += reinterpret_cast<const char*>(text);
                    xmlFree(text);
                }
            }
        } else if (nodeType == XML_READER_TYPE_END_ELEMENT && inCell && xlsxFactsName(r.get()) == "c") {
            inCell = false;
            if (row == 0 || col == 0) continue;
            if (type == "e")
                flaws.push_back({row, col, value});
            else if (hasFormula && !hasValue)
                flaws.push_back({row, col, std::string()});
            else if (type == "inlineStr" && !current.text.empty())
                texts.push_back(current);
        }
    }
}

}  // namespace

XlsxPackageFacts readXlsxPackageFacts(std::string_view bytes, const WorkbookSheetChoice& choice) {
    XlsxPackageFacts facts;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return facts;
    }
    std::unique_ptr<zip_t, XlsxFactsArchiveClose> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return facts;
    }

    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, target] : xlsxFactsRelationships(archive.get(), "_rels/.rels", "")) {
        if (target.size() >= 12 && target.compare(target.size() - 12, 12, "workbook.xml") == 0) workbookPart = target;
    }
    const std::size_t slash = workbookPart.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : workbookPart.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? workbookPart : workbookPart.substr(slash + 1);
    const std::map<std::string, std::string> targets =
        xlsxFactsRelationships(archive.get(), folder + "_rels/" + file + ".rels", folder);

    const std::string workbook = xlsxFactsPart(archive.get(), workbookPart);
    XlsxFactsReader r = xlsxFactsReader(workbook);
    while (r && xmlTextReaderRead(r.get()) == 1) {
        if (!xlsxFactsElement(r.get())) continue;
        const std::string name = xlsxFactsName(r.get());
        if (name == "workbookPr") {
            const std::string value = xlsxFactsAttribute(r.get(), "date1904");
            facts.date1904 = value == "1" || value == "true";
        } else if (name == "sheet") {
            std::string id = xlsxFactsAttribute(r.get(), "id", kXlsxRelationships);
            if (id.empty()) id = xlsxFactsAttribute(r.get(), "id", kXlsxStrictRelationships);
            const auto it = targets.find(id);
            facts.sheetNames.push_back(xlsxFactsAttribute(r.get(), "name"));
            facts.sheetParts.push_back(it == targets.end() ? std::string() : it->second);
        }
    }
    const std::size_t sheets = facts.sheetNames.size();
    facts.inlineTexts.resize(sheets);
    facts.flaws.resize(sheets);
    for (std::size_t i = 0; i < sheets; ++i) {
        facts.chosen.push_back(!choice || choice(i, facts.sheetNames[i]));
        if (facts.chosen[i] && !facts.sheetParts[i].empty())
            xlsxFactsCells(xlsxFactsPart(archive.get(), facts.sheetParts[i]), facts.inlineTexts[i], facts.flaws[i]);
    }
    return facts;
}

}  // namespace office
