/*
 * Fills a text template with a recipe's values and sends the result to the label printer.
 * PrintRecipeLabel finds the template's file name and passes it to ImprimirEtiquetaPalet, which
 * checks the file, has RecipeLabelText replace the placeholders and prints the text as one job.
 * RecipeLabelText takes its values from RecipeLabelData alone, so the caller must have filled it
 * first, depot included. Errors while checking, filling or printing end in a message, but the name
 * look-up in PrintRecipeLabel runs outside that try block and its errors reach the caller.
 */
#include "generation/RecipeLabel.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <utility>

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "platform/office/LabelPrinter.h"
#include "platform/office/LabelTemplate.h"
#include "platform/report/AppFolders.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace generation {

namespace {

constexpr const char* kRecipeLabelTitle = "Impresión de etiqueta";
// A label template is a page of printer commands; anything larger is not one.
constexpr std::uintmax_t kRecipeLabelMaxBytes = 1024 * 1024;

// Replaces every occurrence of an ASCII placeholder, ignoring the case of its letters; the
// template's other bytes are never touched.
std::string recipeLabelReplace(const std::string& text, std::string_view placeholder, const std::string& value) {
    // Reads text[at + i] without a bounds check, so the caller must first make sure that the
    // placeholder fits at this position. Bytes from 0x80 up must match exactly, because tolower
    // depends on the locale and could fold accented letters.
    const auto same = [&](std::size_t at) {
        for (std::size_t i = 0; i < placeholder.size(); ++i) {
            const auto a = static_cast<unsigned char>(text[at + i]);
            const auto b = static_cast<unsigned char>(placeholder[i]);
            if (a != b && (a >= 0x80 || std::tolower(a) != std::tolower(b))) return false;
        }
        return true;
    };
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // The length test has to come first, as it keeps same() inside the text. The value goes to
        // out and is not scanned again in this pass, so a value holding its own placeholder cannot
        // loop. The placeholder must not be empty, or i would stand still.
        if (i + placeholder.size() <= text.size() && same(i)) {
            out += value;
            i += placeholder.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Positions count from 1, so starts 1, 26 and 51 give three adjoining pieces of 25 characters.
// Unlike the pieces of GetLineDivided, these are not trimmed.
std::string recipeLabelPiece(const std::string& text, int start) { return rt::Mid(text, start, 25); }

}  // namespace

std::string GetLineDivided(std::string_view sLine, int NbrChar) {
    // A width of 0 would leave rest as long as before on each turn and the loop would not end.
    const std::int64_t width = NbrChar < 1 ? 1 : NbrChar;
    std::string rest(sLine);
    std::string result;
    // With width 25, a text of 60 characters gives pieces of 25, 25 and 10, while one of exactly
    // 25 skips the loop and gets no CR LF. The trim affects only the piece written; the next cut
    // is counted on the untrimmed text.
    while (static_cast<std::int64_t>(rt::Len(rest)) > width) {
        result += rt::Trim(rt::Left(rest, width)) + "\r\n";
        rest = rt::Mid(rest, width + 1);
    }
    return result + rest;
}

std::string RecipeLabelLot(std::int32_t depotID, double fecha, std::string_view recetaNo) {
    // A short number is not padded: "7" gives a lot ending in ".7".
    const std::string number = rt::Len(recetaNo) > 3 ? rt::Right(recetaNo, 3) : std::string(recetaNo);
    return rt::Format(rt::Variant(depotID), "00") + "." + rt::Format(rt::Variant::date(fecha), "yymmdd") + "." + number;
}

std::string RecipeLabelText(const std::string& labelTemplate, const RecipeLabelData& data) {
    const auto cp = [](const std::string& s) { return office::toCodePage1252(s); };
    // Cutting the fraction leaves the whole day, used for both the date and the lot.
    // FechaCaducidad is passed on as it is.
    const double fecha = static_cast<double>(static_cast<std::int64_t>(data.FechaElaboracion));
    std::string formula;
    std::vector<std::string> formulas(10);
    // Every row goes into [Formula], but only the first ten get a placeholder of their own; an
    // eleventh row shows only in [Formula]. Slots without a row stay empty, so their placeholders
    // disappear from the label.
    for (std::size_t i = 0; i < data.Receta.size(); ++i) {
        const RecipeLabelRow& row = data.Receta[i];
        const std::string line = row.Cantidad + " " + row.Unidad + " " + row.Descripcion;
        formula += line + "\r\n";
        if (i < formulas.size()) formulas[i] = line;
    }
    // A list and not a map, because the order counts: each step works on the text the earlier ones
    // left. The closing bracket is part of each name, so "[Precauciones]" does not match inside
    // "[Precauciones1]", nor "[Formula1]" inside "[Formula10]".
    std::vector<std::pair<std::string, std::string>> steps = {
        {"[FechaElaboracion]", rt::Format(rt::Variant::date(fecha), "Short Date")},
        {"[Medico]", data.Medico},
        {"[RecetaNo]", data.RecetaNo},
        {"[ElaboradoPor]", data.ElaboradoPor},
        {"[FormaFarmaceutica]", data.FormaFarmaceutica},
        {"[ViaAdministracion]", data.ViaAdministracion},
        {"[Precauciones]", GetLineDivided(data.Indicaciones, 25)},
        {"[Precauciones1]", recipeLabelPiece(data.Indicaciones, 1)},
        {"[Precauciones2]", recipeLabelPiece(data.Indicaciones, 26)},
        {"[Precauciones3]", recipeLabelPiece(data.Indicaciones, 51)},
        {"[FechaCaducidad]", rt::Format(rt::Variant::date(data.FechaCaducidad), "Medium Date")},
        {"[Formula]", GetLineDivided(formula, 25)},
    };
    for (std::size_t i = 0; i < formulas.size(); ++i)
        steps.emplace_back("[Formula" + std::to_string(i + 1) + "]", formulas[i]);
    steps.emplace_back("[ContenidoNeto]", "");
    steps.emplace_back("[Lote]", RecipeLabelLot(data.DepotID, fecha, data.RecetaNo));
    std::string text = labelTemplate;
    // Only the value is converted; the template is already in the bytes the printer gets.
    for (const auto& [placeholder, value] : steps) text = recipeLabelReplace(text, placeholder, cp(value));
    return text;
}

std::int32_t RecipeLabelExitDepot() {
    return rt::CLng(engine::getValue(
        model::dataLayer().DLookup("DepotID", "orgDepot", "DeletedOn Is Null AND DefaultDepotOut<>0")));
}

void ImprimirEtiquetaPalet(const std::string& fileName, const RecipeLabelData& data) {
    try {
        namespace fs = std::filesystem;
        const std::string folder = report::applicationDataFolder();
        const std::string path = office::LabelTemplatePath(folder, fileName);
        std::error_code ec;
        // With the error code, a failing file system counts as a missing file instead of throwing.
        if (path.empty() || !fs::is_regular_file(path, ec)) {
            ui::showInfo("No se encuentra el archivo '" + (fs::path(folder) / fileName).string() + "'",
                         kRecipeLabelTitle);
            return;
        }
        const std::uintmax_t size = fs::file_size(path, ec);
        // file_size returns the largest possible number on failure, so ec must be tested here, or
        // a file that cannot be measured would be reported as too large below.
        if (ec || size == 0) {
            ui::showInfo("El archivo de la etiqueta '" + path + "' está vacío.", kRecipeLabelTitle);
            return;
        }
        if (size > kRecipeLabelMaxBytes) {
            ui::showInfo("El archivo de la etiqueta '" + path + "' es demasiado grande para ser una etiqueta.",
                         kRecipeLabelTitle);
            return;
        }
        // The text is complete before the job is created, so a failure in reading or filling
        // starts no print job.
        const std::string text = RecipeLabelText(office::ReadLabelTemplate(path), data);
        office::LabelPrinter job("Etiqueta de receta");
        job.print(text);
        job.endDoc();
    } catch (const rt::Error& e) {
        ui::showInfo(e.description(), "ImprimirEtiquetaPalet");
    } catch (const std::exception& e) {
        ui::showInfo(e.what(), "ImprimirEtiquetaPalet");
    }
}

void PrintRecipeLabel(std::int32_t etiquetaID, const RecipeLabelData& data) {
    const std::string name = engine::textOf(model::dataLayer().DLookup(
        "Custom1", "engrefcombo", "cboGroupName='PXQRecetaEtiqueta' AND ItemData=?", {rt::Variant(etiquetaID)}));
    // An unknown format and an entry with an empty Custom1 end in the same message.
    if (name.empty()) {
        ui::showInfo("No se definió un archivo prn para la etiqueta ID" + std::to_string(etiquetaID),
                     kRecipeLabelTitle);
        return;
    }
    ImprimirEtiquetaPalet(name, data);
}

}  // namespace generation
