// The Excel line import: the pairing of headers with staging columns, and the run on workbooks
// the tests write, read back from the staging table and the lines it gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/ExcelImportPairs.h"
#include "editor/ExcelImportRun.h"
#include "model/ModelFixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookWriter.h"
#include "runtime/Error.h"
#include "support/XlsxBuilder.h"

namespace {

namespace fs = std::filesystem;
using Entry = editor::ExcelImportPairs::Entry;

// Puts a whole list into one string, so a failed check shows every entry in order. The column is
// written only when it is not 0: {"X", 2} gives "X#2|" and a catalogue caption with column 0 gives
// "Cantidad|".
std::string texts(const std::vector<Entry>& list) {
    std::string out;
    for (const Entry& e : list) out += e.text + (e.column ? "#" + std::to_string(e.column) : "") + "|";
    return out;
}

// Builds a workbook in memory with nothing but row 1. An empty header leaves its cell untouched
// instead of holding an empty text, which is how a case gets a gap at C. Cells count from 1 here,
// so headers[0] lands in column 1.
office::Workbook headerBook(const std::vector<std::string>& headers) {
    office::Workbook book;
    book.sheets.emplace_back("Hoja1");
    for (std::size_t i = 0; i < headers.size(); ++i)
        if (!headers[i].empty())
            book.sheets[0].at(1, static_cast<std::uint32_t>(i + 1)).kind = office::Workbook::Kind::Text,
                                                                book.sheets[0]
                                                                    .at(1, static_cast<std::uint32_t>(i + 1))
                                                                    .text = headers[i];
    return book;
}

TEST(ExcelImportPairing, PairsByNormalisedNamesInListOrder) {
    // The last three strings are the expected List3, List1 and List2 in the form texts gives: what
    // was paired, then the headers and the captions left over. A pair keeps the column of its
    // header.
    struct Case {
        std::vector<std::string> headers, catalogue;
        std::string pairs, left1, left2;
    } cases[] = {
        {{"Descripción"}, {"descripcion"}, "Descripción = descripcion#1|", "", ""},
        {{"PRECIO UNITARIO"}, {"PrecioUnitario"}, "PRECIO UNITARIO = PrecioUnitario#1|", "", ""},
        // Two headers alike: the first takes the caption.
        {{"Cantidad", "X", "cantidad "}, {"Cantidad"}, "Cantidad = Cantidad#1|", "X#2|cantidad #3|", ""},
        // A header equal to two captions takes the first in the catalogue list.
        {{"Clave"}, {"CLAVE", "clave"}, "Clave = CLAVE#1|", "", "clave|"},
        // Headers in A, B and D: D is not offered.
        {{"Lote", "Unidad", "", "Cantidad"}, {"Cantidad", "Lote"}, "Lote = Lote#1|", "Unidad#2|", "Cantidad|"},
        // ñ and ü stay as they are.
        {{"Año"}, {"ano"}, "", "Año#1|", "ano|"},
    };
    for (const Case& c : cases) {
        // Each case starts with new lists, so what one case leaves unpaired cannot be matched in
        // the next.
        editor::ExcelImportPairs p;
        p.ReadExcelColumns(headerBook(c.headers));
        // A caption has no place in the sheet, so its column is 0. Both lists must be filled
        // before AutoPair, which moves the matches out of them.
        for (const std::string& t : c.catalogue) p.List2.push_back({t, 0});
        p.AutoPair();
        EXPECT_EQ(texts(p.List3), c.pairs) << c.headers[0];
        EXPECT_EQ(texts(p.List1), c.left1) << c.headers[0];
        EXPECT_EQ(texts(p.List2), c.left2) << c.headers[0];
    }
}

TEST(ExcelImportPairing, UnpairingPutsBothBackAtTheEndsAndProtectsIdInFirstPlace) {
    editor::ExcelImportPairs p;
    p.List1 = {{"Z", 5}};
    p.List2 = {{"Cantidad", 0}};
    // The ID pair appears twice so that the same text is tried in first place, where it is
    // refused, and further down, where it may go.
    p.List3 = {{"ID = ID", 1}, {"Clave = Clave producto", 2}, {"ID = ID", 3}};
    EXPECT_FALSE(p.UnmapSelectedPair(0));
    EXPECT_FALSE(p.UnmapSelectedPair(-1));
    // The pair is split at " = ": "Clave" returns to List1 with its column 2, "Clave producto" to
    // List2 without one. The last ID pair moves up from index 2 to 1, and the next call with index
    // 1 depends on that.
    EXPECT_TRUE(p.UnmapSelectedPair(1));
    EXPECT_EQ(texts(p.List1), "Z#5|Clave#2|");
    EXPECT_EQ(texts(p.List2), "Cantidad|Clave producto|");
    // Second place: the ID pair can go.
    EXPECT_TRUE(p.UnmapSelectedPair(1));
    EXPECT_EQ(texts(p.List3), "ID = ID#1|");
    // Pairing without both selections changes nothing.
    p.selected1 = -1;
    p.MapSelected();
    EXPECT_EQ(p.List3.size(), 1u);
    // The call leaves selected1 at 0 instead of -1 even though it paired nothing.
    EXPECT_EQ(p.selected1, 0);
}

// ---- The run ----------------------------------------------------------------------------------

class ExcelImportRunDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("excel-run-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // TaxPerc is kept here in percent and is staged as a fraction: 16 comes out as 0.16 and 8
        // as 0.08. The name with an apostrophe is there for the lookup by name.
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, TaxTypeID, TaxPerc, PriceList) VALUES "
            "(51, 'TOR-14', 'Tornillo 1/4', 2, 16, 3.5), (52, 'ANG-1', 'D''Angelo', 3, 8, 20), "
            "(53, 'CEM-50', 'Cemento 50 kg', 2, 16, 190)");
    }
    void TearDown() override {
        // Every workbook of a test is written under dir, so this one call removes them all, also
        // when an assertion ended the test early.
        fs::remove_all(dir);
        ModelDb::TearDown();
    }
    // A workbook of rows of cells ("" an empty cell; a cell starting with '#' a number).
    std::string book(const std::vector<std::vector<std::string>>& rows) {
        // The counter gives each call its own file, libro1.xlsx, libro2.xlsx and so on, so one
        // test can write several books.
        const std::string path = (dir / ("libro" + std::to_string(++books) + ".xlsx")).string();
        office::WorkbookWriter w(path, "Hoja1");
        // The writer counts rows and columns from 0, unlike Workbook::at in headerBook: rows[0][0]
        // is cell A1.
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const std::string& v = rows[r][c];
                // An empty string writes no cell at all, while a string of blanks is written as
                // text; the case about blanks depends on that difference. It also means that v[0]
                // exists on the next line.
                if (v.empty()) continue;
                if (v[0] == '#')
                    w.numberCell(static_cast<std::uint32_t>(r), static_cast<std::uint16_t>(c), std::stod(v.substr(1)));
                else
                    w.textCell(static_cast<std::uint32_t>(r), static_cast<std::uint16_t>(c), v);
            }
        // The import opens the file by its path, so it has to be complete and closed before the
        // path is handed out.
        w.close();
        return path;
    }
    // Runs one import with the fixture's engine. Supplier 0 means none. Each progress report is
    // kept as "text:value", for example "Terminado:100".
    std::shared_ptr<model::clsDocumentItems> run(const std::string& path, const std::vector<Entry>& pairs,
                                                 std::int32_t supplier = 0) {
        editor::ExcelImportRequest request;
        request.sFile = path;
        request.SupplierID = supplier;
        return editor::ExcelImportRun::run(*eng, request, pairs, [this](const std::string& t, double v) {
            progress.push_back(t + ":" + engine::textOf(rt::Variant(v)));
        });
    }
    // The staged rows, in line order, as "ProductID|ProductKey|Description|Quantity|UnitPrice|TaxPerc|Total".
    std::string staged() {
        std::string out;
        // The order has to be asked for: the expected strings list the rows as the sheet has them.
        auto rs = db->GetRecordset(
            "SELECT ProductID, ProductKey, Description, Quantity, UnitPrice, TaxPerc, Total FROM ImportDocumentItem "
            "ORDER BY LineNumber");
        for (; !rs->eof(); rs->MoveNext()) {
            // The first six values end in "|" and the seventh in ";", so the number of ";" is the
            // number of rows. The staging test counts them to know how many lines to expect.
            for (int i = 0; i < 7; ++i)
                out +=
                    (rs->value(i).isNull() ? std::string("null") : engine::textOf(rs->value(i))) + (i < 6 ? "|" : ";");
        }
        return out;
    }
    fs::path dir;
    int books = 0;
    // Grows with every run of a test and is not cleared between them, so a test that compares it
    // can make only one run.
    std::vector<std::string> progress;
};

