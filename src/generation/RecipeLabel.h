// The label of a compounded recipe product: a text template of the application data folder, named
// by the label format of the product's container ('PXQRecetaEtiqueta' entries, their Custom1),
// with its bracketed placeholders filled from the recipe and the product dialog and sent to the
// default printer as one raw job. The template's bytes go to the printer unchanged outside the
// placeholders; values are put in as Windows-1252 text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace generation {

// One billed-product row of the recipe list as it shows: quantity, unit and description.
struct RecipeLabelRow {
    std::string Cantidad, Unidad, Descripcion;
};

// What the label shows.
struct RecipeLabelData {
    double FechaElaboracion = 0;  // the recipe's date (a time of day is dropped)
    std::string RecetaNo, Medico, ElaboradoPor, FormaFarmaceutica, ViaAdministracion, Indicaciones;
    double FechaCaducidad = 0;
    std::vector<RecipeLabelRow> Receta;
    std::int32_t DepotID = 0;  // the default exit depot, 0 when there is none
};

// The text cut into pieces of NbrChar characters: every piece but the last trimmed of blanks and
// followed by CR LF, the last one as it is. Line ends already in the text count as characters.
// A text of at most NbrChar characters comes back unchanged. NbrChar below 1 counts as 1.
std::string GetLineDivided(std::string_view sLine, int NbrChar);

// Depot (at least two digits), ".", the date as YYMMDD, ".", the last three characters of the
// recipe number (all of it when shorter): depot 3, 5 March 2025, "R-2041" gives "03.250305.041".
std::string RecipeLabelLot(std::int32_t depotID, double fecha, std::string_view recetaNo);

// The template with its 24 placeholders replaced in order, every occurrence, without regard to
// letter case; a value holding a later placeholder has it replaced too.
std::string RecipeLabelText(const std::string& labelTemplate, const RecipeLabelData& data);

// The default exit depot (0 when there is none).
std::int32_t RecipeLabelExitDepot();

// Prints the template `fileName` of the application data folder with the data. A name with a
// folder part or "..", a missing file, an empty one or one larger than a label can be is told
// (naming it) and prints nothing; any other failure is told under "ImprimirEtiquetaPalet".
void ImprimirEtiquetaPalet(const std::string& fileName, const RecipeLabelData& data);

// The label button after the dialog's checks: the template of label format `etiquetaID`, or the
// message that none is defined for it.
void PrintRecipeLabel(std::int32_t etiquetaID, const RecipeLabelData& data);

}  // namespace generation
