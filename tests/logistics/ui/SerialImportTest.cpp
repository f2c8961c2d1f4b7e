// The serial-number dialog's "Importar" over small files answered to the open dialog: the fields
// of a line, the tests of the direction, duplicates, the order check, encodings and files that
// are no text. A line that fails leaves no record of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../LogisticsFixture.h"
#include "logistics/ui/frmSerialNumber.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ReportListView.h"

using logistics::frmSerialNumber;

namespace {

// Runs the dialog's import over files made on the spot and compares the resulting rows and
// messages as text. SetUp() replaces the file chooser with one that answers with the member
// chosen, so a test writes a file, sets chosen and clicks cmdImport; rowsOf() and messageTexts()
// then give the outcome. Besides the stock, two orders hold serials that an import must not take
// again. The folder, the chooser and the recorder belong to one test, and TearDown() undoes them
// so that nothing is left pointing at the fixture.
class SerialImport : public LogisticsDb {
protected:
    void SetUp() override {
        LogisticsDb::SetUp();
        exec(
            "INSERT INTO engRefCombo (cboGroupName, ItemData, ItemValue, cboOrder) VALUES ('SeriesStatus', 2, 'Usado', "
            "1)");
        serial(1, 10, "S-1", 7, 1);
        exec("UPDATE docDocumentSerialNumber SET DocumentItemID = 100 WHERE DocumentID = 1");
        // An order (module 158) holds O1 and O'Neil-01.
        exec("INSERT INTO docDocument (DocumentID, ModuleID, Folio) VALUES (12, 158, 'P-77')");
        serial(12, 11, "O1", 7, -1);
        serial(12, 11, "O'Neil-01", 7, -1);
        exec("INSERT INTO docDocument (DocumentID, ModuleID, Folio) VALUES (13, 158, 'P-78')");
        serial(13, 11, "ñ-1", 7, -1);
        ui::setMessageService(&messages);
        // The process number keeps test programs that run at the same time out of each other's
        // files.
        folder = std::filesystem::temp_directory_path() / ("serial_import_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // chosen is read at the click, not here, so a test may set it after the dialog is built.
        ui::setOpenFileChooser([this](const QString&, const QString&, const QString&, bool) {
            return QStringList{QString::fromStdString(chosen)};
        });
    }
    void TearDown() override {
        ui::setOpenFileChooser({});
        ui::setMessageService(nullptr);
        std::filesystem::remove_all(folder);
        LogisticsDb::TearDown();
    }
    // Binary mode keeps \r, \r\n and high bytes as given. The unnamed stream closes at the end of
    // its statement, so the file is complete before the path is returned.
    std::string file(const std::string& bytes) {
        const auto path = folder / ("f" + std::to_string(++files) + ".csv");
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // document changes only the number the dialog works under: 0 stands for a new document and 12
    // for the order itself. The records are loaded from document 5, which has none stored here, so
    // the list starts empty.
    std::unique_ptr<frmSerialNumber> dialog(std::int16_t affectation, std::int32_t document = 5) {
        auto d = std::make_unique<frmSerialNumber>();
        d->StockAffectation = affectation;
        d->DocumentID = document;
        d->DocumentItemID = 1;
        d->ProductID = 10;
        d->SerialNumbers->Load(5);
        if (affectation < 0) d->AvailableSerialNumbers->LoadAvailable(10, 5, 7);
        d->init();
        return d;
    }
    // A row reads [key]serial/status/pallet/lot/position/comments. An imported record has the
    // serial itself as key, so a bare S1 gives [S1]S1//0///, where 0 is the pallet not given.
    static std::string rowsOf(const frmSerialNumber& d) {
        std::string out;
        for (int i = 1; i <= d.lvSeries->count(); ++i) {
            const QTreeWidgetItem* r = d.lvSeries->item(i);
            out += (i > 1 ? " " : "") + std::string("[") + d.lvSeries->key(r).toStdString() + "]";
            for (int c = 0; c < 6; ++c) out += (c ? "/" : "") + r->text(c).toStdString();
        }
        return out;
    }
    std::string messageTexts() const {
        std::string out;
        for (const auto& e : messages.entries()) out += (out.empty() ? "" : " | ") + e.title + ": " + e.text;
        return out;
    }

    ui::MessageRecorder messages;
    std::filesystem::path folder;
    std::string chosen;
    int files = 0;
};

TEST_F(SerialImport, FilesLineByLine) {
    std::string binary(10 * 1024 * 1024, '\0');
    // A fixed seed gives the same noise in each run.
    std::mt19937 noise(7);
    for (char& c : binary) c = static_cast<char>(noise());
    // bytes is a std::string because a file may hold zero bytes; the PNG case passes its length,
    // 16, since a plain literal would end at the first zero.
    struct Case {
        const char* name;
        std::string bytes;
        std::int16_t affectation;
        std::int32_t document;
        std::string rows;
        std::string messages;
    };
    // Lines may end in \r, \r\n or with the file, and a seventh field is ignored. A serial may
    // stand alone, but a pallet field that is there has to hold a whole number: S1,2,,L7 fails,
    // and the S0 before it stays. A duplicate is skipped, whereas a serial held by an order ends
    // the import, so A4 after O1 is not listed; order 12 itself may list its O1. That check
    // ignores case, also for Ñ. Encoding and binary content are judged for the whole file: with
    // UTF-8 not even the plain A1 is listed.
    const Case cases[] = {
        {"seven fields", "S1,2,15,L7,A-01,Nota,x\r\n", 1, 5, "[S1]S1/Usado/15/L7/A-01/Nota", ""},
        {"serial only", "S1", 1, 5, "[S1]S1//0///", ""},
        {"empty pallet", "S0\rS1,2,,L7\r", 1, 5, "[S0]S0//0///",
         "Importar archivo: El palet '' de la línea 2 no es un número entero"},
        {"leading space", " S1\r", 1, 5, "[ S1] S1//0///", ""},
        {"duplicate in", "S1\r\nS1\r\n", 1, 5, "[S1]S1//0///",
         "Validación: El número de serie 'S1' está duplicado y no se importara."},
        {"duplicate out", "S-1\rS-1\r", -1, 5, "[S-1]S-1//0///",
         "Documento: El número de serie 'S-1' ya se capturo en este documento"},
        {"order, new document", "A1\rA2\rO1\rA4\r", 1, 0, "[A1]A1//0/// [A2]A2//0///",
         "Validación: El número de serie 'O1' ya se capturo en el pedido No.P-77"},
        {"order itself", "A1\rO1\r", 1, 12, "[A1]A1//0/// [O1]O1//0///", ""},
        {"order, other case", "o1\r", 1, 5, "",
         "Validación: El número de serie 'o1' ya se capturo en el pedido No.P-77"},
        {"order, accented", "\xD1-1\r", 1, 5, "",
         "Validación: El número de serie 'Ñ-1' ya se capturo en el pedido No.P-78"},
        {"quote in the order check", "O'Neil-01\r", 1, 5, "",
         "Validación: El número de serie 'O'Neil-01' ya se capturo en el pedido No.P-77"},
        {"empty file", "", 1, 5, "", ""},
        {"blank lines", "\r\n\r\n", 1, 5, "", ""},
        {"windows-1252", "\xD1U1,,3\r", 1, 5, "[ÑU1]ÑU1//3///", ""},
        {"utf-8", "A1\r\xC3\x91U1\r", 1, 5, "",
         "Importar archivo: El archivo está escrito en UTF-8; guárdelo como texto Windows-1252 (ANSI) e impórtelo de "
         "nuevo"},
        {"truncated last line", "A1\rA2,1,", 1, 5, "[A1]A1//0///",
         "Importar archivo: El palet '' de la línea 2 no es un número entero"},
        {"status not a number", "A1,x\r", 1, 5, "", "Importar archivo: "},
        {"png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), 1, 5, "",
         "Importar archivo: El archivo no es un archivo de texto de números de serie"},
        {"binary", binary, 1, 5, "", "Importar archivo: El archivo no es un archivo de texto de números de serie"},
    };
    for (const Case& c : cases) {
        messages.clear();
        auto d = dialog(c.affectation, c.document);
        chosen = file(c.bytes);
        d->cmdImport->click();
        EXPECT_EQ(rowsOf(*d), c.rows) << c.name;
        if (std::string(c.name) == "status not a number") {
            ASSERT_EQ(messages.count(), 1u);
            EXPECT_EQ(messages.last().title, "Importar archivo");
        } else {
            EXPECT_EQ(messageTexts(), c.messages) << c.name;
        }
        // Every record made has its row: none is left half-made.
        EXPECT_EQ(d->SerialNumbers->Count(), d->lvSeries->count()) << c.name;
        EXPECT_EQ(d->lblUnits->text().toStdString(), "Unidades: " + std::to_string(d->lvSeries->count())) << c.name;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentSerialNumber WHERE DocumentID IN (0, 5)"), 0);
}

TEST_F(SerialImport, ASerialOfAnotherLineStaysThere) {
    auto d = dialog(1);
    std::string key = "K1";
    auto other = d->SerialNumbers->Add(key);
    other->SerialNumber = "K1";
    other->DocumentItemID = 2;
    chosen = file("K1,2,3\rK2\r");
    d->cmdImport->click();
    EXPECT_EQ(messageTexts(), "Documento: El número de serie 'K1' ya fue capturado");
    EXPECT_EQ(other->DocumentItemID, 2);
    // The file gives K1 the pallet 3; a 0 here shows that nothing was written before the refusal.
    EXPECT_EQ(other->PaletID, 0);
    EXPECT_EQ(rowsOf(*d), "[K2]K2//0///");
    // The same file again: K2 is listed already.
    messages.clear();
    // The two refusals differ: K1 is found on another line, K2 on this one.
    d->cmdImport->click();
    EXPECT_EQ(messageTexts(),
              "Documento: El número de serie 'K1' ya fue capturado | Validación: El número de serie 'K2' "
              "está duplicado y no se importara.");
}

TEST_F(SerialImport, MissingFileAndCancel) {
    auto d = dialog(1);
    chosen = (folder / "nothing.csv").string();
    d->cmdImport->click();
    EXPECT_EQ(messageTexts(), "Importar archivo: Archivo no encontrado");
    messages.clear();
    // The chooser now answers with an empty name, which counts as a cancel and brings no message.
    chosen = "";
    d->cmdImport->click();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(d->SerialNumbers->Count(), 0);
}

// A file named by the user is checked before a byte is read: a FIFO nobody writes to, a folder
// and a 2 GB (sparse) file over the cap are refused at once, naming the file, and nothing is
// listed; a name holding a line break or ";" is read as the one file it names.
TEST_F(SerialImport, FilesThatAreNoTextImportAreRefusedBeforeReading) {
    namespace fs = std::filesystem;
    // Opening a FIFO to read waits until somebody opens it to write, so an import that opened the
    // file first would hang here.
    ASSERT_EQ(::mkfifo((folder / "tubo.csv").c_str(), 0600), 0);
    fs::create_directories(folder / "carpeta.csv");
    // Created empty first, since resize_file() needs an existing file. Growing it writes no data,
    // so the 2048 MB take hardly any disk space where the file system keeps sparse files.
    std::ofstream(folder / "grande.csv").close();
    fs::resize_file(folder / "grande.csv", 2ull * 1024 * 1024 * 1024);
    std::ofstream(folder / "S9", std::ios::binary) << "OTRO\r";  // what a split name would read
    // Split at the line break, this name would end in S9 and list OTRO instead of NL-1.
    std::ofstream(folder / "a\nS9", std::ios::binary) << "NL-1\r";
    std::ofstream(folder / "b;c.csv", std::ios::binary) << "PC-1\r";
    const struct {
        const char* name;
        fs::path file;
        std::string said;  // the message, or the rows listed
        bool refused;
    } cases[] = {
        {"FIFO", folder / "tubo.csv",
         "Importar archivo: No se leyó el archivo de números de serie '" + (folder / "tubo.csv").string() +
             "': no es un archivo común (es una tubería, un dispositivo o un socket).",
         true},
        {"folder", folder / "carpeta.csv",
         "Importar archivo: No se leyó el archivo de números de serie '" + (folder / "carpeta.csv").string() +
             "': es una carpeta.",
         true},
        {"2 GB", folder / "grande.csv",
         "Importar archivo: No se leyó el archivo de números de serie '" + (folder / "grande.csv").string() +
             "': mide 2048 MB y el máximo permitido es 50 MB.",
         true},
        {"line break in the name", folder / "a\nS9", "[NL-1]NL-1//0///", false},
        {"';' in the name", folder / "b;c.csv", "[PC-1]PC-1//0///", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        auto d = dialog(1);
        chosen = c.file.string();
        d->cmdImport->click();  // returns: nothing waits on the FIFO
        if (c.refused) {
            EXPECT_EQ(messageTexts(), c.said);
            EXPECT_EQ(d->lvSeries->count(), 0);
        } else {
            EXPECT_EQ(messageTexts(), "");
            EXPECT_EQ(rowsOf(*d), c.said);
        }
        EXPECT_EQ(rt::CLng(scalar("SELECT Count(*) FROM docDocumentSerialNumber WHERE DocumentID = 5")), 0);
    }
}

}  // namespace