// The text of a pair is "header = caption" and the number is the sheet column, counted from 1:
// here A, B and C.
const std::vector<Entry> kKeyQtyPrice = {
    {"Clave = Clave", 1}, {"Cantidad = Cantidad", 2}, {"Precio = Precio unitario", 3}};

// A row found by its key or its name takes the product's id, key, name and tax. In the first case
// CEM-50 has price 0 and no supplier, so it takes the list price 190 and totals 2 x 190 = 380;
// TOR-14 keeps its 12.5 and totals 37.5. The total leaves the tax out.
TEST_F(ExcelImportRunDb, RowsAreStagedCompletedAndComeBackInSheetOrder) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        // Only paired columns decide where the data ends. With pairs on A and C, the row holding
        // just a 7 in C is staged, the next one is empty in both and stops the reading, and TOR-14
        // below it is never reached.
        std::vector<Entry> pairs;
        // Decides what a price of 0 becomes: with 0 the product's list price is taken, with
        // supplier 9, who does not have the product, the price stays 0.
        std::int32_t supplier;
        // In the form staged gives. An empty string means that no row is staged; the run must
        // still return a collection, with a count of 0.
        std::string staged;
    } cases[] = {
        {"key alone, price 0 without supplier -> PriceList",
         {{"Clave", "Cantidad", "Precio"}, {"CEM-50", "#2", "#0"}, {"TOR-14", "#3", "#12.5"}},
         kKeyQtyPrice,
         0,
         "53|CEM-50|Cemento 50 kg|2|190|0.16|380;51|TOR-14|Tornillo 1/4|3|12.5|0.16|37.5;"},
        {"price 0 with a supplier lacking the product -> 0",
         {{"Clave", "Cantidad", "Precio"}, {"CEM-50", "#2", "#0"}},
         kKeyQtyPrice,
         9,
         "53|CEM-50|Cemento 50 kg|2|0|0.16|0;"},
        {"by name, apostrophe; an unknown name keeps the sheet's values with a total",
         {{"Desc", "Cantidad", "Precio"},
          {"Tornillo 1/4", "#1", "#2"},
          {"D'Angelo", "#2", "#5"},
          {"Nada", "#4", "#1.5"}},
         {{"Desc = Descripción", 1}, {"Cantidad = Cantidad", 2}, {"Precio = Precio unitario", 3}},
         0,
         "51|TOR-14|Tornillo 1/4|1|2|0.16|2;52|ANG-1|D'Angelo|2|5|0.08|10;null|null|Nada|4|1.5|null|6;"},
        {"a given ProductID is not looked up and gets no total",
         {{"Id", "Clave", "Cantidad"}, {"#52", "TOR-14", "#2"}},
         {{"Id = Id producto", 1}, {"Clave = Clave", 2}, {"Cantidad = Cantidad", 3}},
         0,
         "52|TOR-14|null|2|null|null|null;"},
        {"pairs on A and C: B empty is still read; the end is on the paired columns",
         {{"Clave", "", "Cantidad"}, {"CEM-50", "", "#2"}, {"", "", "#7"}, {"", "", ""}, {"TOR-14", "", "#1"}},
         {{"Clave = Clave", 1}, {"Cantidad = Cantidad", 3}},
         0,
         "53|CEM-50|Cemento 50 kg|2|null|0.16|0;null|null|null|7|null|null|null;"},
        {"a header followed by an empty row gives no line",
         {{"Clave", "Cantidad"}, {"", ""}, {"CEM-50", "#1"}},
         kKeyQtyPrice,
         0,
         ""},
        {"a header holding '=' matches no column",
         {{"a=Clave", "Cantidad", "Nota"}, {"CEM-50", "#3", "x"}},
         {{"a=Clave = Clave", 1}, {"Cantidad = Cantidad", 2}, {"Nota = Nota d'Angelo", 3}},
         0,
         "null|null|null|3|null|null|null;"},
        {"blanks -> Null; quotes, % and a long text as typed; an empty price totals 0",
         {{"Clave", "Comentario", "Desc"}, {"  ", "50% 'x' \"y\"", std::string(10000, 'a')}},
         {{"Clave = Clave", 1}, {"Comentario = Comentarios", 2}, {"Desc = Descripción", 3}},
         0,
         "null|null|" + std::string(10000, 'a') + "|null|null|null|0;"},
    };
    for (const Case& c : cases) {
        // A run leaves its rows in the staging table, where staged reads them, so they are removed
        // before the next case.
        exec("DELETE FROM ImportDocumentItem");
        const auto lines = run(book(c.rows), c.pairs, c.supplier);
        EXPECT_EQ(staged(), c.staged) << c.name;
        // An assertion that ends the test, because the next check dereferences lines.
        ASSERT_TRUE(lines) << c.name;
        EXPECT_EQ(lines->Count(), static_cast<std::int32_t>(std::count(c.staged.begin(), c.staged.end(), ';')))
            << c.name;
    }
    // Looks at the rows of the last case, which must therefore stay last in the table: it is the
    // one with a comment, and staged does not read that column.
    EXPECT_EQ(scalar("SELECT Comments FROM ImportDocumentItem").toString(), "50% 'x' \"y\"");
}

