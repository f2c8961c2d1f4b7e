// The account statement written as a workbook and opened again at the zip and sheet-XML level,
// and the statement's party filter and command over a small company.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FinanceFixture.h"
#include "finance/BusinessEntityFilter.h"
#include "finance/ExportEstadoDeCuenta.h"
#include "finance/StatementSheet.h"
#include "finance/StatementWorkbook.h"
#include "model/clsDocuments.h"
#include "support/XlsxReader.h"

namespace fs = std::filesystem;

namespace {

// Exercises the account statement from the stored workbook back to its cells, and from the party
// filter to the export command. The workbook test builds three rows in memory, saves them and
// reopens the result twice: as raw zip parts for merge, pane and styles, and as parsed cells for
// values and formats. The other tests run on a fixture that seeds customers, a supplier and
// modules. A filter is loaded before it is filled, and its marks live on between fills. The export
// command receives the choice of parties through a callback, so a lambda stands where the dialog
// would be, and its outcome is read from the returned path and the recorded messages.
std::string stmtPart(const std::string& path, const char* name) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    // An archive that cannot be opened yields an empty string, so the text searches on it fail as
    // ordinary expectations.
    if (!archive) return {};
    std::string out = xlsxtest::detail::entry(archive, name, false);
    zip_close(archive);
    return out;
}

}  // namespace

TEST(StatementWorkbook, WrittenWorkbookKeepsMergeFrozenRowsFormatsAndFills) {
    model::clsDocuments rows;
    for (const char* type : {"INIT", "DETALLE", "PAGO"}) {
        std::string key = "IDNew";
        auto d = rows.Add(key);
        d->TransactionType = type;
        d->OfficialName = "Cliente Tres";
        // The payment row carries 300 as Abono and no Cargo; the other two carry 1234.5 as Cargo
        // and no Abono.
        d->Cargo = std::string(type) == "PAGO" ? 0 : 1234.5;
        d->Abono = std::string(type) == "PAGO" ? 300 : 0;
        d->Total = d->Balance = 1234.5;
        d->ModuleName = "Cobro";
        d->DateDocument = rt::Variant("2026-03-01 00:00:00");
    }
    finance::StatementSheet sheet("Cliente", "Estado de cuenta Cliente: ", true);
    ASSERT_TRUE(sheet.build(rows));
    // The process id in the name keeps test runs going on at the same time from writing over one
    // another's workbook.
    const fs::path path = fs::temp_directory_path() / ("stmt-" + std::to_string(::getpid()) + ".xlsx");
    finance::StatementWorkbook::save(sheet, path.string());
    ASSERT_TRUE(fs::exists(path));

    const std::string xml = stmtPart(path.string(), "xl/worksheets/sheet1.xml");
    const std::string styles = stmtPart(path.string(), "xl/styles.xml");
    // A1:P1 spans 16 columns. On failure the first 600 characters of the sheet are printed, enough
    // to see its opening elements.
    EXPECT_NE(xml.find("<mergeCell ref=\"A1:P1\"/>"), std::string::npos) << xml.substr(0, 600);
    EXPECT_NE(xml.find("ySplit=\"2\""), std::string::npos);
    EXPECT_NE(xml.find("state=\"frozen\""), std::string::npos);
    EXPECT_NE(styles.find("formatCode=\"#,##0.00\""), std::string::npos);
    // Colour values are kept as RGB: the cream 13431551 is FFF2CC, the header 10040115 is 333399.
    EXPECT_NE(styles.find("FFFFF2CC"), std::string::npos);
    // 10040115 is hex 993333 with red in the lowest byte; read as RGB it becomes 333399. The FF in
    // front is the alpha byte of an ARGB colour.
    EXPECT_NE(styles.find("FF333399"), std::string::npos);

    const xlsxtest::Sheet read = xlsxtest::readFirstSheet(path.string());
    EXPECT_EQ(read.at(1, 1), "Estado de cuenta Cliente: ");
    EXPECT_EQ(read.at(7, 3), "Cobro NO ASOCIADO");
    EXPECT_TRUE(read.isNumber(6, 6));
    // Finding the format in the styles part shows that it is defined; this shows that a cell
    // really uses it.
    EXPECT_EQ(read.formatAt(6, 6), "#,##0.00");
    // The date was given as the text "2026-03-01 00:00:00", so a numeric cell means it was
    // converted on the way to the sheet.
    EXPECT_TRUE(read.isNumber(6, 2));  // the date is a date cell
    fs::remove(path);
}

