#include "editor/ExcelImportRun.h"

#include <cstdint>
#include <map>

#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/office/ImportedCell.h"
#include "platform/office/ReadWorkbook.h"
#include "platform/office/Workbook.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// "10,000": a count with its thousands grouped, as the suite shows numbers.
std::string groupedLines(std::uint32_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

struct ExcelImportRunTarget {
    std::uint32_t column = 0;
    std::string name;  // the staging column, as the table spells it
    engine::FieldType type = engine::FieldType::Text;
};

// The staging column of each pair: the caption after the first "=", turned back into the column
// name through the captions (the caption itself when none matches), kept only when the table has it.
std::vector<ExcelImportRunTarget> excelImportTargets(engine::Engine& eng,
                                                     const std::vector<ExcelImportPairs::Entry>& pairs) {
    engine::DataLayer& db = eng.db();
    engine::RecordsetRef rs = db.GetRecordset("SELECT * FROM ImportDocumentItem LIMIT 0");
    engine::requireOpen(db, rs);
    std::map<std::string, std::pair<std::string, engine::FieldType>> columns;  // lower case name -> name, type
    for (int i = 0; i < rs->fieldCount(); ++i)
        columns[rt::LCase(rs->fieldName(i))] = {rs->fieldName(i), static_cast<engine::FieldType>(rs->fieldType(i))};
    db.Dispose(rs);
    std::int32_t language = eng.UserLanguageID();
    if (language < 1 || language > 5) language = 1;
    const std::string criteria = "[Section]='ImportDocumentItem' AND Language" + std::to_string(language) + "=?";
    std::vector<ExcelImportRunTarget> targets;
    for (const ExcelImportPairs::Entry& pair : pairs) {
        const std::size_t eq = pair.text.find('=');
        const std::string caption = rt::Trim(eq == std::string::npos ? std::string() : pair.text.substr(eq + 1));
        std::string name =
            engine::textOf(eng.DLookup("ControlRef", "engRefMultilingual", criteria, {rt::Variant(caption)}));
        if (name.empty()) name = caption;
        const auto found = columns.find(rt::LCase(name));
        if (found == columns.end() || pair.column < 1) continue;
        targets.push_back({static_cast<std::uint32_t>(pair.column), found->second.first, found->second.second});
    }
    return targets;
}

bool excelImportRowEmpty(const office::Workbook::Sheet& sheet, std::uint32_t row,
                         const std::vector<ExcelImportPairs::Entry>& pairs) {
    for (const ExcelImportPairs::Entry& pair : pairs)
        if (pair.column > 0 && !sheet.cell(row, static_cast<std::uint32_t>(pair.column)).empty()) return false;
    return true;
}

// The value a cell stages into its column, checked against the column's type: a number column
// takes a number (ImportedCell.h), a date column a date or a text that reads as one, a text column
// what the cell shows. Blank text is Null. Any other cell stops the import, naming it.
rt::Variant excelImportCell(const office::Workbook::Sheet& sheet, std::uint32_t row,
                            const ExcelImportRunTarget& target) {
    const office::Workbook::Cell& cell = office::importedCell(sheet, row, target.column);
    const std::string trimmed = rt::Trim(office::cellText(cell));
    if (trimmed.empty()) return rt::Variant::null();
    switch (target.type) {
        case engine::FieldType::Integer:
        case engine::FieldType::Double:
        case engine::FieldType::Boolean:
            return rt::Variant(office::importedNumber(sheet, row, target.column));
        case engine::FieldType::Date: {
            double serial = 0;
            if (cell.kind == office::Workbook::Kind::Date ||
                (cell.kind == office::Workbook::Kind::Text && rt::parseDate(trimmed, serial)))
                return rt::Variant(trimmed);
            office::refuseImportedCell(sheet, row, target.column, "que no es una fecha");
        }
        case engine::FieldType::Text:
            break;
    }
    return rt::Variant(trimmed);
}

rt::Variant excelImportValue(const std::map<std::string, rt::Variant>& row, const std::string& column) {
    const auto it = row.find(column);
    return it == row.end() ? rt::Variant::null() : it->second;
}

// Completes a row that names a product and gives no product id: the product by name, else by
// key; its id, key, tax type and rate, the price when the row's is 0, and its name. The total is
// worked out for every row that was looked up.
void excelImportComplete(engine::Engine& eng, const ExcelImportRequest& request,
                         std::map<std::string, rt::Variant>& row) {
    if (engine::toNumber(engine::getValue(excelImportValue(row, "ProductID"))) != 0) return;
    const std::string description = rt::Trim(engine::textOf(excelImportValue(row, "Description")));
    const std::string key = rt::Trim(engine::textOf(excelImportValue(row, "ProductKey")));
    if (description.empty() && key.empty()) return;
    engine::DataLayer& db = eng.db();
    engine::RecordsetRef rs =
        description.empty()
            ? db.GetRecordset(
                  "SELECT ProductID, ProductKey, TaxTypeID, TaxPerc, PriceList, ProductName FROM orgProduct "
                  "WHERE ProductKey=?",
                  {rt::Variant(key)})
            : db.GetRecordset(
                  "SELECT ProductID, ProductKey, TaxTypeID, TaxPerc, PriceList, ProductName FROM orgProduct "
                  "WHERE ProductName=?",
                  {rt::Variant(description)});
    engine::requireOpen(db, rs);
    if (!rs->eof()) {
        row["ProductID"] = rs->value(0);
        row["ProductKey"] = rs->value(1);
        row["TaxTypeID"] = rs->value(2);
        row["TaxPerc"] = rt::Variant(engine::toNumber(rs->value(3)) / 100.0);
        const rt::Variant price = excelImportValue(row, "UnitPrice");
        // An empty price is not 0: only a given 0 takes the catalogue's price.
        if (!price.isNull() && !engine::textOf(price).empty() && engine::toNumber(price) == 0) {
            if (request.SupplierID < 1)
                row["UnitPrice"] = rs->value(4);
            else
                row["UnitPrice"] = rt::Variant(engine::toNumber(engine::getValue(
                    eng.DLookup("CostPrice", "orgProductSupplier", "ProductID=? AND SupplierID=?",
                                {rt::Variant(engine::toId(rs->value(0))), rt::Variant(request.SupplierID)}))));
        }
        row["Description"] = rs->value(5);
    }
    db.Dispose(rs);
    row["Total"] = rt::Variant(engine::toNumber(engine::getValue(excelImportValue(row, "UnitPrice"))) *
                               engine::toNumber(engine::getValue(excelImportValue(row, "Quantity"))));
}

}  // namespace