TEST_F(ExcelImportRunDb, TheLinesKeepTheSheetOrderAndTheProgressRuns) {
    // The products are placed so that neither their ids (51, 52, 53) nor their keys in
    // alphabetical order give the order of the sheet. Lines sorted by either would fail the check.
    const auto lines = run(book({{"Clave", "Cantidad"}, {"TOR-14", "#1"}, {"CEM-50", "#2"}, {"ANG-1", "#3"}}),
                           {{"Clave = Clave", 1}, {"Cantidad = Cantidad", 2}});
    ASSERT_EQ(lines->Count(), 3);
    std::string order;
    for (const auto& l : *lines) order += std::to_string(l->ProductID) + " ";
    EXPECT_EQ(order, "51 53 52 ");
    // Numbering starts at 1 with the first data row; the header takes no number.
    EXPECT_EQ(scalar("SELECT group_concat(LineNumber || ':' || ProductKey, ' ') FROM ImportDocumentItem").toString(),
              "1:TOR-14 2:CEM-50 3:ANG-1");
    // The loading reports are 9.4 apart, from 6 + 2 x 9.4 = 24.8 up to 6 + 5 x 9.4 = 53, so
    // loading fills the stretch between 6 and 53. The comparison is exact, in number, order and
    // text of the reports.
    const std::vector<std::string> expected = {"Preparando archivos:4",
                                               "Preparando tablas:6",
                                               "Cargando registros desde Excel:24.8",
                                               "Cargando registros desde Excel:34.2",
                                               "Cargando registros desde Excel:43.6",
                                               "Cargando registros desde Excel:53",
                                               "Terminado:100"};
    EXPECT_EQ(progress, expected);
}