class StatementFilter : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        exec(
            "INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (801, 'Clientes', 'Customer'), "
            "(802, 'Proveedores', 'Supplier'), (803, 'Facturas', 'Document')");
        // The names hold characters with a meaning in SQL patterns or literals, and an accented
        // capital, so that careless matching would show up in the filter tests.
        const char* names[] = {"Alfa % Uno", "beta_dos", "Gama O'Neil", "Delta [x]", "Épsilon"};
        // Customer 10+i belongs to entity 100+i, so customer 11 is entity 101 (beta_dos) and
        // customer 13 is entity 103 (Delta [x]). Preselections use customer ids, marks use entity
        // ids.
        for (int i = 0; i < 5; ++i) {
            exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (?, ?)",
                 {rt::Variant(100 + i), rt::Variant(std::string(names[i]))});
            exec("INSERT INTO orgCustomer (CustomerID, BusinessEntityID, OwnedBusinessEntityID) VALUES (?, ?, ?)",
                 {rt::Variant(10 + i), rt::Variant(100 + i), rt::Variant(kOwnCompany)});
        }
        // A supplier must stay out of the customer lists: the unfiltered fill below counts six
        // entries without it.
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (200, 'Proveedor Uno')");
        exec("INSERT INTO orgSupplier (SupplierID, BusinessEntityID, OwnedBusinessEntityID) VALUES (20, 200, ?)",
             {rt::Variant(kOwnCompany)});
    }
    // Folds the check mark into the name as a trailing "*", so one vector comparison covers
    // content, order and marks.
    static std::vector<std::string> names(const std::vector<finance::BusinessEntityFilter::Entry>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e.OfficialName + (e.checked ? "*" : ""));
        return out;
    }
};

// The id list tolerates spaces and a trailing comma, and its customer ids 11 and 13 come back as
// entity ids 101 and 103.
TEST_F(StatementFilter, PreselectionFilterAndMarksAcrossRefills) {
    finance::BusinessEntityFilter filter("Cliente", " 11 , 13,");
    filter.load();
    EXPECT_EQ(filter.preselected(), (std::set<std::int32_t>{101, 103}));
    auto all = filter.fill("");
    ASSERT_EQ(all.size(), 6u);  // with the installation's "Cliente por identificar"
    filter.setMarked(100, true);
    // A filter keeps the checks made before it; the pre-selected parties are checked again.
    EXPECT_EQ(names(filter.fill("A")), (std::vector<std::string>{"Alfa % Uno*", "beta_dos*", "Cliente por identificar",
                                                                 "Delta [x]*", "Gama O'Neil"}));
    // Unmarking a preselected party does not last: the next fill that lists 101 checks it again,
    // unlike the hand-made mark on 100, which has to be remembered.
    filter.setMarked(101, false);
    EXPECT_EQ(names(filter.fill("BETA")), (std::vector<std::string>{"beta_dos*"}));
    // A lower-case é finds the capital É, so ignoring case must work beyond ASCII letters.
    EXPECT_EQ(names(filter.fill("é")), (std::vector<std::string>{"Épsilon"}));
}

// A typed %, _, ' or [ has to match itself. Taken as a pattern, % would list every party; taken
// into the SQL text unescaped, the quote would break the statement. The 300-letter text must
// simply match nothing.
TEST_F(StatementFilter, FilterTextsAreSearchedAsTheyAre) {
    finance::BusinessEntityFilter filter("Cliente", "");
    filter.load();
    const struct {
        std::string text;
        std::vector<std::string> listed;
    } cases[] = {{"%", {"Alfa % Uno"}},
                 {"_", {"beta_dos"}},
                 {"'", {"Gama O'Neil"}},
                 {"[", {"Delta [x]"}},
                 {std::string(300, 'a'), {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 5));
        EXPECT_EQ(names(filter.fill(c.text)), c.listed);
    }
}

