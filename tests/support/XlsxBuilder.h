// Writes small .xlsx workbooks for tests, part by part with libzip, so that a test controls what
// a spreadsheet program would store: shared and inline strings, numbers with a cell style,
// formulas with the result saved beside them, the 1904 date system. The test program links
// libzip.
//
//   xlsxbuild::Book book;
//   book.sheet("Clientes").row(1, {xlsxbuild::text("RFC")}).row(2, {xlsxbuild::text("AAA"), xlsxbuild::num(10)});
//   book.write(path);
//
// Cell styles (the `s` of a cell): 0 General, 1 built-in date (14), 2 "dd/mm/yyyy", 3
// "[Red]#,##0.00", 4 "\"d\"0" (a quoted d), 5 "#,##0.00".
#pragma once

#include <zip.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace xlsxbuild {

// Test code describes a workbook as cells, rows and sheets, and a single call stores them as a zip
// of XML parts. The free functions turn a value into an XML fragment, Sheet::row puts the cell
// references on the fragments and appends the row to the sheet's text, and Book::write wraps those
// texts in the parts a spreadsheet needs. Nothing reaches the disk before Book::write, so sheets,
// shared strings and the date system must be set by then. Shared strings and styles are tied to
// cells by bare index, and no index is checked here.
struct Cell {
    // The text begins inside the start tag, after the reference, and runs to the closing tag:
    // num(10) holds "><v>10</v></c>", which row() completes to <c r="A1" ><v>10</v></c>.
    // Attributes such as t or s therefore come first in it, before the ">".
    std::string xml;  // the cell's element without its reference; empty for no cell
};

// Works in one pass over the input, so the "&" of an entity just written is not escaped again:
// "A&B<" becomes "A&amp;B&lt;". Apostrophes stay as they are, so an attribute that holds the
// result must be in double quotes, as in write().
inline std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// An inline string.
inline Cell text(const std::string& value) {
    // Without xml:space="preserve" a reader may drop blanks at the ends of the text.
    return {"t=\"inlineStr\"><is><t xml:space=\"preserve\">" + escapeXml(value) + "</t></is></c>"};
}
// A shared string by its index in Book::sharedStrings.
inline Cell shared(int index) { return {"t=\"s\"><v>" + std::to_string(index) + "</v></c>"}; }
// The value goes in exactly as given, unescaped, so a test chooses the digits stored: num("1.10",
// 2) gives s="2"><v>1.10</v></c>. Style 0 writes no s attribute, which means the first style
// anyway.
inline Cell num(const std::string& value, int style = 0) {
    return {(style ? "s=\"" + std::to_string(style) + "\"" : std::string()) + "><v>" + value + "</v></c>"};
}
// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is stored as 0.3, not
// 0.30000000000000004. A test that needs other digits passes them as a string.
inline Cell num(double value, int style = 0) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return num(std::string(buf), style);
}
// A date serial shown through a date style.
inline Cell date(double serial, int style = 1) { return num(serial, style); }
// The type "b" is what tells the stored 1 or 0 from a number.
inline Cell boolean(bool value) { return {std::string("t=\"b\"><v>") + (value ? "1" : "0") + "</v></c>"}; }
// A formula with the text result saved beside it.
inline Cell formulaText(const std::string& formula, const std::string& result) {
    // The type "str" marks the value as the formula's own text; with "s" a reader would take it
    // for an index into the shared strings.
    return {"t=\"str\"><f>" + escapeXml(formula) + "</f><v>" + escapeXml(result) + "</v></c>"};
}
// No t attribute is written, so the saved result reads as a plain number, formatted like
// num(double).
inline Cell formulaNumber(const std::string& formula, double result, int style = 0) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", result);
    return {(style ? "s=\"" + std::to_string(style) + "\"" : std::string()) + "><f>" + escapeXml(formula) + "</f><v>" +
            buf + "</v></c>"};
}
// An error value as a spreadsheet saves it ("#DIV/0!"), from a formula or typed.
inline Cell error(const std::string& code, const std::string& formula = {}) {
    // With no formula only the value is written, as for an error that was typed in.
    return {"t=\"e\">" + (formula.empty() ? std::string() : "<f>" + escapeXml(formula) + "</f>") + "<v>" +
            escapeXml(code) + "</v></c>"};
}
// A formula saved without its result (as a program that writes formulas and never calculates).
inline Cell formulaWithoutResult(const std::string& formula) { return {"><f>" + escapeXml(formula) + "</f></c>"}; }
// The empty fragment makes row() skip the cell while its position still counts: {text("a"),
// none(), num(3)} fills A and C.
inline Cell none() { return {}; }

// One worksheet, kept as XML text that grows with each row() call; the calls can be chained
// because row() returns the sheet itself.
class Sheet {
public:
    explicit Sheet(std::string name) : name(std::move(name)) {}
    // Row `row` (1-based) with cells from column A on; none() leaves a column without a cell.
    Sheet& row(int row, const std::vector<Cell>& cells) {
        // The row element is written even when the list is empty or holds nothing but none(), so a
        // test can store a row without cells.
        std::string xml = "<row r=\"" + std::to_string(row) + "\">";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].xml.empty()) continue;
            xml += "<c r=\"" + column(static_cast<int>(c)) + std::to_string(row) + "\" " + cells[c].xml;
        }
        // Rows stay in the order of the calls, with no sorting and no check for a repeated number,
        // so callers add them in ascending order.
        rows += xml + "</row>";
        return *this;
    }
    // Column letters have no zero digit, hence the n - 1 at each step. Index 54: n = 55 gives 54 %
    // 26 = 2, "C"; then n = 54 / 26 = 2 gives 1 % 26 = 1, "B", put in front: "BC". Index 0 gives
    // "A".
    static std::string column(int index) {
        std::string name;
        for (int n = index + 1; n > 0; n = (n - 1) / 26)
            name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
        return name;
    }
    std::string name;
    std::string rows;
    // When set, the sheet's part as it is (a part no parser could read, say), in place of its rows.
    std::string rawPart;
};