// A document takes up to ten thousand lines from a workbook; a sheet of more data rows is refused
// whole, naming the limit, before anything is staged.
TEST_F(ExcelImportRunDb, TenThousandRowsAreImportedAndOneMoreIsRefusedWhole) {
    // Writes a header and then the given number of data rows. Row r holds key "K" plus r and
    // quantity r, so a stored line can be checked against its own number. None of these keys is
    // among the products SetUp adds.
    auto sheetOf = [&](std::uint32_t rows) {
        const std::string path = (dir / ("grande" + std::to_string(rows) + ".xlsx")).string();
        office::WorkbookWriter w(path, "Hoja1");
        w.row(0, {"Clave", "Cantidad"});
        for (std::uint32_t r = 1; r <= rows; ++r) {
            w.textCell(r, 0, "K" + std::to_string(r));
            w.numberCell(r, 1, r);
        }
        w.close();
        return path;
    };
    const std::vector<Entry> pairs = {{"Clave = Clave", 1}, {"Cantidad = Cantidad", 2}};
    const auto lines = run(sheetOf(10000), pairs);
    EXPECT_EQ(lines->Count(), 10000);
    EXPECT_EQ(engine::toNumber(scalar("SELECT Quantity FROM ImportDocumentItem WHERE LineNumber = 10000")), 10000);

    // Clears the ten thousand rows of the first import, so that the row added next is the only one
    // staged can show.
    exec("DELETE FROM ImportDocumentItem");
    exec("INSERT INTO ImportDocumentItem (Description, LineNumber) VALUES ('antes', 1)");
    // The path is kept because the message quotes it.
    const std::string tooMany = sheetOf(10001);
    try {
        run(tooMany, pairs);
        // Without this the test would pass when nothing is thrown, since the message is checked
        // only in the catch.
        ADD_FAILURE() << "the import went through";
    } catch (const rt::Error& e) {
        // The number in the message counts data rows only: the sheet has 10002 rows with its
        // header.
        EXPECT_EQ(e.description(), "El archivo '" + tooMany +
                                       "' tiene 10001 renglones de datos; un documento recibe a lo más 10,000 líneas "
                                       "de un libro. Divida el libro e impórtelo en varios documentos.");
    }
    EXPECT_EQ(staged(), "null|null|antes|null|null|null|null;");
}

