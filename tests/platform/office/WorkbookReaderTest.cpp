// The workbook reader on workbooks the tests write (part by part, and with the workbook writer),
// on a small .xls fixture, and on files that are not good workbooks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/office/ImportedCell.h"
#include "platform/office/NumberFormatDate.h"
#include "platform/office/ReadWorkbook.h"
#include "platform/office/WorkbookWriter.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "support/XlsxBuilder.h"

namespace {

namespace fs = std::filesystem;
using office::Workbook;
using Kind = office::Workbook::Kind;

// Gives each test an empty working folder and removes it afterwards. The process id in the
// folder's name keeps test processes running at the same time out of each other's files.
class WorkbookReader : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("workbook-reader-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    // gtest calls this after a failed ASSERT too, so a test that stops early leaves no workbooks
    // for the next one, which uses the same folder name.
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end
    // of the statement, so the file is complete before a test reads it.
    static void writeBytes(const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string bytesOf(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The description the reader raises for the file, or "" when it reads.
    static std::string refusal(const std::string& p, const office::WorkbookLimits& limits = {}) {
        // Catches rt::Error alone: an exception of another type leaves this helper and fails the
        // test, so a refusal has to arrive as the runtime's own error.
        try {
            office::readWorkbook(p, limits);
        } catch (const rt::Error& e) {
            return e.description();
        }
        return {};
    }
    // Set in SetUp and read by path(), so path() has no use before the fixture is set up.
    fs::path dir;
};

TEST_F(WorkbookReader, EachCellGivesOneValueAsTheWorkbookSavedIt) {
    xlsxbuild::Book book;
    book.sharedStrings = {"Clientes del año"};
    // The optional second argument picks the cell's style: 2 is "dd/mm/yyyy", 3 the one with a
    // colour, 4 the one with a quoted "d", 5 "#,##0.00". The same 46387 is therefore a date or a
    // plain number depending on its style alone.
    book.sheet("Datos")
        .row(1, {xlsxbuild::shared(0), xlsxbuild::text("en línea"), xlsxbuild::num(12.5), xlsxbuild::num(-3)})
        .row(2, {xlsxbuild::date(46387), xlsxbuild::date(46387.5, 2), xlsxbuild::num(46387, 3),
                 xlsxbuild::num(46387, 4), xlsxbuild::num(1234.5, 5)})
        .row(3, {xlsxbuild::formulaText("IF(B1=\"\",\"x\",\"\")", ""), xlsxbuild::formulaText("B1&\"!\"", "en línea!"),
                 xlsxbuild::formulaNumber("C1*2", 25), xlsxbuild::formulaNumber("TODAY()", 46387, 2),
                 xlsxbuild::boolean(true)})
        .row(4, {xlsxbuild::none(), xlsxbuild::text("")});
    book.write(path("celdas.xlsx"));

    const Workbook read = office::readWorkbook(path("celdas.xlsx"));
    ASSERT_EQ(read.sheets.size(), 1u);
    const Workbook::Sheet& sheet = read.sheets[0];
    EXPECT_EQ(sheet.name(), "Datos");
    const double day = rt::DateSerial(2026, 12, 31);
    ASSERT_EQ(day, 46387);  // the serials below count as the workbook's 1900 system does
    // Rows and columns count from 1. A cell fills one field for its kind: text stays "" for
    // numbers and dates, and number stays 0 for texts, so both are compared in each case.
    const struct {
        std::uint32_t row, col;
        Kind kind;
        std::string text;
        double number;
        std::string shown;
    } cases[] = {
        {1, 1, Kind::Text, "Clientes del año", 0, "Clientes del año"},
        {1, 2, Kind::Text, "en línea", 0, "en línea"},
        {1, 3, Kind::Number, "", 12.5, "12.5"},
        {1, 4, Kind::Number, "", -3, "-3"},
        {2, 1, Kind::Date, "", day, "2026-12-31"},                 // built-in date format 14
        {2, 2, Kind::Date, "", day + 0.5, "2026-12-31 12:00:00"},  // "dd/mm/yyyy"
        {2, 3, Kind::Number, "", 46387, "46387"},                  // "[Red]#,##0.00": a colour, no date
        {2, 4, Kind::Number, "", 46387, "46387"},                  // a quoted "d"
        {2, 5, Kind::Number, "", 1234.5, "1234.5"},                // "#,##0.00"
        {3, 1, Kind::Empty, "", 0, ""},                            // a formula that gave ""
        {3, 2, Kind::Text, "en línea!", 0, "en línea!"},           // the saved result
        {3, 3, Kind::Number, "", 25, "25"},                        // not recalculated
        {3, 4, Kind::Date, "", day, "2026-12-31"},
        {3, 5, Kind::Number, "", 1, "1"},  // TRUE
        {4, 1, Kind::Empty, "", 0, ""},    // no cell
        {4, 2, Kind::Empty, "", 0, ""},    // an empty inline string
        {9, 9, Kind::Empty, "", 0, ""},    // beyond the sheet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        const Workbook::Cell& cell = sheet.cell(c.row, c.col);
        EXPECT_EQ(cell.kind, c.kind);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_DOUBLE_EQ(cell.number, c.number);
        // The shown text of a date carries a time just when there is one: 46387 gives
        // "2026-12-31", while 46387.5, half a day later, gives "2026-12-31 12:00:00".
        EXPECT_EQ(office::cellText(cell), c.shown);
    }
}

// Two steps are checked on the same cells: the kind the reader gives, and what importedNumber
// makes of it. They can differ: 1e300 reads as a Number and is refused on import, while the text
// "-2.5e3" stays Text and is imported as -2500.
TEST_F(WorkbookReader, ErrorValuesAndFormulasWithoutTheirResultAreErrorCellsThatAnImportRefuses) {
    xlsxbuild::Book book;
    book.sheet("Saldos")
        .row(1, {xlsxbuild::error("#DIV/0!", "C1/0"), xlsxbuild::error("#N/A"), xlsxbuild::formulaWithoutResult("A1*2"),
                 xlsxbuild::num(7)})
        .row(2, {xlsxbuild::formulaNumber("D1*2", 14), xlsxbuild::text("abc"), xlsxbuild::num(1e300),
                 xlsxbuild::text("-2.5e3"), xlsxbuild::text("1e13")});
    // A shared formula whose other cells were saved without results, and cells without references.
    book.sheets[0].rows +=
        "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" ref=\"A3:B3\" si=\"0\">D1</f><v>7</v></c>"
        "<c r=\"B3\"><f t=\"shared\" si=\"0\"/></c></row>"
        "<row><c><v>1</v></c><c t=\"e\"><v>#REF!</v></c></row>";
    book.sheet("AA").row(1, {xlsxbuild::none(), xlsxbuild::none()});
    book.write(path("errores.xlsx"));
    const Workbook read = office::readWorkbook(path("errores.xlsx"));
    const Workbook::Sheet& sheet = read.sheets.at(0);
    // What an import of a number from each cell says, "" for the number it takes.
    const auto number = [&](std::uint32_t row, std::uint32_t col) -> std::string {
        try {
            // std::to_string writes six decimals, hence "7.000000" in the table; the text also
            // tells a number that was taken from an error's description.
            return std::to_string(office::importedNumber(sheet, row, col));
        } catch (const rt::Error& e) {
            // Each refusal has to carry the same number, 13, whatever its description says. EXPECT
            // is needed here because an ASSERT returns no value and would not compile in a lambda
            // that returns a string.
            EXPECT_EQ(e.number(), 13);
            return e.description();
        }
    };
    const std::string noResult = "una fórmula sin resultado guardado: ábrala en Excel, guárdela y vuelva a importarla.";
    // Row 4 was written without references, so its cells take the row after 3 and the columns from
    // A on, and the message still names B4. The empty place at 9,9 is imported as 0 and raises
    // nothing.
    const struct {
        std::uint32_t row, col;
        Kind kind;
        std::string said;
    } cases[] = {
        {1, 1, Kind::Error, "La celda A1 de la hoja \"Saldos\" tiene el error #DIV/0!."},
        {1, 2, Kind::Error, "La celda B1 de la hoja \"Saldos\" tiene el error #N/A."},
        {1, 3, Kind::Error, "La celda C1 de la hoja \"Saldos\" tiene " + noResult},
        {1, 4, Kind::Number, "7.000000"},
        {2, 1, Kind::Number, "14.000000"},
        {2, 2, Kind::Text, "La celda B2 de la hoja \"Saldos\" tiene \"abc\", que no es un número."},
        {2, 3, Kind::Number, "La celda C2 de la hoja \"Saldos\" tiene 1e+300, un número fuera de rango."},
        {2, 4, Kind::Text, "-2500.000000"},
        {2, 5, Kind::Text, "La celda E2 de la hoja \"Saldos\" tiene 1e13, un número fuera de rango."},
        {3, 1, Kind::Number, "7.000000"},
        {3, 2, Kind::Error, "La celda B3 de la hoja \"Saldos\" tiene " + noResult},
        {4, 1, Kind::Number, "1.000000"},
        {4, 2, Kind::Error, "La celda B4 de la hoja \"Saldos\" tiene el error #REF!."},
        {9, 9, Kind::Empty, "0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(office::cellName(c.row, c.col));
        EXPECT_EQ(sheet.cell(c.row, c.col).kind, c.kind);
        EXPECT_EQ(number(c.row, c.col), c.said);
    }
    // Column letters run A to Z for 1 to 26, so 27 starts again at AA. The last column is 24*676 +
    // 6*26 + 4 = 16384, which is X, F, D.
    EXPECT_EQ(office::cellName(12, 27), "AA12");
    EXPECT_EQ(office::cellName(1, 16384), "XFD1");
}

TEST_F(WorkbookReader, OnlyTheChosenSheetsAreParsed) {
    xlsxbuild::Book book;
    // The closing tags of sheetData and row are swapped, so the part is not well-formed XML and
    // parsing it has to fail. That makes it a probe: a read that succeeds did not parse this
    // sheet.
    book.sheet("Notas").rawPart =
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"e\"><v>#N/A</v></c></sheetData></row></worksheet>";
    book.sheet("Clientes").row(1, {xlsxbuild::text("RFC")}).row(2, {xlsxbuild::text("AAA010101AAA")});
    book.sheet("Otra").row(1, {xlsxbuild::text("no se lee"), xlsxbuild::error("#DIV/0!")});
    book.write(path("elegidas.xlsx"));
    // Read whole, the broken part makes the workbook unreadable.
    EXPECT_NE(refusal(path("elegidas.xlsx")), "");
    // The third argument is asked with a sheet's index and name, and this one goes by the name.
    // Sheets it turns down keep their place and name in the result, so indexes still match the
    // workbook; they just have no rows.
    const Workbook read = office::readWorkbook(path("elegidas.xlsx"), {},
                                               [](std::size_t, const std::string& name) { return name == "Clientes"; });
    ASSERT_EQ(read.sheets.size(), 3u);
    EXPECT_EQ(read.sheets[0].name(), "Notas");
    EXPECT_EQ(read.sheets[0].rowCount(), 0u);
    EXPECT_EQ(office::cellText(read.sheets[1].cell(2, 1)), "AAA010101AAA");
    EXPECT_EQ(read.sheets[2].name(), "Otra");
    // "Otra" does have a row in the file, so a count of 0 shows that its cells were left out and
    // not that the sheet was empty.
    EXPECT_EQ(read.sheets[2].rowCount(), 0u);
}

TEST_F(WorkbookReader, DatesFollowTheWorkbooksDateSystem) {
    for (const bool system1904 : {false, true}) {
        SCOPED_TRACE(system1904 ? "1904" : "1900");
        xlsxbuild::Book book;
        // The two systems lie 1462 days apart: 44925 + 1462 = 46387, the serial of 2026-12-31 in
        // the 1900 system. Serial 0 moves in the same way, from 1899-12-30 to 1904-01-01.
        book.date1904 = system1904;
        // 44925 is 2026-12-31 in the 1904 system, 2022-12-30 in the 1900 one.
        book.sheet("Fechas").row(1, {xlsxbuild::date(44925), xlsxbuild::date(0, 2), xlsxbuild::num(44925)});
        book.write(path("fechas.xlsx"));
        // Copied by value on purpose: the Workbook is a temporary that ends with this statement,
        // and a reference to its sheet would dangle.
        const Workbook::Sheet sheet = office::readWorkbook(path("fechas.xlsx")).sheets.at(0);
        EXPECT_EQ(office::cellText(sheet.cell(1, 1)), system1904 ? "2026-12-31" : "2022-12-30");
        EXPECT_EQ(office::cellText(sheet.cell(1, 2)), system1904 ? "1904-01-01" : "1899-12-30");
        EXPECT_EQ(sheet.cell(1, 3).kind, Kind::Number);  // a number stays a number
        // The shift belongs to dates alone. Adding it to a plain number would turn an amount of
        // 44925 into 46387 in a 1904 workbook.
        EXPECT_DOUBLE_EQ(sheet.cell(1, 3).number, 44925);
    }
}

// Covers what a lookup by sheet name or index depends on: a sheet without rows still holds its
// place, capitals are kept, and the space at the end of "Bancos " is not trimmed.
TEST_F(WorkbookReader, SheetsComeInTheWorkbooksOrderWithTheirNamesAsSpelled) {
    xlsxbuild::Book book;
    book.sheet("Proveedores").row(1, {xlsxbuild::text("a")});
    book.sheet("CLIENTES");
    book.sheet("Bancos ").row(3, {xlsxbuild::none(), xlsxbuild::num(7)});
    book.write(path("hojas.xlsx"));
    const Workbook read = office::readWorkbook(path("hojas.xlsx"));
    ASSERT_EQ(read.sheets.size(), 3u);
    EXPECT_EQ(read.sheets[0].name(), "Proveedores");
    EXPECT_EQ(read.sheets[1].name(), "CLIENTES");
    EXPECT_EQ(read.sheets[1].rowCount(), 0u);
    EXPECT_EQ(read.sheets[2].name(), "Bancos ");
    // rowCount is the number of the last row and not how many rows the file holds: row 3 is the
    // only one written, and the count is 3.
    EXPECT_EQ(read.sheets[2].rowCount(), 3u);
    EXPECT_EQ(office::cellText(read.sheets[2].cell(3, 2)), "7");
}

TEST_F(WorkbookReader, ReadsWhatTheWorkbookWriterAndTheSpreadsheetLibraryWrite) {
    {
        // The writer counts rows and columns from 0 and the reader from 1, so what goes to (1, 2)
        // here is read back from cell(2, 3).
        office::WorkbookWriter writer(path("escrito.xlsx"), "Saldos");
        writer.row(0, {"RFC", "Saldo", "Fecha"}, true);
        writer.textCell(1, 0, "ATM950301PQ5");
        writer.numberCell(1, 1, 300, "#,##0.00");
        writer.numberCell(1, 2, rt::DateSerial(2026, 12, 31), "dd/mm/yyyy");
        // The file has to be closed before readWorkbook opens it below; the block also ends the
        // writer's life before the read.
        writer.close();
    }
    const Workbook::Sheet written = office::readWorkbook(path("escrito.xlsx")).sheets.at(0);
    EXPECT_EQ(written.name(), "Saldos");
    EXPECT_EQ(office::cellText(written.cell(1, 3)), "Fecha");
    EXPECT_EQ(office::cellText(written.cell(2, 1)), "ATM950301PQ5");
    EXPECT_EQ(written.cell(2, 2).kind, Kind::Number);
    EXPECT_EQ(office::cellText(written.cell(2, 2)), "300");
    // The writer is given a plain number with a date format, and the reader recognises the date by
    // that format. The 300 beside it, with "#,##0.00", comes back as a Number.
    EXPECT_EQ(written.cell(2, 3).kind, Kind::Date);
    EXPECT_EQ(office::cellText(written.cell(2, 3)), "2026-12-31");

    // A formula whose saved result is "" ends column A as an empty cell would.
    lxw_workbook* book = workbook_new(path("formula.xlsx").c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Clientes");
    worksheet_write_string(sheet, 0, 0, "RFC", nullptr);
    // The last argument is the result saved with the formula; the library calculates nothing. B2
    // is saved as 2, so a recalculation would put 2 in A2 too, and the empty cell expected below
    // shows that the saved "" was used.
    worksheet_write_formula_str(sheet, 1, 0, "=IF(B2=\"\",\"\",B2)", nullptr, "");
    worksheet_write_formula_num(sheet, 1, 1, "=1+1", nullptr, 2);
    // workbook_close is what writes the file, and it frees the workbook and its sheets, so neither
    // pointer may be used after this line.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    const Workbook::Sheet formulas = office::readWorkbook(path("formula.xlsx")).sheets.at(0);
    EXPECT_TRUE(formulas.cell(2, 1).empty());
    EXPECT_EQ(office::cellText(formulas.cell(2, 2)), "2");
}

TEST_F(WorkbookReader, ReadsTheOlderBinaryWorkbookByItsContentWhateverItsName) {
    const std::string fixture = std::string(OFFICE_FIXTURES) + "/libro.xls";
    // The copy gives .xls content an .xlsx name, so a reader that went by the extension would fail
    // on it. Both files then go through the same checks.
    fs::copy_file(fixture, path("libro-xls.xlsx"));
    for (const std::string& p : {fixture, path("libro-xls.xlsx")}) {
        SCOPED_TRACE(p);
        const Workbook read = office::readWorkbook(p);
        ASSERT_EQ(read.sheets.size(), 2u);
        const Workbook::Sheet& sheet = read.sheets[0];
        EXPECT_EQ(sheet.name(), "Clientes");
        EXPECT_EQ(read.sheets[1].name(), "Bancos");
        EXPECT_EQ(office::cellText(sheet.cell(1, 2)), "Razón social");
        EXPECT_EQ(office::cellText(sheet.cell(2, 1)), "GARM850101AB2");
        EXPECT_EQ(office::cellText(sheet.cell(2, 2)), "María José de la Garza Ruiz");
        EXPECT_EQ(sheet.cell(2, 3).kind, Kind::Number);
        EXPECT_DOUBLE_EQ(sheet.cell(2, 3).number, 1234.5);
        EXPECT_EQ(sheet.cell(2, 4).kind, Kind::Date);
        EXPECT_EQ(office::cellText(sheet.cell(2, 4)), "2026-12-31");
        // Row 3 lies below the data, where the binary format too has to give an empty cell and not
        // an error.
        EXPECT_TRUE(sheet.cell(3, 1).empty());
    }
}

// A compound file like the one a spreadsheet program writes for a workbook with a password: the
// streams "EncryptionInfo" and "EncryptedPackage" in place of the workbook.
std::string encryptedCompoundFile() {
    // The file is a 512-byte header followed by sectors 0 to 17, so sector n starts at byte (n +
    // 1) * 512. The 18 blocks made here are the header and sectors 0 to 16; the resize at the end
    // adds the last one.
    const std::size_t sector = 512;
    std::string out(sector * 18, '\0');
    // Low byte first, as the format stores its numbers: 0xFFFE is written as FE FF. Offsets are
    // bytes from the start of the file.
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        out[at] = static_cast<char>(v & 0xFF);
        out[at + 1] = static_cast<char>(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const char magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    out.replace(0, 8, magic, 8);
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    // The byte order mark for the low-byte-first order that put16 and put32 write.
    put16(0x1C, 0xFFFE);
    // The sector size as a power of two: 2^9 = 512. It has to agree with the constant sector, by
    // which the offsets in this function are worked out.
    put16(0x1E, 9);
    put16(0x20, 6);
    put32(0x2C, 1);           // one FAT sector
    put32(0x30, 1);           // the directory in sector 1
    put32(0x38, 4096);        // streams of 4096 bytes and more are in sectors
    put32(0x3C, 0xFFFFFFFE);  // no mini FAT
    put32(0x44, 0xFFFFFFFE);  // no more FAT sectors
    put32(0x4C, 0);           // the FAT in sector 0
    // The header lists up to 109 FAT sectors. The first entry was set above, and the other 108 are
    // marked unused; 0x4C + 4 * 109 = 512, so the list ends exactly where the header does.
    for (std::size_t i = 1; i < 109; ++i) put32(0x4C + 4 * i, 0xFFFFFFFF);
    // FAT: sector 0 the FAT, 1 the directory, 2-9 EncryptionInfo, 10-17 EncryptedPackage.
    const std::size_t fat = sector;
    // One FAT sector holds 512 / 4 = 128 entries. They all start as free, and the lines below
    // overwrite the 18 in use.
    for (std::size_t i = 0; i < 128; ++i) put32(fat + 4 * i, 0xFFFFFFFF);
    // Sector 0 is marked as the FAT's own, and the next line ends the directory's chain at once,
    // because the directory fits in one sector.
    put32(fat, 0xFFFFFFFD);
    put32(fat + 4, 0xFFFFFFFE);
    // Each entry names the next sector of its stream, and 9 and 17 end their chains. From 2 to 9
    // are 8 sectors, 8 * 512 = 4096 bytes, the size given in the directory.
    for (std::uint32_t s = 2; s < 18; ++s) put32(fat + 4 * s, (s == 9 || s == 17) ? 0xFFFFFFFE : s + 1);
    // Writes one 128-byte directory entry, four of which fit in the sector. left, right and child
    // are indexes of other entries, with 0xFFFFFFFF for none.
    auto entry = [&](int index, const std::string& name, std::uint8_t type, std::uint32_t start, std::uint32_t size,
                     std::uint32_t left, std::uint32_t right, std::uint32_t child) {
        const std::size_t at = 2 * sector + 128 * static_cast<std::size_t>(index);
        // Each character becomes one 16-bit unit, which is right for ASCII names such as these.
        // The length written next is in bytes and counts the closing zero: "Root Entry" gives 2 *
        // (10 + 1) = 22.
        for (std::size_t i = 0; i < name.size(); ++i) put16(at + 2 * i, static_cast<std::uint8_t>(name[i]));
        put16(at + 64, static_cast<std::uint16_t>(2 * (name.size() + 1)));
        out[at + 66] = static_cast<char>(type);
        out[at + 67] = 1;  // black
        put32(at + 68, left);
        put32(at + 72, right);
        put32(at + 76, child);
        put32(at + 116, start);
        put32(at + 120, size);
    };
    // The directory sits in sector 1, which starts at byte 2 * 512 of the file (after the header).
    entry(0, "Root Entry", 5, 0xFFFFFFFE, 0, 0xFFFFFFFF, 0xFFFFFFFF, 1);
    // The root's child is this entry, and its right sibling is entry 2. Siblings are ordered by
    // name length first, so "EncryptionInfo" (14) comes before "EncryptedPackage" (16). The size
    // of 4096 just reaches the limit set in the header, so no mini stream is needed.
    entry(1, "EncryptionInfo", 2, 2, 4096, 0xFFFFFFFF, 2, 0xFFFFFFFF);
    entry(2, "EncryptedPackage", 2, 10, 4096, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    // Adds sector 17, the end of "EncryptedPackage". Without it the chain would point past the end
    // of the file.
    out.resize(sector * 19, '\x5A');
    return out;
}

// A sheet is read into at most a million places (each row up to the last, and in each row every
// column up to its last cell): a small file whose one cell sits far down or far right cannot make
// the reading take more. The million itself is read; one place more is refused, naming the sheet.
TEST_F(WorkbookReader, ASheetBeyondAMillionPlacesIsRefusedNamingItsSheet) {
    const std::string beyond =
        "' tiene en la hoja \"Datos\" más de 1,000,000 celdas, lo más que se lee de una hoja; no se lee.";
    // The first case is exactly at the limit: 999,999 rows and one column in the last make
    // 1,000,000. Column B adds one place and is refused. Seventy rows reaching XFD come to 70 *
    // 16384 = 1,146,880, though the file holds 70 cells.
    const struct {
        const char* name;
        std::string rows;  // the sheet's rows as the part holds them
        std::string said;  // after the file's name; "" when it reads
    } cases[] = {
        {"a cell in row 999,999, column A", "<row r=\"999999\"><c r=\"A999999\"><v>1</v></c></row>", ""},
        {"a cell in row 999,999, column B", "<row r=\"999999\"><c r=\"B999999\"><v>1</v></c></row>", beyond},
        {"a cell in the last row", "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>", beyond},
        {"cells in the last column of 70 rows", "", beyond},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xlsxbuild::Book book;
        xlsxbuild::Sheet& sheet = book.sheet("Datos");
        sheet.rows = c.rows;
        // An empty rows text stands for the last case, whose 70 rows are built here because they
        // are too long to write in the table.
        if (sheet.rows.empty())
            for (int r = 1; r <= 70; ++r)
                sheet.rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) + "\"><v>" +
                              std::to_string(r) + "</v></c></row>";
        const std::string p = path("lejos" + std::to_string(++n) + ".xlsx");
        book.write(p);
        EXPECT_EQ(refusal(p), c.said.empty() ? "" : "El archivo '" + p + c.said);
    }
}

TEST_F(WorkbookReader, FilesThatAreNotGoodWorkbooksAreRefusedNamingTheFile) {
    xlsxbuild::Book good;
    good.sheet("Clientes").row(1, {xlsxbuild::text("RFC")}).row(2, {xlsxbuild::text("AAA010101AAA")});
    good.write(path("bueno.xlsx"));
    const std::string goodBytes = bytesOf(path("bueno.xlsx"));

    writeBytes(path("vacio.xlsx"), "");
    // Half of the file still begins like a zip, but the directory a zip keeps at its end is gone.
    // A check of the first bytes alone would let it through.
    writeBytes(path("cortado.xlsx"), goodBytes.substr(0, goodBytes.size() / 2));
    writeBytes(path("texto.xlsx"), "RFC,Saldo\nAAA010101AAA,100\n");
    writeBytes(path("documento.xlsx"), "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n");
    writeBytes(path("protegido.xlsx"), encryptedCompoundFile());
    {
        // The fixed seed makes the same noise in each run, so a failure can be repeated. Its 10 MB
        // lie above the 5 MB cap that one of the cases sets.
        std::mt19937 random(105);
        std::string noise(10u << 20, '\0');
        for (char& c : noise) c = static_cast<char>(random() & 0xFF);
        writeBytes(path("ruido.xlsx"), noise);
    }
    xlsxbuild::Book large;
    xlsxbuild::Sheet& rows = large.sheet("Clientes");
    for (int r = 1; r <= 3000; ++r)
        rows.row(r, {xlsxbuild::text("renglón con texto para ocupar lugar"), xlsxbuild::num(r)});
    large.write(path("grande.xlsx"));
    // The two limits are set apart, each leaving the other at its default: small caps what the
    // whole workbook unpacks to, smallPart a single part. The same file then gives two different
    // messages.
    office::WorkbookLimits small;
    small.maxUnpackedBytes = 64 * 1024;  // the large workbook's sheet unpacks to about 300 KB
    office::WorkbookLimits smallPart;
    smallPart.maxPartBytes = 64 * 1024;
    // One cell written over and over: few cells, a long sheet.
    xlsxbuild::Book rewritten;
    xlsxbuild::Sheet& again = rewritten.sheet("Clientes");
    again.row(1, {xlsxbuild::text("RFC")});
    // Each row takes 39 bytes, so 20,000 of them make about 780 KB, well over the 64 KB cap. They
    // all write A2, so a limit on cells would not notice this sheet; the limit on the part's size
    // has to.
    for (int n = 0; n < 20000; ++n) again.rows += "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>";
    rewritten.write(path("reescrito.xlsx"));

    const std::string notAWorkbook = "' no es un libro de Excel (.xlsx o .xls) que se pueda leer, o está dañado.";
    // "ruido.xlsx" comes twice: with the default limits it is refused for its content, and with a
    // 5 MB cap for its size, which shows that the size is checked first. The braces fill the
    // limits in the order of their members.
    const struct {
        std::string name;
        std::string said;
        office::WorkbookLimits limits;
    } cases[] = {
        {"vacio.xlsx", "' está vacío.", {}},
        {"cortado.xlsx", notAWorkbook, {}},
        {"texto.xlsx", notAWorkbook, {}},
        {"documento.xlsx", notAWorkbook, {}},
        {"protegido.xlsx",
         "' es un libro protegido con contraseña: quite la contraseña en Excel y vuelva a intentarlo.",
         {}},
        {"ruido.xlsx", notAWorkbook, {}},
        {"ruido.xlsx", "' pasa de 5 MB, el tamaño más grande de un libro que se importa.", {5u << 20, 300u << 20}},
        {"grande.xlsx", "' se descomprime en más de 1 MB; no se lee.", small},
        {"grande.xlsx", "' tiene una hoja o parte que se descomprime en más de 1 MB; no se lee.", smallPart},
        {"reescrito.xlsx", "' tiene una hoja o parte que se descomprime en más de 1 MB; no se lee.", smallPart},
        {"no-existe.xlsx", "' no existe.", {}},
        {"", "' no es un archivo.", {}},  // the folder itself
    };
    for (const auto& c : cases) {
        // An empty name stands for the test's folder, which exists but is no file, so its message
        // differs from that of a missing path.
        const std::string p = c.name.empty() ? dir.string() : path(c.name);
        SCOPED_TRACE(p);
        EXPECT_EQ(refusal(p, c.limits), "El archivo '" + p + c.said);
    }
    EXPECT_EQ(refusal(path("grande.xlsx")), "");  // under the usual cap it reads
    // Shows that the file the cut copy was made from is good, so "cortado.xlsx" was refused for
    // the cut and not for something in the workbook itself.
    EXPECT_EQ(refusal(path("bueno.xlsx")), "");
}

// isDateNumberFormat takes the format's id and its code. With an empty code the id alone decides,
// and the cases stand on both sides of each edge: 13 and 14, 22 and 23, 44 and 45, 47 and 48.
// Custom formats start at 164 and are judged by their code.
TEST(NumberFormatDate, DateLettersCountOnlyOutsideQuotesBracketsAndEscapes) {
    // Brackets hide their letters, as the d in [Red], unless they hold elapsed time, as [h] or
    // [ss]. A backslash, an underscore or an asterisk takes the next character with it, so 0\d,
    // 0_s and 0*y are numbers. The E of 0.00E+00 is an exponent.
    const struct {
        std::size_t id;
        const char* code;
        bool date;
    } cases[] = {
        {14, "", true},
        {22, "", true},
        {45, "", true},
        {47, "", true},
        {13, "", false},
        {23, "", false},
        {44, "", false},
        {48, "", false},
        {0, "General", false},
        {4, "#,##0.00", false},
        {164, "dd/mm/yyyy", true},
        {164, "mmm-yy", true},
        {164, "hh:mm", true},
        {164, "[h]:mm", true},
        {164, "[ss]", true},
        {164, "[Red]0.00", false},
        {164, "[$-409]0", false},
        {164, "\"d\"0", false},
        {164, "0\\d", false},
        {164, "0_s", false},
        {164, "0*y", false},
        {164, "0.00E+00", false},
        {164, "YYYY", true},
        {164, "\"días\" 0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.code);
        EXPECT_EQ(office::isDateNumberFormat(c.id, c.code), c.date);
    }
}

}  // namespace