TEST_F(StatementFilter, SelectionBoundsAndTitle) {
    using E = finance::BusinessEntityFilter::Entry;
    const std::vector<E> all = {{"A", 3, true}, {"B", 4, true}};
    // "*" needs both the true argument and every entry checked. With false the ids are spelled
    // out, as are the checked ids when one entry is unchecked, and with nothing checked the result
    // is empty, not "*".
    EXPECT_EQ(finance::BusinessEntityFilter::selection(all, true), "*");
    EXPECT_EQ(finance::BusinessEntityFilter::selection(all, false), "3,4");
    EXPECT_EQ(finance::BusinessEntityFilter::selection({{"A", 3, false}, {"B", 4, true}}, true), "4");
    EXPECT_EQ(finance::BusinessEntityFilter::selection({{"A", 3, false}}, true), "");
    EXPECT_EQ(finance::BusinessEntityFilter::bound(std::nullopt), "");
    const double march1 = rt::CDate(rt::Variant("2026-03-01"));
    EXPECT_EQ(finance::BusinessEntityFilter::bound(march1), "20260301");
    EXPECT_EQ(finance::BusinessEntityFilter::title("Cliente", std::nullopt, std::nullopt),
              "Estado de cuenta Cliente: ");
    // The title without dates already ends in a space and the date part starts with one, hence the
    // two spaces before "Del:". A missing bound leaves its part out altogether.
    EXPECT_EQ(finance::BusinessEntityFilter::title("Cliente", march1, std::nullopt),
              "Estado de cuenta Cliente:  Del: 01/mar/2026");
    EXPECT_EQ(finance::BusinessEntityFilter::title("Proveedor", std::nullopt, march1),
              "Estado de cuenta Proveedor:  Al: 01/mar/2026");
}

// The selected ids count only if the module's DLL fits the party kind: 801 is Customer and 802
// Supplier. From any other pairing the result is empty, so ids of another kind of record are not
// taken for parties.
TEST_F(StatementFilter, PreselectionOnlyFromTheMatchingModule) {
    EXPECT_EQ(finance::statementPreselection("Cliente", 801, "11"), "11");
    EXPECT_EQ(finance::statementPreselection("Cliente", 803, "11"), "");
    EXPECT_EQ(finance::statementPreselection("Cliente", 802, "11"), "");
    EXPECT_EQ(finance::statementPreselection("Proveedor", 802, "20"), "20");
    EXPECT_EQ(finance::statementPreselection("Proveedor", 801, "20"), "");
}

// The list is checked before the callback is asked, so one bad entry stops the export even though
// "3" is a number.
TEST_F(StatementFilter, BadPreselectionIsToldNamingTheEntryAndNothingRuns) {
    bool asked = false;
    const std::string path = finance::ExportEstadoDeCuenta("Cliente", 801, "3,x", [&](finance::BusinessEntityFilter&) {
        asked = true;
        return finance::StatementChoice{};
    });
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(asked);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.last().text.find("x"), std::string::npos);
    EXPECT_EQ(messages.last().title, "Estado de cuenta");
}

// The callback answers like a confirmed dialog, with party 100, for which the fixture stores no
// documents. The title here has a capital C in "Cuenta", unlike the one for a bad preselection,
// and both are compared exactly.
TEST_F(StatementFilter, EmptyResultSaysSoAndWritesNothing) {
    const std::string path = finance::ExportEstadoDeCuenta("Cliente", 803, "", [](finance::BusinessEntityFilter& f) {
        f.load();
        finance::StatementChoice c;
        c.Cancelled = false;
        c.TipoReporte = 1;
        c.parties = "100";
        return c;
    });
    EXPECT_TRUE(path.empty());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "No hay información");
    EXPECT_EQ(messages.last().title, "Estado de Cuenta");
}
