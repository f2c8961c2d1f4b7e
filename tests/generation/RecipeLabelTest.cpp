// The recipe label: the line division, the lot code, the placeholders of a small template, and the
// print through the label printer's test mode with the messages that stop it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ModelFixture.h"
#include "generation/RecipeLabel.h"
#include "platform/office/LabelPrinter.h"
#include "runtime/DateTime.h"

namespace {

namespace fs = std::filesystem;
using generation::GetLineDivided;
using generation::RecipeLabelData;
using generation::RecipeLabelText;

// Covers the recipe label from its text pieces to the printed job. The first tests call the line
// division, the lot code and the placeholder filling directly, with no database. The later ones
// print through a fixture that supplies template files and sends the job to a file, which is then
// read back. Both groups use the same sample data, so its depot, date and number give the lot
// 03.250305.041 throughout.
TEST(RecipeLabelLines, DividesIntoPiecesOfTheWidth) {
    const std::string a25(25, 'a');
    struct Case {
        const char* name;
        std::string text;
        int width;
        std::string expected;
    } cases[] = {
        {"25 unchanged", a25, 25, a25},
        {"26: 25 trimmed, CR LF, the 26th", std::string(24, 'b') + " c", 25, std::string(24, 'b') + "\r\nc"},
        {"blanks around a piece are trimmed, the rest kept", " " + std::string(24, 'x') + "  y", 25,
         std::string(24, 'x') + "\r\n  y"},
        {"line ends count as characters", "ab\r\ncd", 3, "ab\r\r\n\ncd"},
        {"width 1", "abc", 1, "a\r\nb\r\nc"},
        {"accented letters are one character each", std::string(24, 'n') + "ñé", 25, std::string(24, 'n') + "ñ\r\né"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetLineDivided(c.text, c.width), c.expected);
    }
}

// The depot is padded to two digits but not cut, the date is year, month and day without its time,
// and the number gives its last three characters, or fewer if it is shorter.
TEST(RecipeLabelLines, LotCodeOfDepotDateAndNumber) {
    const double date = rt::DateSerial(2025, 3, 5) + 0.5;
    EXPECT_EQ(generation::RecipeLabelLot(3, date, "R-2041"), "03.250305.041");
    EXPECT_EQ(generation::RecipeLabelLot(3, date, "41"), "03.250305.41");
    EXPECT_EQ(generation::RecipeLabelLot(0, date, "R-2041"), "00.250305.041");
    EXPECT_EQ(generation::RecipeLabelLot(123, date, ""), "123.250305.");
}

RecipeLabelData labelData() {
    RecipeLabelData data;
    data.FechaElaboracion = rt::DateSerial(2025, 3, 5) + 0.75;
    data.RecetaNo = "R-2041";
    data.Medico = "Dra. Ruiz";
    data.ElaboradoPor = "Ana";
    data.FormaFarmaceutica = "Solución";
    data.ViaAdministracion = "Oral";
    data.FechaCaducidad = rt::DateSerial(2025, 9, 30);
    data.DepotID = 3;
    // Eleven products, one more than the numbered formula placeholders can show.
    for (int i = 1; i <= 11; ++i) data.Receta.push_back({std::to_string(i), "ml", "P" + std::to_string(i)});
    return data;
}

// Values are filled in one after another, so the [Lote] inside the doctor's name is replaced in
// its turn. A field without a value leaves nothing, while [Formula11] is no placeholder and stays.
// The ó comes out as the single byte F3, not as UTF-8.
TEST(RecipeLabelLines, PlaceholdersAnyCaseExactNamesAndLaterPlaceholdersInValues) {
    RecipeLabelData data = labelData();
    data.Medico = "Dr. [Lote]";
    const std::string text = RecipeLabelText(
        "[fechaelaboracion]|[MEDICO]|[RecetaNo]|[ElaboradoPor]|[formafarmaceutica]|[ViaAdministracion]|"
        "[FechaCaducidad]|[ContenidoNeto]|[Lote]|[Formula1]|[Formula10]|[Formula11]\r\n",
        data);
    EXPECT_EQ(text,
              "05/03/2025|Dr. 03.250305.041|R-2041|Ana|Soluci\xF3n|Oral|30-sep-25||03.250305.041|1 ml P1|10 ml "
              "P10|[Formula11]\r\n");
    // The eleventh product only through [Formula], cut into lines of 25.
    const std::string all = RecipeLabelText("[Formula]", data);
    std::string joined;
    for (int i = 1; i <= 11; ++i) joined += std::to_string(i) + " ml P" + std::to_string(i) + "\r\n";
    EXPECT_EQ(all, GetLineDivided(joined, 25));
    // The cut at 25 characters may fall inside a product's name, so the line ends are taken out
    // before searching.
    std::string flat = all;
    for (std::size_t at; (at = flat.find("\r\n")) != std::string::npos;) flat.erase(at, 2);
    EXPECT_NE(flat.find("P10"), std::string::npos);
    EXPECT_NE(flat.find("P11"), std::string::npos);
}

TEST(RecipeLabelLines, IndicationsInTheFourPrecautionPlaceholders) {
    struct Case {
        std::size_t length;
        std::string divided, p1, p2, p3;
    };
    // 80 characters make pieces of 25, 25, 25 and 5. The three numbered placeholders show one full
    // piece each, and the last five characters appear only in [Precauciones].
    const std::string t(80, 'x');
    const Case cases[] = {
        {25, t.substr(0, 25), t.substr(0, 25), "", ""},
        {26, t.substr(0, 25) + "\r\nx", t.substr(0, 25), "x", ""},
        {80, t.substr(0, 25) + "\r\n" + t.substr(0, 25) + "\r\n" + t.substr(0, 25) + "\r\n" + "xxxxx", t.substr(0, 25),
         t.substr(0, 25), t.substr(0, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        RecipeLabelData data = labelData();
        data.Indicaciones = t.substr(0, c.length);
        EXPECT_EQ(RecipeLabelText("[Precauciones]|[Precauciones1]|[Precauciones2]|[Precauciones3]", data),
                  c.divided + "|" + c.p1 + "|" + c.p2 + "|" + c.p3);
    }
}

class RecipeLabelPrint : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // The process ID keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("recipe-label-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "app");
        setenv("DOCUMENTS_APP_DATA", (folder / "app").c_str(), 1);
        job = (folder / "job.prn").string();
        // Jobs now go to this file instead of a printer. The setting lies outside the fixture, so
        // TearDown clears it.
        office::setLabelJobFile(job);
        // Label 1 has a template, label 2 has no file name, and label 3 names a file that is never
        // written.
        exec(
            "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, Custom1) VALUES "
            "('PXQRecetaEtiqueta', 1, 'Etiqueta de receta', 'EtiquetaReceta.prn'), "
            "('PXQRecetaEtiqueta', 2, 'Sin plantilla', NULL), ('PXQRecetaEtiqueta', 3, 'Otra', 'Falta.prn')");
        // Mixes CR LF with a bare LF and has no final line end; the printed job must have CR LF
        // after every line.
        write("EtiquetaReceta.prn", "^XA\r\n[Lote] [Medico]\n^XZ");
    }
    void TearDown() override {
        office::setLabelJobFile("");
        unsetenv("DOCUMENTS_APP_DATA");
        fs::remove_all(folder);
        ModelDb::TearDown();
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / "app" / name, std::ios::binary) << bytes;
    }
    // A job that was not written reads as an empty text.
    std::string printed() {
        std::ifstream in(job, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path folder;
    std::string job;
};

TEST_F(RecipeLabelPrint, OneJobWithTheDefaultExitDepot) {
    exec("INSERT INTO orgDepot (DepotID, DepotName, DefaultDepotOut) VALUES (2, 'Baja', 0), (3, 'Salida', -1)");
    RecipeLabelData data = labelData();
    // Depot 3 is the one marked with -1 as default exit, and it gives the lot its leading 03.
    data.DepotID = generation::RecipeLabelExitDepot();
    generation::PrintRecipeLabel(1, data);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(printed(), "^XA\r\n03.250305.041 Dra. Ruiz\r\n^XZ\r\n");
    // Without removing the first job, the second check could pass on the old file.
    fs::remove(job);
    generation::PrintRecipeLabel(1, data);
    EXPECT_EQ(printed(), "^XA\r\n03.250305.041 Dra. Ruiz\r\n^XZ\r\n");
}

TEST_F(RecipeLabelPrint, NoExitDepotReadsZero) { EXPECT_EQ(generation::RecipeLabelExitDepot(), 0); }

TEST_F(RecipeLabelPrint, WhatStopsThePrintIsToldAndNothingPrints) {
    write("vacia.prn", "");
    // Ten megabytes, and already refused at exactly this size.
    write("grande.prn", std::string(10 * 1024 * 1024, 'x'));
    struct Case {
        std::int32_t etiqueta;
        std::string name;  // printed directly when not empty
        std::string message;
    } cases[] = {
        {2, "", "No se definió un archivo prn para la etiqueta ID2"},
        {9, "", "No se definió un archivo prn para la etiqueta ID9"},
        {3, "", "No se encuentra el archivo '" + (folder / "app" / "Falta.prn").string() + "'"},
        {0, "../EtiquetaReceta.prn",
         "No se encuentra el archivo '" + (folder / "app" / "../EtiquetaReceta.prn").string() + "'"},
        {0, "sub/EtiquetaReceta.prn",
         "No se encuentra el archivo '" + (folder / "app" / "sub/EtiquetaReceta.prn").string() + "'"},
        {0, "vacia.prn", "El archivo de la etiqueta '" + (folder / "app" / "vacia.prn").string() + "' está vacío."},
        {0, "grande.prn",
         "El archivo de la etiqueta '" + (folder / "app" / "grande.prn").string() +
             "' es demasiado grande para ser una etiqueta."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Messages pile up over the cases, so each case is checked for exactly one more.
        const std::size_t before = messages.count();
        // A label number is first looked up for its file name, while the other call takes the file
        // name directly and so reaches the checks on the file itself.
        if (c.name.empty())
            generation::PrintRecipeLabel(c.etiqueta, labelData());
        else
            generation::ImprimirEtiquetaPalet(c.name, labelData());
        ASSERT_EQ(messages.count(), before + 1);
        EXPECT_EQ(messages.last().text, c.message);
        EXPECT_EQ(messages.last().title, "Impresión de etiqueta");
        // The message must come instead of a print, so no job file may exist after any case.
        EXPECT_FALSE(fs::exists(job));
    }
}

}  // namespace
