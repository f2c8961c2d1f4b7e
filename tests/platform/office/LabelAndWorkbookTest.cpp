// The raw label job in its test mode and the workbook writer, read back from the files they write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/office/LabelPrinter.h"
#include "platform/office/WorkbookWriter.h"
#include "support/ErrorNumber.h"
#include "support/XlsxReader.h"

namespace {

namespace fs = std::filesystem;

// The folder name carries the process id, so test processes running side by side keep apart. Tests
// within one process share the same path, so TearDown has to remove it before the next one starts.
class OfficeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("office-files-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        office::setLabelJobFile("");
        fs::remove_all(dir);
    }
    // Reads in binary, byte for byte. A file that cannot be opened also reads as "".
    static std::string bytesOf(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir;
};

TEST_F(OfficeFiles, TheJobFileHoldsWhatWasPrintedInOrderOnceTheJobEnds) {
    const fs::path job = dir / "job.prn";
    office::setLabelJobFile(job.string());
    {
        office::LabelPrinter printer("Etiquetas");
        printer.print("uno\r\n");
        // The length is given because a plain literal would end at its first zero byte. With it
        // the job holds 5 + 2 = 7 bytes.
        printer.print(std::string("\x00\xFF", 2));
        EXPECT_FALSE(fs::exists(job));  // nothing before the end of the job
        printer.endDoc();
        printer.print("tarde");
        printer.endDoc();  // a second end sends nothing more
    }
    EXPECT_EQ(bytesOf(job), std::string("uno\r\n\x00\xFF", 7));
    {
        office::LabelPrinter empty("Etiquetas");
        empty.endDoc();
    }
    // The earlier 7 bytes are gone: a job ended without a print still replaces what the previous
    // one left.
    EXPECT_EQ(bytesOf(job), "");
    {
        // Destroyed without endDoc, so its text must not reach the file.
        office::LabelPrinter abandoned("Etiquetas");
        abandoned.print("nunca");
    }
    EXPECT_EQ(bytesOf(job), "");
    // Neither setting a path in a missing folder nor printing is expected to fail; the error comes
    // from endDoc.
    office::setLabelJobFile((dir / "no-existe" / "job.prn").string());
    office::LabelPrinter failing("Etiquetas");
    failing.print("x");
    EXPECT_EQ(errorOf([&] { failing.endDoc(); }), rt::err::PathFileAccess);
}

TEST(CodePage1252, TextBecomesTheLabelPrintersBytes) {
    // The euro sign takes three bytes in UTF-8 and one here, 0x80. A character the code page lacks
    // gives a single "?", not one per UTF-8 byte.
    struct Case {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"Año", "A\xF1o"}, {"€ 5…", "\x80 5\x85"},         {"Œuvre ™", "\x8Cuvre \x99"},
        {"中", "?"},       {"plain [Lot]", "plain [Lot]"},
    };
    for (const Case& c : cases) EXPECT_EQ(office::toCodePage1252(c.utf8), c.bytes) << c.utf8;
}

TEST_F(OfficeFiles, TheWorkbookReadsBackWithItsSheetNameAndCells) {
    const fs::path path = dir / "libro.xlsx";
    {
        office::WorkbookWriter book(path.string(), "Factura [A]: 12/3 con un nombre muy largo de más");
        book.columnWidth(0, 20);
        book.row(0, {"Descripción", "", "Cantidad"}, true);
        // The writer counts rows and columns from 0 and the reader from 1, so cell (1, 0) reads
        // back at (2, 1).
        book.textCell(1, 0, "Martillo de uña");
        book.numberCell(1, 2, 2.5);
        book.close();
    }
    const xlsxtest::Sheet sheet = xlsxtest::readFirstSheet(path.string());
    // Brackets, colon and slash each become a blank, and the name is cut at 31 characters, the
    // longest Excel takes for a sheet.
    EXPECT_EQ(sheet.name, "Factura  A   12 3 con un nombre");
    EXPECT_EQ(sheet.at(1, 1), "Descripción");
    // The empty heading keeps its column, so "Cantidad" stays in the third.
    EXPECT_EQ(sheet.at(1, 2), "");
    EXPECT_EQ(sheet.at(1, 3), "Cantidad");
    EXPECT_EQ(sheet.at(2, 1), "Martillo de uña");
    EXPECT_EQ(sheet.at(2, 3), "2.5");
    EXPECT_EQ(sheet.rows, 2);
}

TEST_F(OfficeFiles, AWorkbookNeverClosedLeavesNoFile) {
    const fs::path path = dir / "abandonado.xlsx";
    {
        office::WorkbookWriter book(path.string(), "");
        book.textCell(0, 0, "x");
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(errorOf([&] { office::WorkbookWriter((dir / "no-existe" / "x.xlsx").string(), "Hoja").close(); }),
              rt::err::PathFileAccess);
}

}  // namespace