TEST_F(ExcelImportRunDb, AFailureLeavesTheStagingTableAsItWas) {
    // The row already there has ID 1, so it does not collide with the 7 of the sheet and the
    // failure comes from the sheet's own rows.
    exec("INSERT INTO ImportDocumentItem (ID, Description, LineNumber) VALUES (1, 'antes', 1)");
    // The second row's id collides with the first's: the insert fails midway.
    const std::string path = book({{"ID", "Desc"}, {"#7", "uno"}, {"#7", "dos"}});
    EXPECT_THROW(run(path, {{"ID = ID", 1}, {"Desc = Descripción", 2}}), rt::Error);
    // The row "uno" was acceptable by itself and is gone too: what the run had staged before the
    // failure is undone, and the earlier row stays.
    EXPECT_EQ(staged(), "null|null|antes|null|null|null|null;");
}

TEST_F(ExcelImportRunDb, ABadCellRefusesTheWholeSheetNamingTheCell) {
    using namespace xlsxbuild;
    const std::vector<Entry> pairs = {
        {"Clave = Clave", 1}, {"Cantidad = Cantidad", 2}, {"Precio = Precio unitario", 3}, {"Fecha = DateItem", 4}};
    // Each case puts one bad cell into a row that is otherwise good. The message must name that
    // cell, the column letter from col and always row 3.
    const struct {
        const char* name;
        Cell bad;
        std::uint32_t col;  // where it goes in the third row
        std::string said;
    } cases[] = {
        {"an error value", error("#DIV/0!", "1/0"), 3, "La celda C3 de la hoja \"Lineas\" tiene el error #DIV/0!."},
        {"a formula saved without its result", formulaWithoutResult("B2*2"), 2,
         "La celda B3 de la hoja \"Lineas\" tiene una fórmula sin resultado guardado: ábrala en Excel, guárdela y "
         "vuelva a importarla."},
        {"a word in the quantity", text("abc"), 2,
         "La celda B3 de la hoja \"Lineas\" tiene \"abc\", que no es un número."},
        {"a number out of range", num(1e300), 3,
         "La celda C3 de la hoja \"Lineas\" tiene 1e+300, un número fuera de rango."},
        {"a word in a date column", text("ayer"), 4,
         "La celda D3 de la hoja \"Lineas\" tiene \"ayer\", que no es una fecha."},
        {"an error in the key (a text column)", error("#REF!"), 1,
         "La celda A3 de la hoja \"Lineas\" tiene el error #REF!."},
    };
    exec("INSERT INTO ImportDocumentItem (Description, LineNumber) VALUES ('antes', 1)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row starts out valid and one cell is replaced, so a refusal can only come from that
        // cell.
        std::vector<Cell> third = {text("CEM-50"), num(2), num(190), date(46387)};
        // col counts from 1 and the vector from 0: col 3 replaces third[2], which the message
        // calls C3.
        third[c.col - 1] = c.bad;
        // This builder is used instead of the fixture's book function, which can write only text
        // and numbers, not error values or formulas. The local name hides that function within the
        // loop.
        Book book;
        // There are good rows before and after the bad one. The row before it must not remain
        // staged either, which the last check of the loop shows.
        book.sheet("Lineas")
            .row(1, {text("Clave"), text("Cantidad"), text("Precio"), text("Fecha")})
            .row(2, {text("TOR-14"), num(3), num(3.5), date(46387)})
            .row(3, third)
            .row(4, {text("ANG-1"), num(1), num(20)});
        const std::string path = (dir / "malo.xlsx").string();
        book.write(path);
        try {
            run(path, pairs);
            ADD_FAILURE() << "the import went through";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.description(), c.said);
        }
        EXPECT_EQ(staged(), "null|null|antes|null|null|null|null;");
    }
}

