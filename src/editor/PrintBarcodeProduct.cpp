/*
 * Turns selected grid rows into label text and sends it to the printer. PrintBarcodeProduct finds
 * and reads the template, asks for the copies, then fills the template once per row and prints
 * that text as often as asked. The checks come first, and each failure returns or raises before
 * the print job is constructed, so a refused command opens no job.
 */
#include "editor/PrintBarcodeProduct.h"

#include <filesystem>

#include "platform/engine/Values.h"
#include "platform/office/LabelPrinter.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

constexpr const char* kLabelTitle = "Impresión de código de barras";

std::string labelCellText(const rt::Variant& v) { return office::toCodePage1252(engine::textOf(v)); }

// Whether the path is a plain file a user would see (a regular file, not a hidden one).
bool ordinaryTemplateExists(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    // The error_code overload makes a missing or unreachable path answer false instead of
    // throwing.
    return !p.filename().string().starts_with('.') && fs::is_regular_file(p, ec);
}

}  // namespace

std::string BarcodeLote(const LotLabelRow& row) {
    std::string day;
    if (!engine::textOf(row.ExpirationDate).empty()) {
        day = rt::isoDate(rt::CDate(row.ExpirationDate));
        // The ISO date loses its dashes: 2031-03-07 becomes 20310307.
        std::erase(day, '-');
    }
    return engine::textOf(row.ProductID) + "." + engine::textOf(row.Lot) + "." + day;
}

std::string LotLabelText(const std::string& labelTemplate, const LotLabelRow& row) {
    std::string text = labelTemplate;
    const std::pair<const char*, std::string> fields[] = {
        {"[ProductID]", labelCellText(row.ProductID)},
        {"[ProductKey]", labelCellText(row.ProductKey)},
        {"[Description]", labelCellText(row.Description)},
        {"[Unit]", labelCellText(row.Unit)},
        {"[Quantity]", labelCellText(row.Quantity)},
        {"[Lot]", labelCellText(row.Lot)},
        {"[ExpirationDate]", labelCellText(row.ExpirationDate)},
        {"[BarcodeLote]", office::toCodePage1252(BarcodeLote(row))},
    };
    // Each pass works on the result of the one before, so the order of the array matters: a value
    // that itself contains a later placeholder has that text replaced too.
    for (const auto& [placeholder, value] : fields) text = rt::Replace(text, placeholder, value);
    return text;
}

void PrintBarcodeProduct(const std::string& fileParameter, const std::string& templatesFolder,
                         const std::vector<LotLabelRow>& selectedRows) {
    // A parameter the module lacks reads "0": it names no file either.
    if (fileParameter.empty() || fileParameter == "0") {
        ui::showInfo("Tiene que especificar el nombre del archivo de impresión (Parámetro 'PrintBarcodeFileName')",
                     kLabelTitle);
        return;
    }
    const std::string path = LabelTemplatePath(templatesFolder, fileParameter);
    if (path.empty() || !ordinaryTemplateExists(path)) {
        // Without a resolved path the message falls back to the parameter as it was given.
        const std::string shown = path.empty() ? fileParameter : path;
        ui::showInfo("Archivo de impresión no encontrado '" + shown + "'.", kLabelTitle);
        return;
    }
    const std::string labelTemplate = ReadLabelTemplate(path);
    if (labelTemplate.empty()) {
        ui::showInfo("El archivo de impresión '" + path + "' está vacío.", kLabelTitle);
        return;
    }
    double copies = 0;
    if (!selectedRows.empty()) {
        const std::string answer = ui::InputBox("Cantidad de copias:", "Impresión de etiqueta de lote");
        // A blank answer is refused before any parsing; readNumber fills copies for the rest.
        if (answer.find_first_not_of(' ') == std::string::npos || !engine::readNumber(std::string_view(answer), copies))
            rt::raise(rt::err::TypeMismatch);
    }
    office::LabelPrinter job("Etiquetas de lote");
    for (const LotLabelRow& row : selectedRows) {
        const std::string label = LotLabelText(labelTemplate, row);
        // The counter is a double like copies, so a fraction is cut off: 2.5 prints two labels,
        // because 3 is already above it.
        for (double copy = 1; copy <= copies; ++copy) job.print(label);
    }
    job.endDoc();
}

}  // namespace editor