std::shared_ptr<model::clsDocumentItems> ExcelImportRun::run(engine::Engine& eng, const ExcelImportRequest& request,
                                                             const std::vector<ExcelImportPairs::Entry>& pairs,
                                                             const ExcelImportProgress& progress) {
    const auto show = [&](const std::string& text, double value) {
        if (progress) progress(text, value);
    };
    engine::DataLayer& db = eng.db();
    show("Preparando archivos", 4);
    // The first sheet alone is read.
    const office::Workbook book = office::readWorkbook(
        request.sFile, office::workbookLimits(db), [](std::size_t index, const std::string&) { return index == 0; });
    if (book.sheets.empty()) rt::raise(office::kWorkbookError, "El archivo '" + request.sFile + "' no tiene hojas.");
    const office::Workbook::Sheet& sheet = book.sheets.front();
    show("Preparando tablas", 6);
    const std::vector<ExcelImportRunTarget> targets = excelImportTargets(eng, pairs);

    // The end of the data: the first row whose paired cells are all empty.
    std::uint32_t firstEmpty = 1;
    while (!excelImportRowEmpty(sheet, firstEmpty, pairs)) ++firstEmpty;
    if (firstEmpty > kMaxImportedLines + 2)
        rt::raise(office::kWorkbookError, "El archivo '" + request.sFile + "' tiene " + std::to_string(firstEmpty - 2) +
                                              " renglones de datos; un documento recibe a lo más " +
                                              groupedLines(kMaxImportedLines) +
                                              " líneas de un libro. Divida el libro e impórtelo en varios documentos.");

    {
        engine::Transaction unit(db);
        db.ExecuteNonQuery("DELETE FROM ImportDocumentItem");
        std::int32_t lineNumber = 0;
        for (std::uint32_t r = 2;; ++r) {
            show("Cargando registros desde Excel", 6.0 + 47.0 * r / firstEmpty);
            if (excelImportRowEmpty(sheet, r, pairs)) break;
            std::map<std::string, rt::Variant> row;
            for (const ExcelImportRunTarget& target : targets) {
                if (sheet.cell(r, target.column).empty()) continue;
                row[target.name] = excelImportCell(sheet, r, target);
            }
            excelImportComplete(eng, request, row);
            // Numbered in sheet order, so the lines come back as the sheet holds them.
            row["LineNumber"] = rt::Variant(++lineNumber);
            std::string columns, marks;
            engine::Params values;
            for (const auto& [name, value] : row) {
                columns += (columns.empty() ? "[" : ", [") + name + "]";
                marks += marks.empty() ? "?" : ", ?";
                values.push_back(value);
            }
            db.ExecuteNonQuery("INSERT INTO ImportDocumentItem (" + columns + ") VALUES (" + marks + ")", values);
        }
        unit.commit();
    }

    // All the rows or none: a row that cannot become a line fails the whole import.
    auto lines = std::make_shared<model::clsDocumentItems>();
    lines->LoadImport();
    show("Terminado", 100);
    return lines;
}

}  // namespace editor