// The workbook as a test fills it, through public members. write() changes none of them, so a book
// can be altered and written again.
class Book {
public:
    // Sets just the workbook's flag; serials in the cells are not shifted, so the same serial then
    // means a date 1462 days later.
    bool date1904 = false;
    // The position here is the index that shared() takes; repeated texts are kept as separate
    // entries.
    std::vector<std::string> sharedStrings;
    std::vector<Sheet> sheets;

    // Always appends, even for a name already used. The reference points into a vector, so a later
    // sheet() call may invalidate it: finish one sheet before adding the next, or go through
    // `sheets`.
    Sheet& sheet(const std::string& name) {
        sheets.emplace_back(name);
        return sheets.back();
    }

    void write(const std::string& path) const {
        std::vector<std::unique_ptr<std::string>> parts;  // read by libzip when the archive closes
        int error = 0;
        // ZIP_TRUNCATE empties an archive already at the path, so no part of an earlier workbook
        // survives.
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!z) throw std::runtime_error("cannot create " + path);
        std::string types =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
            "<Override PartName=\"/xl/sharedStrings.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
        std::string workbook =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
        workbook += date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>";
        workbook += "<sheets>";
        // The ids of styles and strings are words, so they can't clash with the numbered rId1,
        // rId2 of the sheets.
        std::string rels =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rIdStyles\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"styles.xml\"/>"
            "<Relationship Id=\"rIdStrings\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/>";
        // Each sheet is entered in three lists that must agree. The first gets n = 1: part
        // sheet1.xml in the content types, r:id "rId1" in the workbook, and a relationship "rId1"
        // that leads back to sheet1.xml.
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            types +=
                "<Override PartName=\"/xl/worksheets/sheet" + n +
                ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
            workbook +=
                "<sheet name=\"" + escapeXml(sheets[i].name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            rels += "<Relationship Id=\"rId" + n +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                    "Target=\"worksheets/sheet" +
                    n + ".xml\"/>";
            // A raw part replaces the whole XML, declaration included, and any rows are ignored;
            // the sheet remains listed like the others.
            add(z, parts, "xl/worksheets/sheet" + n + ".xml",
                !sheets[i].rawPart.empty()
                    ? sheets[i].rawPart
                    : std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                  "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                  "<sheetData>") +
                          sheets[i].rows + "</sheetData></worksheet>");
        }
        types += "</Types>";
        workbook += "</sheets></workbook>";
        rels += "</Relationships>";
        std::string strings =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
            std::to_string(sharedStrings.size()) + "\" uniqueCount=\"" + std::to_string(sharedStrings.size()) + "\">";
        for (const std::string& s : sharedStrings)
            strings += "<si><t xml:space=\"preserve\">" + escapeXml(s) + "</t></si>";
        strings += "</sst>";
        // These parts come after the loop because their texts are complete only once every sheet
        // has been entered.
        add(z, parts, "[Content_Types].xml", types);
        add(z, parts, "_rels/.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>");
        add(z, parts, "xl/workbook.xml", workbook);
        add(z, parts, "xl/_rels/workbook.xml.rels", rels);
        add(z, parts, "xl/sharedStrings.xml", strings);
        // A cell's s is a position in cellXfs, not a format id: s="3" picks the fourth xf, whose
        // numFmtId 165 is "[Red]#,##0.00". A new style goes at the end, with the count raised, or
        // the existing numbers shift.
        add(z, parts, "xl/styles.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
            "<numFmt numFmtId=\"165\" formatCode=\"[Red]#,##0.00\"/>"
            "<numFmt numFmtId=\"166\" formatCode=\"&quot;d&quot;0\"/></numFmts>"
            "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
            "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
            "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
            "<cellXfs count=\"6\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
            "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
            "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
            "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
            "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
            "<xf numFmtId=\"4\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
            "</cellXfs></styleSheet>");
        // libzip does the actual writing here. When the close fails the archive is still open, and
        // zip_discard releases it without saving.
        if (zip_close(z) != 0) {
            zip_discard(z);
            throw std::runtime_error("cannot write " + path);
        }
    }

private:
    static void add(zip_t* z, std::vector<std::unique_ptr<std::string>>& parts, const std::string& name,
                    const std::string& content) {
        // The source made below refers to these bytes without copying them. Each string has its
        // own allocation so that growth of the vector can't move a short text stored inside the
        // string object.
        parts.push_back(std::make_unique<std::string>(content));
        // The last argument, 0, leaves the buffer's ownership with `parts`; libzip won't free it.
        zip_source_t* src = zip_source_buffer(z, parts.back()->data(), parts.back()->size(), 0);
        // Once added, the source belongs to the archive; it is freed here only when the add fails.
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            throw std::runtime_error("cannot add " + name);
        }
    }
};

}  // namespace xlsxbuild
