// The SAT portal's PDF listing imported through the list tools: a PDF written here, converted by
// the real pdftohtml; a missing converter, one that hangs, one whose output carries a DOCTYPE,
// and files that are no listing, each told clearly with nothing written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "platform/engine/PdfToHtml.h"
#include "platform/engine/UserFolders.h"
#include "platform/ui/FileDialogs.h"
#include "registration/RegisterFixture.h"
#include "registration/SatListingLines.h"
#include "support/ScopedEnv.h"

namespace {

// A PDF with one text line per entry of `lines`, as many pages as it takes.
void writePdf(const std::string& path, const std::vector<std::string>& lines) {
    QPdfWriter pdf(QString::fromStdString(path));
    // At 72 dots per inch one drawing unit is one point, so the positions below are in points.
    pdf.setResolution(72);
    QPainter p(&pdf);
    p.setFont(QFont("DejaVu Sans", 10));
    int y = 40;
    for (const std::string& line : lines) {
        // Checked before drawing, so a page is added only when a line needs it. Lines start at 40
        // and step by 18, so the 41st is drawn at 760 and the 42nd opens a new page.
        if (y > 760) {
            pdf.newPage();
            y = 40;
        }
        p.drawText(40, y, QString::fromStdString(line));
        y += 18;
    }
    // Finishes the document, so the file is complete before a tool reads it.
    p.end();
}

// Builds the text of a listing: the heading once, then the lines of each entry as the shared
// helper gives them for that UUID and status.
std::vector<std::string> listing(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<std::string> lines = {"Consulta de CFDI"};
    for (const auto& [uuid, status] : entries) {
        const auto e = testsupport::satListingEntryLines(uuid, status);
        lines.insert(lines.end(), e.begin(), e.end());
    }
    return lines;
}

// Reads in binary, as a PDF's bytes must not be altered before one is cut short.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Runs the import tools with the file dialog replaced and the converter under the test's control.
// The chooser, converter path, time limit, module state and TMPDIR are shared by the whole
// process, so SetUp sets each of them and TearDown puts them back.
class PdfListingImport : public RegisterDb {
protected:
    void SetUp() override {
        RegisterDb::SetUp();
        auto& state = document::moduleState();
        state.EngineObject = rt::Variant(rt::ObjectRef(eng));
        // Starts at 0 so that a later -1 can only come from the import.
        state.MustRefreshList = 0;
        // Stands in for the open dialog: it records the filter and answers with `picked`, or with
        // no file when that is empty, as a cancelled dialog would. It captures this fixture, so
        // TearDown must remove it before the object goes.
        ui::setOpenFileChooser([this](const QString&, const QString&, const QString& filter, bool) {
            filters.push_back(filter.toStdString());
            return picked.empty() ? QStringList() : QStringList{QString::fromStdString(picked)};
        });
        // An empty path means the default converter; tests that need a fake or missing one set
        // their own afterwards.
        engine::setPdfToHtmlProgram({});
        engine::setPdfToHtmlTimeLimit(std::chrono::seconds(60));
        // A per-user output folder of this test's own, so that other programs' conversions do not
        // count.
        std::filesystem::create_directories(dir / "tmp");
        tmpdir.emplace("TMPDIR", (dir / "tmp").string());
    }
    void TearDown() override {
        tmpdir.reset();
        ui::setOpenFileChooser({});
        engine::setPdfToHtmlProgram({});
        engine::setPdfToHtmlTimeLimit(std::chrono::minutes(2));
        auto& state = document::moduleState();
        // Lets go of the engine before the base fixture is torn down, so the module state holds no
        // reference to it past the test.
        state.EngineObject = rt::Variant();
        state.MustRefreshList = 0;
        RegisterDb::TearDown();
    }
    // Stores a received document (TipoEmisionID 0) of company 1 that has an XML file name, unlike
    // the rows a listing adds, whose name is empty.
    void registered(const std::string& uuid, const char* status) {
        exec(
            "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, UUID, Status, TipoEmisionID, XMLFileName) "
            "VALUES (1, ?, ?, 0, ?)",
            {rt::Variant(uuid), rt::Variant(status), rt::Variant(uuid + ".xml")});
    }
    // A fake converter: a shell script with this body.
    std::string fakeConverter(const std::string& body) {
        const std::string path = file("fake-pdftohtml", "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0700);
        // The mode set above lets the owner run the script; without it the converter could not be
        // started.
        return path;
    }
    // Nothing of any conversion is left in the per-user output folder.
    static bool conversionsLeft() { return !std::filesystem::is_empty(engine::userOutputFolder("pdftohtml")); }

    // The file the replaced dialog returns; left empty, it means the user cancelled.
    std::string picked;
    std::vector<std::string> filters;
    // Optional so that the variable is changed in SetUp, once the folder exists, and released in
    // TearDown, not when the object is built and destroyed.
    std::optional<testsupport::ScopedEnv> tmpdir;
};

// Covers each pairing of stored and listed status that matters. Only Vigente to Cancelado changes
// a row; a stored Cancelado stays so even when the listing says Vigente.
TEST_F(PdfListingImport, AListingAddsMissingRowsAndCancelsVigenteOnes) {
    registered("UUID-VIGENTE", "Vigente");
    registered("UUID-CANCELADO", "Cancelado");
    registered("UUID-SIGUE", "Vigente");
    // The empty file only reserves a path in the test's folder; writePdf then overwrites it.
    picked = file("listado.pdf", "");
    writePdf(picked, listing({{"UUID-VIGENTE", "Cancelado"},
                              {"UUID-CANCELADO", "Vigente"},
                              {"UUID-SIGUE", "Vigente"},
                              {"UUID-NUEVO-1", "Vigente"},
                              {"UUID-NUEVO-2", "Cancelado"}}));

    ASSERT_TRUE(document::commands::runTool("ImportPDFSAT"));

    // The three known UUIDs all count as imported earlier, whether or not their status changed;
    // the other two are the new ones.
    EXPECT_EQ(shown(),
              "Importación PDF del SAT: PDF Importado con éxito.\r\n2 nuevos documentos.\r\n3 documentos importados "
              "anteriormente.");
    EXPECT_EQ(filters, std::vector<std::string>{"Archivo PDF (*.pdf)"});
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
    EXPECT_EQ(column("UUID-VIGENTE", "Status"), "Cancelado");
    EXPECT_EQ(column("UUID-CANCELADO", "Status"), "Cancelado");
    EXPECT_EQ(column("UUID-SIGUE", "Status"), "Vigente");
    EXPECT_EQ(column("UUID-NUEVO-1", "RazonSocial"), "ACEROS Y TORNILLOS DE MEXICO");
    EXPECT_EQ(column("UUID-NUEVO-1", "FechaEmision"), "2024-03-05 10:00:00");
    // The amount is stored as a plain number, without currency sign or thousands separator.
    EXPECT_EQ(column("UUID-NUEVO-1", "Total"), "4408");
    EXPECT_EQ(column("UUID-NUEVO-2", "Status"), "Cancelado");
    EXPECT_EQ(column("UUID-NUEVO-2", "TipoEmisionID"), "0");
    EXPECT_EQ(column("UUID-NUEVO-2", "XMLFileName"), "");
    // Three rows stored beforehand plus two new ones: the known UUIDs were not added twice.
    EXPECT_EQ(rows(), 5);
    EXPECT_FALSE(conversionsLeft());
}

TEST_F(PdfListingImport, AnIssuedListingAddsIssuedRows) {
    picked = file("emitidos.pdf", "");
    writePdf(picked, listing({{"UUID-E1", "Vigente"}}));
    ASSERT_TRUE(document::commands::runTool("ImportPDFSATEmitidos"));
    EXPECT_EQ(column("UUID-E1", "TipoEmisionID"), "1");
    // The same entry lines give a different RazonSocial here than in a received listing, where it
    // is "ACEROS Y TORNILLOS DE MEXICO". The tool used decides which party is stored.
    EXPECT_EQ(column("UUID-E1", "RazonSocial"), "FERRETERIA LA DEMOSTRACION");
}

TEST_F(PdfListingImport, ACancelledDialogDoesNothing) {
    // `picked` is still empty, so the chooser returns no file. The tool still reports true, as it
    // does in the failing imports below, so the result must be judged by messages and rows.
    ASSERT_TRUE(document::commands::runTool("ImportPDFSAT"));
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
    EXPECT_EQ(rows(), 0);
}

TEST_F(PdfListingImport, AMissingConverterIsToldAndNothingWritten) {
    picked = file("listado.pdf", "");
    writePdf(picked, listing({{"UUID-1", "Vigente"}}));
    // Neither the program nor its folder exists. The message names the folder that was searched,
    // and a second one from the import follows it.
    engine::setPdfToHtmlProgram((dir / "sin-programa" / "pdftohtml").string());
    ASSERT_TRUE(document::commands::runTool("ImportPDFSAT"));
    EXPECT_EQ(shown(), "Conversión de PDF: Archivo de conversión 'pdftohtml' no encontrado en la ruta: " +
                           (dir / "sin-programa").string() +
                           " | Importar PDF del SAT: Hubo un problema al leer el archivo PDF");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

TEST_F(PdfListingImport, AConverterThatHangsIsStoppedAtTheLimit) {
    picked = file("listado.pdf", "");
    writePdf(picked, listing({{"UUID-1", "Vigente"}}));
    // The script waits on a child of its own: the whole group is stopped.
    engine::setPdfToHtmlProgram(fakeConverter("sleep 30\nexit 0"));
    // Far below the script's 30 seconds, so only the limit can end it. The message repeats the
    // limit in milliseconds.
    engine::setPdfToHtmlTimeLimit(std::chrono::milliseconds(300));
    ASSERT_TRUE(document::commands::runTool("ImportPDFSAT"));
    EXPECT_EQ(shown(),
              "Aviso: La conversión del PDF no terminó en 300 milisegundos y se detuvo. | Importar PDF del SAT: Hubo "
              "un problema al leer el archivo PDF");
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(conversionsLeft());
}

TEST_F(PdfListingImport, ConverterOutputWithADoctypeIsRefused) {
    picked = file("listado.pdf", "");
    writePdf(picked, listing({{"UUID-1", "Vigente"}}));
    // Writes its own output, declaring an entity, next to the base name it was given (last argument).
    engine::setPdfToHtmlProgram(
        fakeConverter("for a; do out=$a; done\n"
                      "printf '%s' '<?xml version=\"1.0\"?><!DOCTYPE pdf2xml [<!ENTITY u \"Folio Fiscal: UUID-X\">]>"
                      "<pdf2xml><page><text>&u;</text></page></pdf2xml>' > \"$out.xml\""));
    ASSERT_TRUE(document::commands::runTool("ImportPDFSAT"));
    // Only the fixed start is compared, since the parser's reason follows it; the next check asks
    // that this reason mentions DOCTYPE.
    EXPECT_NE(shown().find("Aviso: El resultado de la conversión del PDF no se pudo leer: "), std::string::npos)
        << shown();
    EXPECT_NE(shown().find("DOCTYPE"), std::string::npos) << shown();
    EXPECT_NE(shown().find("Importar PDF del SAT: Hubo un problema al leer el archivo PDF"), std::string::npos);
    // Expanded, the entity would read "Folio Fiscal: UUID-X", a label like those in a listing. No
    // row may come of it.
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(conversionsLeft());
}

TEST_F(PdfListingImport, AFileThatIsNoListingIsToldAndNothingWritten) {
    const std::string good = file("bueno.pdf", "");
    writePdf(good, listing({{"UUID-1", "Vigente"}, {"UUID-2", "Vigente"}}));
    // The first 200 bytes of this valid PDF make the cut-off case below: it starts as a PDF but
    // lacks the rest.
    const std::string bytes = readBytes(good);

    // About 10 MB of image and no label at all.
    const std::string big = file("grande.pdf", "");
    {
        // The writer lives in its own block, so the file is finished and closed before its size is
        // measured.
        QPdfWriter pdf(QString::fromStdString(big));
        pdf.setResolution(72);
        QPainter p(&pdf);
        QImage noise(3800, 2800, QImage::Format_RGB32);
        // Random pixels barely compress, which keeps the file large; the fixed seed gives the same
        // image on every run.
        QRandomGenerator random(76);
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
            // Format_RGB32 keeps each pixel as 0xffRRGGBB in 32 bits, so the top byte is set and
            // the random bits fill only the colours.
            for (int x = 0; x < noise.width(); ++x) line[x] = random.generate() | 0xFF000000u;
        }
        // The page does carry the listing's heading, so the refusal comes from the absence of
        // entries and not of text.
        p.drawText(40, 40, "Consulta de CFDI sin comprobantes");
        p.drawImage(QRectF(40, 60, 500, 375), noise);
        p.end();
    }
    // Guards the case itself: with a smaller file, the large input would no longer be tested.
    ASSERT_GT(std::filesystem::file_size(big), 10u * 1000u * 1000u);

    struct Case {
        const char* name;
        std::string path;
        const char* says;
    };
    // The renamed text file contains a real label, "Folio Fiscal: UUID-9", and must still be
    // refused because it is not a PDF. The other cases fail at different points, so each has its
    // own expected words.
    for (const Case& c : {
             Case{"an empty file", file("vacio.pdf", ""), "está vacío"},
             Case{"a cut-off PDF", file("cortado.pdf", bytes.substr(0, 200)), "Hubo un problema al leer"},
             Case{"a text file renamed", file("texto.pdf", "Folio Fiscal: UUID-9\nesto no es un PDF\n"),
                  "Hubo un problema al leer"},
             Case{"a 10 MB PDF without labels", big, "no trae ningún comprobante"},
             Case{"a folder", dir.string(), "no es un archivo normal"},
         }) {
        SCOPED_TRACE(c.name);
        // shown() joins all recorded messages, so those of the previous case would otherwise
        // satisfy or spoil the checks.
        messages.clear();
        picked = c.path;
        ASSERT_TRUE(document::commands::runTool("ImportPDFSAT"));
        EXPECT_NE(shown().find(c.says), std::string::npos) << shown();
        EXPECT_EQ(shown().find("Importado con éxito"), std::string::npos) << shown();
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(document::moduleState().MustRefreshList, 0);
    }
    // Checked once after all the cases, so leftovers from any of them would show here.
    EXPECT_FALSE(conversionsLeft());
}
