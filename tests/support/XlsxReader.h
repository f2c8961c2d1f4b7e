// Reads back the first worksheet of an .xlsx workbook for tests: its name and each cell's text
// (shared strings, inline strings and numbers as written), by 1-based row and column, and for
// each cell whether it holds a number and the number format its style gives it. The test
// program links libzip and libxml2.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace xlsxtest {

// Loads a worksheet into plain maps that a test can query after the archive is closed.
// readFirstSheet first gathers the shared strings and the format of each style, because cells
// refer to both by index, and then walks the cells and resolves them. The helpers in detail fetch
// a part from the zip, parse it and visit its nodes. The sheet's name comes from the first entry
// in the workbook, while the cells come from the part named sheet1.xml, so the two belong together
// when the first sheet is stored under that name. Broken or missing required parts end in an
// exception.
struct Sheet {
    std::string name;
    std::map<std::pair<int, int>, std::string> cells;
    std::map<std::pair<int, int>, bool> numbers;               // a number cell (no text type)
    std::map<std::pair<int, int>, std::string> numberFormats;  // "General" without a style
    // The highest row number met, not a count: a lone cell at C5 gives rows 5 and columns 3.
    int rows = 0;
    int columns = 0;
    // "" for a cell that was not written.
    std::string at(int row, int column) const {
        auto it = cells.find({row, column});
        return it == cells.end() ? std::string() : it->second;
    }
    // False both for a cell of another type and for one that was not written.
    bool isNumber(int row, int column) const {
        auto it = numbers.find({row, column});
        return it != numbers.end() && it->second;
    }
    // An unwritten cell gives "", which tells it from a written one without a style, "General".
    std::string formatAt(int row, int column) const {
        auto it = numberFormats.find({row, column});
        return it == numberFormats.end() ? std::string() : it->second;
    }
};

namespace detail {

// A part that is absent and not required gives an empty string, which the caller takes as nothing
// to load.
inline std::string entry(zip_t* archive, const char* name, bool required) {
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (!file) {
        if (required) throw std::runtime_error(std::string("missing part ") + name);
        return {};
    }
    std::string out;
    char buffer[8192];
    for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    zip_fclose(file);
    return out;
}

// The caller owns the tree and must release it with xmlFreeDoc. XML_PARSE_NONET keeps the parser
// from fetching anything over the network.
inline xmlDocPtr parse(const std::string& text) {
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) throw std::runtime_error("part is not XML");
    return doc;
}

// libxml2 keeps a namespace prefix apart from the name, so <x:c> matches "c" as well as <c> does.
inline bool named(xmlNodePtr n, const char* name) {
    return n->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(n->name)) == name;
}

// A missing attribute and an empty one both give "". libxml2 returns a copy, so it is freed once
// the string is made.
inline std::string attribute(xmlNodePtr n, const char* name) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
}

// Joins the text of all descendants, so a string split into formatted runs, "Ab" and "c", comes
// back as "Abc".
inline std::string content(xmlNodePtr n) {
    xmlChar* v = xmlNodeGetContent(n);
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
}

// "BC12" -> {12, 55}
inline std::pair<int, int> reference(const std::string& ref) {
    // Letters are digits from 1 to 26: B gives 2, then C gives 2 * 26 + 3 = 55. A reference
    // without a row number makes stoi throw.
    int column = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) column = column * 26 + (ref[i] - 'A' + 1);
    return {std::stoi(ref.substr(i)), column};
}

// Visits a node before its children and siblings in document order, which is what lets callers
// take the order of visits as an index.
template <typename F>
void walk(xmlNodePtr n, const F& visit) {
    for (; n; n = n->next) {
        visit(n);
        walk(n->children, visit);
    }
}

}  // namespace detail