TEST_F(ExcelImportRunDb, FilesThatAreNotGoodWorkbooksStageNothing) {
    // Each of the three files must leave this row as the only one in the staging table.
    exec("INSERT INTO ImportDocumentItem (Description, LineNumber) VALUES ('antes', 1)");
    const std::string good = book({{"Clave"}, {"CEM-50"}});
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        // Takes the bytes exactly as they are on disk, so that the file cut from them below is a
        // real workbook up to the cut.
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string truncated = (dir / "corto.xlsx").string(), text = (dir / "texto.xlsx").string(),
                      noise = (dir / "ruido.xlsx").string();
    // An xlsx file is a ZIP archive with its directory at the end. The first half begins like a
    // good workbook but has lost that directory.
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(text) << "Clave,Cantidad\nCEM-50,1\n";
    {
        // The block closes the stream, so all the bytes are on disk before the import opens the
        // file.
        std::ofstream out(noise, std::ios::binary);
        std::uint32_t x = 12345;
        // Writes 10 x 1,048,576 bytes. The start value is fixed, so each run of the test gets the
        // same noise. The top byte is taken because the low bits of such a generator repeat in
        // short cycles, and the unsigned product simply wraps.
        for (int i = 0; i < 10 << 20; ++i) out.put(static_cast<char>((x = x * 1103515245u + 12345u) >> 24));
    }
    for (const std::string& path : {truncated, text, noise}) {
        EXPECT_THROW(run(path, {{"Clave = Clave", 1}}), rt::Error) << path;
        EXPECT_EQ(staged(), "null|null|antes|null|null|null|null;") << path;
    }
}

}  // namespace