inline Sheet readFirstSheet(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) throw std::runtime_error("not a zip archive: " + path);
    Sheet sheet;
    try {
        std::vector<std::string> shared;
        // The part is optional: a workbook with only numbers or inline strings may have none.
        if (const std::string text = detail::entry(archive, "xl/sharedStrings.xml", false); !text.empty()) {
            xmlDocPtr doc = detail::parse(text);
            detail::walk(xmlDocGetRootElement(doc), [&](xmlNodePtr n) {
                if (detail::named(n, "si")) shared.push_back(detail::content(n));
            });
            xmlFreeDoc(doc);
        }
        xmlDocPtr book = detail::parse(detail::entry(archive, "xl/workbook.xml", true));
        detail::walk(xmlDocGetRootElement(book), [&](xmlNodePtr n) {
            if (detail::named(n, "sheet") && sheet.name.empty()) sheet.name = detail::attribute(n, "name");
        });
        xmlFreeDoc(book);
        // Number formats by style index: the built-in ids the writer uses, then the workbook's own.
        std::map<int, std::string> formatCodes = {{0, "General"},  {1, "0"},           {2, "0.00"},   {3, "#,##0"},
                                                  {4, "#,##0.00"}, {9, "0%"},          {10, "0.00%"}, {11, "0.00E+00"},
                                                  {14, "m/d/yy"},  {22, "m/d/yy h:mm"}};
        std::vector<std::string> styleFormats;
        if (const std::string text = detail::entry(archive, "xl/styles.xml", false); !text.empty()) {
            xmlDocPtr styles = detail::parse(text);
            // Two passes, so that the workbook's own format codes are all known before any style
            // is resolved through them.
            detail::walk(xmlDocGetRootElement(styles), [&](xmlNodePtr n) {
                if (detail::named(n, "numFmt"))
                    formatCodes[std::stoi(detail::attribute(n, "numFmtId"))] = detail::attribute(n, "formatCode");
            });
            detail::walk(xmlDocGetRootElement(styles), [&](xmlNodePtr n) {
                // Only xf elements directly under cellXfs count; cellStyleXfs holds xf elements
                // too, and including them would shift the indices that cells use.
                if (!detail::named(n, "cellXfs")) return;
                for (xmlNodePtr xf = n->children; xf; xf = xf->next) {
                    if (!detail::named(xf, "xf")) continue;
                    const std::string id = detail::attribute(xf, "numFmtId");
                    const auto code = formatCodes.find(id.empty() ? 0 : std::stoi(id));
                    // An id with no known code stays visible as text, such as "numFmtId 165",
                    // instead of passing for "General".
                    styleFormats.push_back(code == formatCodes.end() ? "numFmtId " + id : code->second);
                }
            });
            xmlFreeDoc(styles);
        }
        xmlDocPtr doc = detail::parse(detail::entry(archive, "xl/worksheets/sheet1.xml", true));
        detail::walk(xmlDocGetRootElement(doc), [&](xmlNodePtr n) {
            if (!detail::named(n, "c")) return;
            const auto [row, column] = detail::reference(detail::attribute(n, "r"));
            const std::string type = detail::attribute(n, "t");
            std::string value;
            for (xmlNodePtr child = n->children; child; child = child->next) {
                // Formula elements are skipped, so a formula cell shows its saved result, or ""
                // when none was saved.
                if (detail::named(child, "v")) value = detail::content(child);
                if (detail::named(child, "is")) value = detail::content(child);
            }
            // Here the value is still an index: "0" becomes the first shared string. One past the
            // list makes at() throw.
            if (type == "s") value = shared.at(static_cast<std::size_t>(std::stoi(value)));
            sheet.cells[{row, column}] = value;
            // Formulas with a numeric result count as numbers, and so does a styled cell without a
            // value, since neither has a type; booleans, errors and texts don't.
            sheet.numbers[{row, column}] = type.empty() || type == "n";
            const std::string style = detail::attribute(n, "s");
            // A cell without s uses style 0, the first xf; "General" stands in when the styles
            // don't reach that index.
            const std::size_t styleIndex = style.empty() ? 0 : static_cast<std::size_t>(std::stoi(style));
            sheet.numberFormats[{row, column}] =
                styleIndex < styleFormats.size() ? styleFormats[styleIndex] : "General";
            sheet.rows = std::max(sheet.rows, row);
            sheet.columns = std::max(sheet.columns, column);
        });
        xmlFreeDoc(doc);
    } catch (...) {
        // Closes the archive on failure too, then passes the exception on to the test.
        zip_close(archive);
        throw;
    }
    zip_close(archive);
    return sheet;
}

}  // namespace xlsxtest
