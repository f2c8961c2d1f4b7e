// The opening-balance import on workbooks the tests write: the staging of the sheets, the
// customers' and suppliers' phase with the hand-worked cases, the opening documents, the banks,
// the stock counts, the module settings, and files that are not good workbooks. Each import runs
// as clsMain runs it, through importOpeningBalances, and the database is read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FinanceFixture.h"
#include "finance/ApplyBankOpeningBalances.h"
#include "finance/CreateSaldoInicialDocument.h"
#include "finance/ImportarSaldosIniciales.h"
#include "finance/OpeningBalanceModules.h"
#include "platform/engine/Settings.h"
#include "platform/office/ReadWorkbook.h"
#include "support/VersionMoves.h"
#include "support/XlsxBuilder.h"

namespace {

namespace fs = std::filesystem;
using xlsxbuild::num;
// A text cell (the fixture's own `text` reads values back).
xlsxbuild::Cell str(const std::string& value) { return xlsxbuild::text(value); }

// As a workbook's day number. In a date cell it is staged as 2026-12-31, while the same number in
// a plain cell is refused as no date.
constexpr double kBalanceDay = 46387;  // 2026-12-31

// Each test seeds documents with party and invoice, writes a workbook into a temporary folder,
// imports it and reads the tables back as one text through the query helpers. In those texts "/"
// parts the columns and a blank parts the rows. The expected texts name documents by id, so they
// hold only on a database whose ids start at 1 and with the documents inserted in the order shown.
class OpeningBalances : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        // The process id keeps test processes that run at the same time from deleting each other's
        // workbooks.
        dir = fs::temp_directory_path() / ("opening-balances-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        FinanceDb::TearDown();
    }
    // A new empty database in place of the fixture's, for one case of a table.
    void freshDatabase() {
        // The folder goes with the database, so a workbook written before this call is gone and
        // has to be written again. Ids start over, which is why the cases of a table can each
        // speak of document 1.
        TearDown();
        SetUp();
        messages.clear();
    }

    std::int32_t party(const std::string& RFC, const std::string& name = "Parte") {
        exec("INSERT INTO orgBusinessEntity (OfficialName, BusinessEntityTypeID) VALUES (?, 1)", {rt::Variant(name)});
        // Read before the next insert, which would replace the last id.
        const auto id = static_cast<std::int32_t>(db->lastInsertId());
        // The RFC is kept here as OfficialNumber; the sheets' rows find their party by it, not by
        // its name.
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (?, ?)",
             {L(id), rt::Variant(RFC)});
        return id;
    }
    // An invoice of the customers' (kind 1) or suppliers' (kind 2) invoices module, with a CFDi
    // row per UUID given.
    std::int32_t invoice(int kind, std::int32_t partyID, double total, double paid, const std::string& date,
                         const std::vector<std::string>& uuids = {"U"}) {
        // Kind 1 gives module 21 and kind 2 module 32, both with document type 5 and the kind
        // itself as recipient. The balance is worked out from the other two amounts: a total of
        // 100 with 20 paid leaves 80 open.
        exec(
            "INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DocumentTypeID, "
            "DocRecipientID, "
            "DateDocument, Total, TotalPaid, Balance) VALUES (1, ?, ?, 5, ?, ?, ?, ?, ?)",
            {L(partyID), L(kind == 1 ? 21 : 32), L(kind), rt::Variant(date + " 00:00:00"), rt::Variant(total),
             rt::Variant(paid), rt::Variant(total - paid)});
        const auto id = static_cast<std::int32_t>(db->lastInsertId());
        // The document's id is added to the UUID, so the default "U" becomes U1, U2 and so on and
        // no two documents share one. The index goes into FinancialOperationID, which tells apart
        // the rows of one document.
        for (std::size_t i = 0; i < uuids.size(); ++i)
            exec("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDIFolioFiscal) VALUES (?, ?, ?)",
                 {L(id), L(static_cast<std::int32_t>(i)), rt::Variant(uuids[i] + std::to_string(id))});
        // With no UUID the document still gets a row, just without a folio. That is what lets
        // balances() list it while the import sees a document that has no UUID.
        if (uuids.empty()) exec("INSERT INTO docDocumentCFD (DocumentID) VALUES (?)", {L(id)});
        return id;
    }
    // The default name is the same each time, so a second workbook replaces the first one unless a
    // name is given.
    std::string write(const xlsxbuild::Book& book, const std::string& name = "saldos.xlsx") {
        const std::string p = (dir / name).string();
        book.write(p);
        return p;
    }
    // A workbook with one party sheet ("Clientes" or "Proveedores") of rows RFC, name, SinXML,
    // ConXML, (E), FechaSaldo.
    struct PartyRow {
        std::string RFC;
        // SinXML is opened as a new document. ConXML is the part that must stay open on the
        // documents having a UUID, and what these can't cover becomes an opening document too.
        double SinXML, ConXML;
    };
    std::string partyBook(const std::string& sheetName, const std::vector<PartyRow>& rows) {
        xlsxbuild::Book book;
        xlsxbuild::Sheet& sheet = book.sheet(sheetName);
        // Row 1 holds the headings and is not staged; the data begins at row 2. The fifth column
        // is filler that the staging table does not take, and it must be there because the date is
        // read from the sixth.
        sheet.row(1, {str("RFC"), str("Razón social"), str("Sin XML"), str("Con XML"), str("Nota"), str("Fecha")});
        int r = 2;
        for (const PartyRow& p : rows)
            sheet.row(r++, {str(p.RFC), str("Nombre " + p.RFC), num(p.SinXML), num(p.ConXML), str("x"),
                            xlsxbuild::date(kBalanceDay)});
        return write(book);
    }
    bool import(const std::string& path) { return finance::importOpeningBalances(*eng, path); }
    // Title and text in one, so a test checks both at once. It is empty when there was no message.
    std::string lastMessage() const {
        return messages.count() ? messages.last().title + ": " + messages.last().text : "";
    }

    // The balances of the documents, in id order: "id:TotalPaid/Balance".
    std::string balances() {
        // The documents are picked by having a CFDi row. The opening documents made by the import
        // have none, so they stay out of this text and are read by openingDocuments().
        return rows(
            "SELECT DocumentID, TotalPaid, Balance FROM docDocument WHERE DocumentID IN (SELECT DocumentID "
            "FROM docDocumentCFD) ORDER BY DocumentID");
    }
    std::string operations() {
        // In id order, so the text also shows which operation was made first.
        return rows(
            "SELECT ModuleID, DocumentTypeID, DocRecipientID, DebitCreditCoef, Amount, Description FROM "
            "docFinancialOperation ORDER BY FinancialOperationID");
    }
    std::string payments() {
        // The third column is the amount of the whole operation, so two payments of 20 under one
        // operation of 40 read "2/20/40 1/20/40". The left join keeps a payment whose operation is
        // missing, with Null in that place.
        return rows(
            "SELECT p.DocumentID, p.Amount, o.Amount FROM docDocumentPayment AS p LEFT JOIN docFinancialOperation AS o "
            "ON "
            "o.FinancialOperationID = p.FinancialOperationID ORDER BY p.DocumentPaymentID");
    }
    std::string openingDocuments() {
        // These documents are known by the description of their line. In the expected texts the
        // last column is 3 while the balance is open and 1 once it is paid.
        return rows(
            "SELECT d.ModuleID, d.DocumentTypeID, d.DocRecipientID, d.Total, d.Balance, d.StatusPaidID FROM "
            "docDocument AS "
            "d INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID WHERE i.Description = 'Saldo Inicial' "
            "ORDER "
            "BY d.DocumentID");
    }
    // Everything the import may write or stage, to compare before and after a refused import.
    std::string everything() {
        // Row counts alone would miss a document that was paid down in place, so the sum of the
        // balances is added. The staging tables are read with their contents, which shows whether
        // a refused import emptied or refilled them.
        return rows("SELECT COUNT(*) FROM docDocument") + "|" + rows("SELECT COUNT(*) FROM docFinancialOperation") +
               "|" + rows("SELECT COUNT(*) FROM docDocumentPayment") + "|" +
               rows("SELECT COUNT(*) FROM orgBusinessEntity") + "|" + rows("SELECT COUNT(*) FROM orgFinancialEntity") +
               "|" + rows("SELECT COUNT(*) FROM orgProduct") + "|" + rows("SELECT COUNT(*) FROM orgDepot") + "|" +
               rows("SELECT SUM(Balance) FROM docDocument") + "|" + rows("SELECT * FROM ImportSaldosInicialesCliente") +
               "|" + rows("SELECT * FROM ImportSaldosInicialesBancos") + "|" +
               rows("SELECT * FROM ImportSaldosInicialesInventario");
    }

    fs::path dir;
};

// ---- Customers and suppliers ------------------------------------------------------------------

TEST_F(OpeningBalances, PartyDocumentsAreMatchedPaidDownAndSweptAsTheWorkedCasesSay) {
    struct Case {
        const char* name;
        std::function<void()> arrange;  // documents of the database
        std::vector<PartyRow> rows;     // customers' sheet
        std::string balances, operations, payments, opening;
    };
    // Filled by customerA while a case is being arranged. The lambdas hold it by reference, since
    // the party can be inserted only after the case's new database exists.
    std::int32_t a = 0;
    const auto customerA = [&] { a = party("AAA010101AAA"); };
    // Module, document type, recipient and sign of a collection from customers. The supplier
    // payments read 247/32/2/1/ instead.
    const std::string ops248 = "248/31/1/-1/";
    // The row's ConXML is shared out over the party's documents from the newest to the oldest.
    // Each keeps open what the remainder covers and the rest of its balance is paid, with one
    // operation for the party. Documents that no row claims are swept, that is, paid in full. The
    // expected texts follow the order of the fields: balances, operations, payments, opening
    // documents.
    const Case cases[] = {
        {"50, 30, 20 against 60",
         [&] {
             // Of the 60, the December document keeps its 50 and leaves 10. The November one keeps
             // 10 of its 30 and is paid 20, and nothing is left for October, which is paid its 20.
             // The operation is therefore 40, and its payments run from the newest document to the
             // oldest.
             customerA();
             invoice(1, a, 20, 0, "2026-10-01");
             invoice(1, a, 30, 0, "2026-11-01");
             invoice(1, a, 50, 0, "2026-12-01");
         },
         {{"AAA010101AAA", 0, 60}},
         "1/20/0 2/20/10 3/0/50",
         ops248 + "40/Saldos iniciales",
         "2/20/40 1/20/40",
         ""},
        {"50, 30, 20 against 120",
         [&] {
             // The three balances add up to 100, so all stay open and there is nothing to collect.
             // The 20 that no document covers become an opening document.
             customerA();
             invoice(1, a, 20, 0, "2026-10-01");
             invoice(1, a, 30, 0, "2026-11-01");
             invoice(1, a, 50, 0, "2026-12-01");
         },
         {{"AAA010101AAA", 0, 120}},
         "1/0/20 2/0/30 3/0/50",
         "",
         "",
         "21/5/1/20/20/3"},
        {"100 paid 20 against 30",
         [&] {
             // The open balance is 80, not the total of 100. Keeping 30 open means paying 50,
             // which added to the 20 already paid gives a TotalPaid of 70.
             customerA();
             invoice(1, a, 100, 20, "2026-10-01");
         },
         {{"AAA010101AAA", 0, 30}},
         "1/70/30",
         ops248 + "50/Saldos iniciales",
         "1/50/50",
         ""},
        {"a later document is claimed, not paid",
         [&] {
             // The first document is dated after the balance day, so a row of 0 says nothing about
             // it: it is neither paid by the matching nor swept afterwards. The December one is
             // paid its 10.
             customerA();
             invoice(1, a, 40, 0, "2027-01-15");
             invoice(1, a, 10, 0, "2026-12-01");
         },
         {{"AAA010101AAA", 0, 0}},
         "1/0/40 2/10/0",
         ops248 + "10/Saldos iniciales",
         "2/10/10",
         ""},
        {"no UUID: swept, and the row's XML balance becomes an opening document",
         [&] {
             // Without a UUID the document can't be matched to the ConXML of 100. It is swept for
             // 25, and the full 100 is opened anew instead of 75.
             customerA();
             invoice(1, a, 25, 0, "2026-10-01", {});
         },
         {{"AAA010101AAA", 0, 100}},
         "1/25/0",
         ops248 + "25/Saldos iniciales",
         "1/25/25",
         "21/5/1/100/100/3"},
        {"a party without row: one operation per RFC",
         [&] {
             // The sheet has no data rows, so each document is swept. Party B's two share an
             // operation of 10 + 15 = 25, paid newest first. Party C owes 7 as a customer and is
             // owed 9 as a supplier; these are not set against each other but give one operation
             // on each side.
             const std::int32_t b = party("BBB010101BBB");
             const std::int32_t c = party("CCC010101CCC");
             invoice(1, b, 10, 0, "2026-10-01");
             invoice(1, b, 15, 0, "2026-11-01");
             invoice(1, c, 7, 0, "2026-11-01");
             invoice(2, c, 9, 0, "2026-11-01");
         },
         {},
         "1/10/0 2/15/0 3/7/0 4/9/0",
         ops248 + "25/Saldos iniciales " + ops248 + "7/Saldos iniciales 247/32/2/1/9/Saldos iniciales",
         "2/15/25 1/10/25 3/7/7 4/9/9",
         ""},
        {"two CFDi rows: one document",
         [&] {
             // The document joins to two CFDi rows. Counted once per row it would give an
             // operation of 70 instead of 35.
             customerA();
             invoice(1, a, 35, 0, "2026-10-01", {"U", "V"});
         },
         {{"AAA010101AAA", 0, 0}},
         "1/35/0",
         ops248 + "35/Saldos iniciales",
         "1/35/35",
         ""},
        {"a swept party summing 0: no operation, no payment",
         [&] {
             // Both invoices were already paid in full, so the sum to sweep is 0 and an operation
             // of 0 must not be made.
             const std::int32_t d = party("DDD010101DDD");
             invoice(1, d, 10, 10, "2026-10-01");
             invoice(1, d, 10, 10, "2026-11-01");
         },
         {},
         "1/10/0 2/10/0",
         "",
         "",
         ""},
        {"SinXML: an opening document besides the matching",
         [&] { customerA(); },
         {{"AAA010101AAA", 500, 0}},
         "",
         "",
         "",
         "21/5/1/500/500/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before arrange, which inserts into the new database, and before partyBook,
        // whose file would be deleted with the folder.
        freshDatabase();
        c.arrange();
        // Stops the whole table at the first failed import, showing the message the user would
        // get.
        ASSERT_TRUE(import(partyBook("Clientes", c.rows))) << lastMessage();
        EXPECT_EQ(lastMessage(), "Saldos iniciales: Proceso terminado");
        EXPECT_EQ(balances(), c.balances);
        EXPECT_EQ(operations(), c.operations);
        EXPECT_EQ(payments(), c.payments);
        EXPECT_EQ(openingDocuments(), c.opening);
    }
}

TEST_F(OpeningBalances, SupplierRowsWorkOnSupplierDocumentsWithTheirOwnOperations) {
    // The same party is a supplier and a customer. The row of the suppliers' sheet must touch just
    // the first of its two invoices.
    const std::int32_t s = party("SSS010101SSS");
    invoice(2, s, 80, 0, "2026-10-01");
    invoice(1, s, 60, 0, "2026-10-01");  // the same RFC as a customer: swept on its own
    ASSERT_TRUE(import(partyBook("Proveedores", {{"SSS010101SSS", 300, 50}}))) << lastMessage();
    // The supplier invoice of 80 keeps the 50 of ConXML and is paid 30. The customer invoice is
    // paid in full even though the workbook has no customers' sheet: a missing sheet counts as one
    // without rows.
    EXPECT_EQ(balances(), "1/30/50 2/60/0");
    EXPECT_EQ(operations(), "247/32/2/1/30/Saldos iniciales 248/31/1/-1/60/Saldos iniciales");
    EXPECT_EQ(openingDocuments(), "32/5/2/300/300/3");
    // The supplier's opening document has no UUID: a second run sweeps it like any open supplier
    // invoice, and makes a new one.
    ASSERT_TRUE(import(partyBook("Proveedores", {{"SSS010101SSS", 300, 0}}))) << lastMessage();
    // The first opening document is now at balance 0 with status 1, and a new one of 300 stands
    // beside it. Repeating the import does not add up the balances.
    EXPECT_EQ(openingDocuments(), "32/5/2/300/0/1 32/5/2/300/300/3");
}

// ---- Opening documents -----------------------------------------------------------------------

TEST_F(OpeningBalances, OpeningDocumentsSplitTheTaxOutOfTheAmount) {
    // The modules are looked up once and passed to each call, so that the documents of one import
    // go to the same modules.
    const finance::OpeningBalanceModules modules = finance::openingBalanceModules(*db);
    const std::int32_t id =
        finance::CreateSaldoInicialDocument(*eng, modules, 1, 116, "NEW010101AAA", "", "2026-12-31");
    ASSERT_GT(id, 0);
    // The amount given includes the tax: 116 / 1.16 = 100 before tax and 16 of tax. The balance is
    // the full 116, for nothing has been paid.
    EXPECT_EQ(rows("SELECT Total, TotalTax, SubTotal, SubTotalWithDiscount, Balance, StatusPaidID, DateDocument FROM "
                   "docDocument WHERE DocumentID = ?",
                   {L(id)}),
              "116/16/100/100/116/3/2026-12-31");
    // The line carries amounts before tax, so its unit price and total are 100 and not 116. The
    // rate is kept as a fraction, 0.16.
    EXPECT_EQ(
        rows("SELECT Quantity, Description, TaxTypeID, TaxPerc, UnitPrice, Total, LineNumber FROM docDocumentItem "
             "WHERE DocumentID = ?",
             {L(id)}),
        "1/Saldo Inicial/16/0.16/100/100/1");
    // The party was made with its RFC key and the name for a party without one.
    EXPECT_EQ(rows("SELECT b.OfficialName, m.OfficialNumber, k.IdentificationName, k.IdentificationValue FROM "
                   "docDocument AS d INNER JOIN orgBusinessEntity AS b ON b.BusinessEntityID = d.BusinessEntityID "
                   "INNER JOIN orgBusinessEntityMainInfo AS m ON m.BusinessEntityID = b.BusinessEntityID INNER JOIN "
                   "orgIdentificationKey AS k ON k.BusinessEntityID = b.BusinessEntityID WHERE d.DocumentID = ?",
                   {L(id)}),
              "NO ESPECIFICADA/NEW010101AAA/R.F.C./NEW010101AAA");
    // The same RFC again: the party is found, not made twice.
    const int parties = count("SELECT COUNT(*) FROM orgBusinessEntity");
    // The second call asks for a supplier document and gives another name. The party is still
    // found by its RFC alone, so one party can serve both sides.
    finance::CreateSaldoInicialDocument(*eng, modules, 2, 10, "NEW010101AAA", "Otro", "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgBusinessEntity"), parties);

    const int documents = count("SELECT COUNT(*) FROM docDocument");
    // Without an RFC or with an amount that is not above zero the function returns 0. The two
    // counts below show that it does so before making the document or the party, as ZZZ010101ZZZ
    // would otherwise have been added.
    EXPECT_EQ(finance::CreateSaldoInicialDocument(*eng, modules, 1, 50, "", "X", ""), 0);
    EXPECT_EQ(finance::CreateSaldoInicialDocument(*eng, modules, 1, 0, "ZZZ010101ZZZ", "X", ""), 0);
    EXPECT_EQ(finance::CreateSaldoInicialDocument(*eng, modules, 1, -5, "ZZZ010101ZZZ", "X", ""), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), documents);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgBusinessEntity"), parties);

    // With no tax type marked as the default there is no rate to split by. The whole 116 becomes
    // the subtotal and the line gets tax type 0.
    exec("UPDATE engTaxType SET DefaultTax = 0");
    const std::int32_t untaxed = finance::CreateSaldoInicialDocument(*eng, modules, 2, 116, "NEW010101AAA", "", "");
    EXPECT_EQ(rows("SELECT ModuleID, DocumentTypeID, DocRecipientID, Total, TotalTax, SubTotal FROM docDocument WHERE "
                   "DocumentID = ?",
                   {L(untaxed)}),
              "32/5/2/116/0/116");
    EXPECT_EQ(rows("SELECT TaxTypeID, TaxPerc, UnitPrice FROM docDocumentItem WHERE DocumentID = ?", {L(untaxed)}),
              "0/0/116");
}

TEST_F(OpeningBalances, AModuleSettingThatCannotTakeTheDocumentsStopsTheImportBeforeAnything) {
    const std::int32_t a = party("AAA010101AAA");
    invoice(1, a, 50, 0, "2026-10-01");
    // A row left from an earlier import. It is part of everything(), so it tells whether the
    // staging tables were emptied before the settings were checked.
    exec("INSERT INTO ImportSaldosInicialesCliente (RFC, SinXML) VALUES ('ANTES', 1)");
    const std::string path = partyBook("Clientes", {{"AAA010101AAA", 100, 0}});
    // The first case names a module that does not exist. The others name real modules of the wrong
    // kind, such as 21, which has the right document type but customers as recipient. The workbook
    // holds just customers, yet a wrong supplier setting also stops it: the settings are checked
    // whatever sheets there are.
    const struct {
        const char* setting;
        const char* value;
        std::string said;
    } cases[] = {
        {finance::kOpeningSupplierModuleSetting, "152",
         "El módulo 152 que el parámetro \"SaldosInicialesModuloProveedores\" señala para los saldos iniciales de "
         "proveedores no existe."},
        {finance::kOpeningSupplierModuleSetting, "21",
         "El módulo 21 que el parámetro \"SaldosInicialesModuloProveedores\" señala para los saldos iniciales de "
         "proveedores no es de facturas de proveedores (tipo de documento 5, destinatario 2)."},
        {finance::kOpeningCustomerModuleSetting, "20",
         "El módulo 20 que el parámetro \"SaldosInicialesModuloClientes\" señala para los saldos iniciales de clientes "
         "no es de facturas de clientes (tipo de documento 5, destinatario 1)."},
        {finance::kOpeningCollectionModuleSetting, "247",
         "El módulo 247 que el parámetro \"SaldosInicialesModuloCobros\" señala para los cobros de saldos iniciales no "
         "es de cobros a clientes (destinatario 1)."},
    };
    // Taken once, before the loop. Each case must leave the database as it was, so the same text
    // serves for the next.
    const std::string before = everything();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        engine::SaveDefaultValue(*db, c.setting, rt::Variant(c.value));
        messages.clear();
        EXPECT_FALSE(import(path));
        EXPECT_EQ(messages.count(), 1u);
        EXPECT_EQ(lastMessage(), "ImportarSaldosIniciales: " + c.said);
        EXPECT_EQ(everything(), before);
        // A null value brings back the default module. Without this the first wrong setting would
        // still be there and hide the one under test in the next case.
        engine::SaveDefaultValue(*db, c.setting, rt::Variant::null());
    }
    // Back to the defaults, the import runs.
    EXPECT_TRUE(import(path)) << lastMessage();
}

// ---- Staging ----------------------------------------------------------------------------------

TEST_F(OpeningBalances, SheetsAreStagedByTheirLowerCaseNamesAndEveryTableEmptiedFirst) {
    // Rows from an earlier import in two tables for which the workbook below has no sheet that is
    // read. They have to go all the same, or old balances would be imported again.
    exec(
        "INSERT INTO ImportSaldosInicialesBancos (NombreCuenta, Saldo, FechaSaldo) VALUES ('Anterior', 5, "
        "'2020-01-01')");
    exec("INSERT INTO ImportSaldosInicialesProveedor (RFC, SinXML) VALUES ('ANTERIOR', 0)");
    xlsxbuild::Book book;
    // The name in capitals still matches. Row 3 has its amount and date as text, "1,250.50" and
    // "31/12/2026", and both are converted. Row 4 ends after the name: its amounts become 0 and
    // its date Null, with a warning. In row 5 the first cell is a formula whose result is an empty
    // text, which ends the reading, so row 6 is not staged though it has an RFC.
    book.sheet("CLIENTES")
        .row(1, {str("RFC")})
        .row(2, {str("AAA010101AAA"), str("Uno"), num(0), num(0), str("nota"), xlsxbuild::date(kBalanceDay)})
        .row(3, {str("BBB010101BBB"), str("Dos"), str("1,250.50"), num(0), num(9), str("31/12/2026")})
        .row(4, {str("EEE010101EEE"), str("Cinco")})
        .row(5, {xlsxbuild::formulaText("IF(B5=\"\",\"x\",\"\")", ""), str("después del final")})
        .row(6, {str("FFF010101FFF"), str("no se lee")});
    // The blank at the end of the name is deliberate. Names are compared in lower case but not
    // trimmed, so this sheet is not taken for the banks' and its row is not staged.
    book.sheet("Bancos ").row(1, {str("Cuenta")}).row(2, {str("Ignorada"), str("1"), str("B"), num(10)});
    ASSERT_TRUE(import(write(book))) << lastMessage();
    EXPECT_EQ(rows("SELECT RFC, RazonSocial, SinXML, ConXML, FechaSaldo FROM ImportSaldosInicialesCliente ORDER BY ID"),
              "AAA010101AAA/Uno/0/0/2026-12-31 BBB010101BBB/Dos/1250.5/0/2026-12-31 EEE010101EEE/Cinco/0/0/Null");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ImportSaldosInicialesBancos"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ImportSaldosInicialesProveedor"), 0);
    ASSERT_EQ(messages.count(), 2u);
    // One warning for the missing date of row 4, then the closing message. A missing date is told
    // but does not stop the customers' sheet.
    const std::vector<std::string> said = {"Fecha inválida ''", "Proceso terminado"};
    for (std::size_t i = 0; i < said.size(); ++i) {
        EXPECT_EQ(messages.entries()[i].text, said[i]);
        // The warning's title carries the sheet name as written in the workbook, in capitals, and
        // not in the lower case used to match it.
        EXPECT_EQ(messages.entries()[i].title, i < 1 ? "Saldos inciales - CLIENTES" : "Saldos iniciales");
    }
}

TEST_F(OpeningBalances, AWordInANumberColumnStopsTheImportWithNothingKept) {
    exec("INSERT INTO ImportSaldosInicialesCliente (RFC, SinXML) VALUES ('ANTES', 1)");
    const std::int32_t a = party("AAA010101AAA");
    invoice(1, a, 50, 0, "2026-10-01");
    xlsxbuild::Book book;
    // The good row comes before the bad one, so an import that staged row by row without undoing
    // it would leave the first row behind.
    book.sheet("Clientes")
        .row(1, {str("RFC")})
        .row(2, {str("AAA010101AAA"), str("Uno"), num(10), num(0), str(""), xlsxbuild::date(kBalanceDay)})
        .row(3, {str("BBB010101BBB"), str("Dos"), str("cien"), num(0), str(""), xlsxbuild::date(kBalanceDay)});
    // Taken after the seeding and before the import, so it includes the earlier staged row, which
    // must survive the refusal.
    const std::string before = everything();
    EXPECT_FALSE(import(write(book)));
    EXPECT_EQ(lastMessage(),
              "ImportarSaldosIniciales: La celda C3 de la hoja \"Clientes\" tiene \"cien\", que no es un número.");
    EXPECT_EQ(everything(), before);
}

TEST_F(OpeningBalances, ABadCellInAnySheetRefusesTheWholeWorkbookNamingTheCell) {
    using namespace xlsxbuild;
    // The depot and the product exist beforehand, so the stock sheet's rows have nothing wrong
    // with them but the one cell a case replaces.
    exec("INSERT INTO orgDepot (DepotID, DepotName) VALUES (1, 'Central')");
    exec("INSERT INTO orgProduct (ProductID, ProductName, TaxTypeID) VALUES (5, 'Tornillo', 1)");
    const std::int32_t a = party("AAA010101AAA");
    invoice(1, a, 50, 0, "2026-10-01");
    exec("INSERT INTO ImportSaldosInicialesCliente (RFC, SinXML) VALUES ('ANTES', 1)");
    // The end of the message shared by the two cases where a formula has no stored result. The
    // import reads stored results and does not calculate formulas.
    const std::string noResult = "una fórmula sin resultado guardado: ábrala en Excel, guárdela y vuelva a importarla.";
    // The column counts from 1 and the bad cell is put in row 3 of its sheet, so column 4 is
    // reported as D3. The cases cover error values, formulas without a result, words for numbers,
    // amounts out of range, and dates that are no real day.
    const struct {
        const char* name;
        const char* sheet;  // the sheet whose second data row gets the bad cell
        std::uint32_t col;
        Cell bad;
        std::string said;
    } cases[] = {
        {"an error in a balance", "Clientes", 3, error("#DIV/0!", "C2/0"),
         "La celda C3 de la hoja \"Clientes\" tiene el error #DIV/0!."},
        {"an error in the RFC", "Clientes", 1, error("#N/A"),
         "La celda A3 de la hoja \"Clientes\" tiene el error #N/A."},
        {"a balance without its result", "Clientes", 4, formulaWithoutResult("C3*2"),
         "La celda D3 de la hoja \"Clientes\" tiene " + noResult},
        {"a date without its result", "Bancos", 5, formulaWithoutResult("TODAY()"),
         "La celda E3 de la hoja \"Bancos\" tiene " + noResult},
        {"a word in a bank balance", "Bancos", 4, str("diez mil"),
         "La celda D3 de la hoja \"Bancos\" tiene \"diez mil\", que no es un número."},
        {"a count of 1e300", "Inventarios", 4, num(1e300),
         "La celda D3 de la hoja \"Inventarios\" tiene 1e+300, un número fuera de rango."},
        {"a cost of 1e300", "Inventarios", 5, num(1e300),
         "La celda E3 de la hoja \"Inventarios\" tiene 1e+300, un número fuera de rango."},
        // Each within the range, their product (1e12 × 1.000001) beyond it.
        {"a count's value beyond the range", "Inventarios", 5, num(1.000001),
         "La celda E3 de la hoja \"Inventarios\" tiene \"1.000001\", que por la cantidad de la celda D3 da un "
         "importe fuera de rango."},
        {"a thirteenth month", "Clientes", 6, str("2026-13-01"),
         "La celda F3 de la hoja \"Clientes\" tiene \"2026-13-01\", que no es una fecha."},
        {"a 30th of February", "Bancos", 5, str("2026-02-30"),
         "La celda E3 de la hoja \"Bancos\" tiene \"2026-02-30\", que no es una fecha."},
        {"a word for a date", "Inventarios", 6, str("ayer"),
         "La celda F3 de la hoja \"Inventarios\" tiene \"ayer\", que no es una fecha."},
        {"a plain number for a date", "Clientes", 6, num(46387),
         "La celda F3 de la hoja \"Clientes\" tiene \"46387\", que no es una fecha."},
    };
    const std::string before = everything();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Good rows are built anew for each case, so that the cell spoiled in one case does not
        // carry over to the next.
        std::vector<Cell> customer = {str("AAA010101AAA"),         str("Uno"), num(500), num(0), str(""),
                                      xlsxbuild::date(kBalanceDay)};
        std::vector<Cell> bank = {str("Cheques"), str("111"), str("BBVA"), num(10000), xlsxbuild::date(kBalanceDay)};
        // A count of 1e12 at 1: a value at the edge of the range, taken.
        std::vector<Cell> stock = {str("Central"), num(5), str("Tornillo"),
                                   num(1e12),      num(1), xlsxbuild::date(kBalanceDay)};
        // A reference, not a copy: the cell has to change in the row that is written to the
        // workbook further down.
        std::vector<Cell>& bad = std::string(c.sheet) == "Clientes" ? customer
                                 : std::string(c.sheet) == "Bancos" ? bank
                                                                    : stock;
        // The cases count columns from 1 and the vector from 0.
        bad[c.col - 1] = c.bad;
        Book book;
        // Sheets the import does not read are not looked at, whatever they hold.
        book.sheet("Notas").row(1, {error("#DIV/0!"), formulaWithoutResult("A1")});
        // Each sheet has a good row before the one under test. When the bad cell is in the last
        // sheet, the customers' and banks' rows before it must not stay staged or be posted
        // either.
        book.sheet("Clientes")
            .row(1, {str("RFC")})
            .row(2, {str("AAA010101AAA"), str("Uno"), num(1), num(0), str(""), xlsxbuild::date(kBalanceDay)})
            .row(3, customer);
        book.sheet("Bancos")
            .row(1, {str("Cuenta")})
            .row(2, {str("Caja"), str("1"), str("B"), num(5), xlsxbuild::date(kBalanceDay)})
            .row(3, bank);
        book.sheet("Inventarios")
            .row(1, {str("Almacén")})
            .row(2, {str("Central"), num(5), str("Tornillo"), num(4), num(5), xlsxbuild::date(kBalanceDay)})
            .row(3, stock);
        messages.clear();
        EXPECT_FALSE(import(write(book)));
        EXPECT_EQ(lastMessage(), "ImportarSaldosIniciales: " + c.said);
        // One message for the whole workbook: the import stops at the bad cell and does not go on
        // to report success or other faults.
        EXPECT_EQ(messages.count(), 1u);
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(OpeningBalances, FilesThatAreNotGoodWorkbooksGiveOneMessageAndNothingIsStagedOrWritten) {
    exec("INSERT INTO ImportSaldosInicialesCliente (RFC, SinXML) VALUES ('ANTES', 1)");
    const std::int32_t a = party("AAA010101AAA");
    invoice(1, a, 50, 0, "2026-10-01");
    // A workbook that would import. It is made just to have real bytes to cut in half.
    const std::string good = partyBook("Clientes", {{"AAA010101AAA", 10, 0}});
    std::ifstream in(good, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto put = [&](const std::string& name, const std::string& content) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before its path is returned.
        std::ofstream((dir / name).string(), std::ios::binary) << content;
        return (dir / name).string();
    };
    // A well-formed workbook that is refused for its size alone, once the cap on its unpacked
    // content is lowered below.
    xlsxbuild::Book large;
    xlsxbuild::Sheet& sheet = large.sheet("Clientes");
    for (int r = 1; r <= 12000; ++r) sheet.row(r, {str("renglón de relleno para crecer"), num(r)});
    // In order: an empty file, half a workbook, plain text and a PDF heading under a workbook's
    // extension, a workbook above the cap, and a path where no file was made.
    const std::string paths[] = {
        put("vacio.xlsx", ""),
        put("cortado.xlsx", bytes.substr(0, bytes.size() / 2)),
        put("texto.xlsx", "RFC,Saldo\n"),
        put("documento.xlsx", "%PDF-1.4\n%%EOF\n"),
        write(large, "grande.xlsx"),
        (dir / "no-existe.xlsx").string(),
    };
    // Set before the snapshot and after the files are written. At this cap the 12,000 rows are too
    // much, without the test having to write a really huge file.
    engine::SaveDefaultValue(*db, office::kWorkbookUnpackedCapSetting, rt::Variant("1"));
    const std::string before = everything();
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        messages.clear();
        EXPECT_FALSE(import(p));
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().title, "ImportarSaldosIniciales");
        // The message has to quote the full path, so the user can tell which file was refused.
        EXPECT_NE(messages.last().text.find("'" + p + "'"), std::string::npos) << messages.last().text;
        EXPECT_EQ(everything(), before);
    }
}

// ---- Banks ------------------------------------------------------------------------------------

TEST_F(OpeningBalances, BankBalancesAreCancelledAndPostedOnTheCompanysAccounts) {
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityNumber, "
        "FinancialEntityTypeID, BusinessEntityID) VALUES (10, 'Cheques', '111', 1, 1), (11, 'Inversión', '222', 1, 1), "
        "(12, 'Ajena', '333', 1, 99)");
    // The signed amount is what counts for an account's balance. Amount holds the same figure
    // without its sign, as the operations made by the import do.
    const auto operation = [&](std::int32_t account, double signedAmount, const std::string& date) {
        exec(
            "INSERT INTO docFinancialOperation (FinancialEntityID, FinancialEntityAmount, Amount, DateOperation) "
            "VALUES "
            "(?, ?, ?, ?)",
            {L(account), rt::Variant(signedAmount), rt::Variant(std::abs(signedAmount)), rt::Variant(date)});
    };
    // Account 10 stands at 200 - 50 = 150 on the balance day. The second operation is at 18:00 of
    // that very day, so the day counts to its end and not just from midnight.
    operation(10, 200, "2026-11-01 10:00:00");
    operation(10, -50, "2026-12-31 18:00:00");
    operation(10, 999, "2027-01-02 00:00:00");  // after the date: neither counted nor touched
    operation(11, -40, "2026-12-01 00:00:00");
    operation(12, 70, "2026-12-01 00:00:00");
    xlsxbuild::Book book;
    // Row 2 finds its account by name. Row 3 finds account 11 by its number 222 although the name
    // differs. Row 4 has the name of an account that belongs to another company, so a new one is
    // made. Row 5 has a balance of 0 and no account of that name, and neither an account nor an
    // operation comes of it.
    book.sheet("Bancos")
        .row(1, {str("Cuenta")})
        .row(2, {str("Cheques"), str(""), str(""), num(100), xlsxbuild::date(kBalanceDay)})
        .row(3, {str("Otro nombre"), str("222"), str(""), num(100), xlsxbuild::date(kBalanceDay)})
        .row(4, {str("Ajena"), str(""), str("BBVA BANCOMER"), num(100), xlsxbuild::date(kBalanceDay)})
        .row(5, {str("Sin saldo"), str(""), str(""), num(0), xlsxbuild::date(kBalanceDay)});
    ASSERT_TRUE(import(write(book))) << lastMessage();
    // An account is first brought to zero, then given the sheet's balance. Account 10 gets -150
    // and +100, account 11 gets +40 against its -40 and then +100. The new account 13 had nothing
    // to cancel, so it has a single operation.
    EXPECT_EQ(rows("SELECT FinancialEntityID, DebitCreditCoef, Amount, FinancialEntityAmount, PaymentMethodID, "
                   "Description, DateOperation FROM docFinancialOperation WHERE Description = 'Saldo Inicial' ORDER BY "
                   "FinancialOperationID"),
              "10/-1/150/-150/99/Saldo Inicial/2026-12-31 10/1/100/100/99/Saldo Inicial/2026-12-31 "
              "11/1/40/40/99/Saldo Inicial/2026-12-31 11/1/100/100/99/Saldo Inicial/2026-12-31 "
              "13/1/100/100/99/Saldo Inicial/2026-12-31");
    // Another company's account of that name is not the company's: a new account with its bank.
    EXPECT_EQ(rows("SELECT FinancialEntityName, BusinessEntityID, FinancialEntityTypeID, BankName, BankCode FROM "
                   "orgFinancialEntity WHERE FinancialEntityID = 13"),
              "Ajena/1/1/BBVA BANCOMER/12");
    // 200 - 50 - 150 + 100 = 100. The 999 of January is left out because it lies after the date
    // asked for.
    EXPECT_DOUBLE_EQ(finance::GetSaldoBancoAFecha(*eng, 10, "2026-12-31"), 100);
    EXPECT_DOUBLE_EQ(finance::GetSaldoBancoAFecha(*eng, 11, "2026-12-31"), 100);
}

// The customers' sheet is good and would give an opening document of 500, but the bank sheet
// fails. Both phases must be undone together, along with the staging, so that the workbook can be
// corrected and imported again without doubling the customers' balances.
TEST_F(OpeningBalances, AFailureInTheBankPhaseLeavesTheDatabaseAsBefore) {
    const std::int32_t a = party("AAA010101AAA");
    invoice(1, a, 50, 0, "2026-10-01");
    exec("INSERT INTO ImportSaldosInicialesCliente (RFC, SinXML) VALUES ('ANTES', 1)");
    xlsxbuild::Book book;
    book.sheet("Clientes")
        .row(1, {str("RFC")})
        .row(2, {str("AAA010101AAA"), str("Uno"), num(500), num(0), str(""), xlsxbuild::date(kBalanceDay)});
    // The date cell left empty: told, then the account cannot be opened without its day.
    book.sheet("Bancos").row(1, {str("Cuenta")}).row(2, {str("Nueva"), str(""), str(""), num(100)});
    const std::string before = everything();
    EXPECT_FALSE(import(write(book)));
    // Here the missing date stops the import, unlike in the customers' sheet, where it gives just
    // a warning.
    EXPECT_EQ(lastMessage(),
              "ImportarSaldosIniciales: La cuenta \"Nueva\" de la hoja \"Bancos\" no tiene fecha de saldo.");
    EXPECT_EQ(everything(), before);
}

// ---- Stock ------------------------------------------------------------------------------------

TEST_F(OpeningBalances, StockCountsBecomeOneCountDocumentPerDepotAgainstTheKardex) {
    exec("INSERT INTO orgDepot (DepotID, DepotName) VALUES (1, 'Central')");
    exec("INSERT INTO orgProduct (ProductID, ProductName, TaxTypeID) VALUES (5, 'Tornillo', 1), (6, 'Tuerca', 16)");
    // The earlier document that the kardex rows below belong to. Its high number keeps it apart
    // from the documents the import makes.
    exec("INSERT INTO docDocument (DocumentID, DateDocument) VALUES (900, '2026-11-01 00:00:00')");
    // Up to the balance day product 5 has 10 - 3 = 7 and product 6 has 7. The -3 falls on the day
    // itself, at 09:00, and is counted; the 100 of January is not.
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, DateTransaction) VALUES "
        "(900, 5, 1, 10, '2026-11-01 00:00:00'), (900, 5, 1, -3, '2026-12-31 09:00:00'), "
        "(900, 5, 1, 100, '2027-01-05 00:00:00'), (900, 6, 1, 7, '2026-11-01 00:00:00')");
    xlsxbuild::Book book;
    // Rows 3 and 4 count the same product in the same depot and must be added, 4 + 3 = 7. Row 5
    // names a depot and a product that do not exist, and the product made for it gets the next id,
    // 7, not the sheet's 77. Row 6 has product 0 and is passed over.
    book.sheet("Inventarios")
        .row(1, {str("Almacén")})
        .row(2, {str("Central"), num(5), str("Tornillo"), num(10), num(5), xlsxbuild::date(kBalanceDay)})
        .row(3, {str("Central"), num(6), str("Tuerca"), num(4), num(2), xlsxbuild::date(kBalanceDay)})
        .row(4, {str("Central"), num(6), str("Tuerca"), num(3), num(2), xlsxbuild::date(kBalanceDay)})
        .row(5, {str("Norte"), num(77), str("Arandela"), num(4), num(10), xlsxbuild::date(kBalanceDay)})
        .row(6, {str("Norte"), num(0), str("sin producto"), num(4), num(10), xlsxbuild::date(kBalanceDay)});
    ASSERT_TRUE(import(write(book))) << lastMessage();
    // Kardex 7 up to the date: a count of 10 at 5 moves 3 worth 15; the product's own tax (type 1, 0 %).
    // Tuerca counted 4 and 3 in one depot: one line of 7 against its kardex 7.
    // Arandela is new: made with the default tax, in a new depot.
    EXPECT_EQ(
        rows("SELECT d.ModuleID, d.DocumentTypeID, d.DocRecipientID, o.DepotName, i.ProductID, i.Description, "
             "i.QuantityInventory, i.Quantity, i.UnitPrice, i.Total, i.TaxTypeID, i.TaxPerc FROM docDocumentItem AS "
             "i INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID INNER JOIN orgDepot AS o ON o.DepotID = "
             "d.DepotID ORDER BY i.DocumentItemID"),
        "42/19/3/Central/5/Tornillo/10/3/5/15/1/0 42/19/3/Central/6/Tuerca/7/0/2/0/16/0.16 "
        "42/19/3/Norte/7/Arandela/4/4/10/40/16/0.16");
    // Central's document has the 15 of the screws at 0 % and nothing for the nuts, whose count
    // agreed with the kardex. Norte's has 4 x 10 = 40 and 16 % of it, 6.4.
    EXPECT_EQ(rows("SELECT SubTotal, TotalTax, Total, DateDocument FROM docDocument WHERE ModuleID = 42 ORDER BY "
                   "DocumentID"),
              "15/0/15/2026-12-31 40/6.4/46.4/2026-12-31");
    // The stock was affected: the kardex up to the date now reads the counts.
    EXPECT_EQ(rows("SELECT SUM(Quantity) FROM orgProductKardex WHERE ProductID = 5 AND DepotID = 1 AND DateTransaction "
                   "<= '2026-12-31 23:59:59'"),
              "10");
}

// A count document's tax is what its products' tax types come to by the line arithmetic, not the
// line times the type's IVA rate, and a withholding is stored and taken off the total and the
// balance. Worked by hand: 10 counted at 10 of an IEPS 8 % product (type 7) give IEPS 8.00 and IVA
// 16 % of 108 = 17.28, tax 25.28, total 125.28; one at 1000 of a fee (type 5: IVA 16 %, IVA
// withheld 10.6667 %, ISR withheld 10 %) gives IVA 160, withheld 106.667 + 100 = 206.67, total
// 953.33. The lines keep their type's IVA rate.
TEST_F(OpeningBalances, CountDocumentsTakeTheirTaxesFromTheTaxTypes) {
    exec("INSERT INTO orgProduct (ProductID, ProductName, TaxTypeID) VALUES (5, 'Refresco', 7), (6, 'Asesoría', 5)");
    xlsxbuild::Book book;
    // Neither depot exists yet, so both are made. With one product in each, a document's totals
    // show the taxes of a single tax type.
    book.sheet("Inventarios")
        .row(1, {str("Almacén")})
        .row(2, {str("Central"), num(5), str("Refresco"), num(10), num(10), xlsxbuild::date(kBalanceDay)})
        .row(3, {str("Norte"), num(6), str("Asesoría"), num(1), num(1000), xlsxbuild::date(kBalanceDay)});
    ASSERT_TRUE(import(write(book))) << lastMessage();
    // The withheld tax has its own column and is not netted into TotalTax: 1000 + 160 - 206.67 =
    // 953.33.
    EXPECT_EQ(rows("SELECT o.DepotName, d.SubTotal, d.TotalTax, d.TotalRetention, d.Total, d.Balance FROM docDocument "
                   "AS d INNER JOIN orgDepot AS o ON o.DepotID = d.DepotID WHERE d.ModuleID = 42 ORDER BY o.DepotName"),
              "Central/100/25.28/0/125.28/125.28 Norte/1000/160/206.67/953.33/953.33");
    // The other taxes show just in the document's totals. A line does not hold enough to work them
    // out again without its tax type.
    EXPECT_EQ(rows("SELECT ProductID, Total, TaxTypeID, TaxPerc FROM docDocumentItem ORDER BY ProductID"),
              "5/100/7/0.16 6/1000/5/0.16");
}

// A count line's total is its quantity times its cost at the depot documents' price decimals (six),
// as the window and the CFDi work a line out. Worked by hand: 100,000 counted at 0.12345649 give
// 100,000 x 0.123456 = 12,345.60; 3 at 2.50 give 7.50. One depot: subtotal and total 12,353.10.
TEST_F(OpeningBalances, ACountLinesTotalIsItsQuantityTimesItsCostByTheLineArithmetic) {
    exec("INSERT INTO orgProduct (ProductID, ProductName, TaxTypeID) VALUES (5, 'Tornillo', 1), (6, 'Tuerca', 1)");
    xlsxbuild::Book book;
    // The first cost has eight decimals. Multiplied as it stands it would give 12,345.649, or
    // 12,345.65, so the five cents of difference show whether the cost was rounded first.
    book.sheet("Inventarios")
        .row(1, {str("Almacén")})
        .row(2, {str("Central"), num(5), str("Tornillo"), num(100000), num(0.12345649), xlsxbuild::date(kBalanceDay)})
        .row(3, {str("Central"), num(6), str("Tuerca"), num(3), num(2.5), xlsxbuild::date(kBalanceDay)});
    ASSERT_TRUE(import(write(book))) << lastMessage();
    EXPECT_EQ(rows("SELECT ProductID, Quantity, Total FROM docDocumentItem ORDER BY ProductID"),
              "5/100000/12345.6 6/3/7.5");
    // The document adds up the lines' rounded totals, 12,345.60 + 7.50, and product type 1 adds no
    // tax.
    EXPECT_EQ(rows("SELECT SubTotal, Total FROM docDocument WHERE ModuleID = 42"), "12353.1/12353.1");
}

// Each depot's count document takes its lines and totals under one move of its version.
TEST_F(OpeningBalances, EachCountDocumentVersionMovesOnce) {
    // On a server database the triggers that do the counting are not available, so the test is
    // skipped there instead of failing.
    if (db->server()) GTEST_SKIP() << "counted by SQLite's temporary triggers";
    exec("INSERT INTO orgProduct (ProductID, ProductName, TaxTypeID) VALUES (5, 'Tornillo', 1), (6, 'Tuerca', 16)");
    xlsxbuild::Book book;
    // Three lines for one depot and two for the other, so a version that moved once per line would
    // show as more than 1.
    book.sheet("Inventarios")
        .row(1, {str("Almacén")})
        .row(2, {str("Central"), num(5), str("Tornillo"), num(10), num(5), xlsxbuild::date(kBalanceDay)})
        .row(3, {str("Central"), num(6), str("Tuerca"), num(4), num(2), xlsxbuild::date(kBalanceDay)})
        .row(4, {str("Central"), num(77), str("Arandela"), num(4), num(10), xlsxbuild::date(kBalanceDay)})
        .row(5, {str("Norte"), num(5), str("Tornillo"), num(2), num(5), xlsxbuild::date(kBalanceDay)})
        .row(6, {str("Norte"), num(6), str("Tuerca"), num(3), num(2), xlsxbuild::date(kBalanceDay)});
    // Set up after the seeding and just before the import, so that what it counts comes from the
    // import.
    testsupport::VersionMoves moves(*db);
    ASSERT_TRUE(import(write(book))) << lastMessage();
    // Makes sure the lines did arrive. A document that was left without lines could also show a
    // single move.
    EXPECT_EQ(rows("SELECT o.DepotName, COUNT(*) FROM docDocumentItem AS i INNER JOIN docDocument AS d ON d.DocumentID "
                   "= i.DocumentID INNER JOIN orgDepot AS o ON o.DepotID = d.DepotID WHERE d.ModuleID = 42 GROUP BY "
                   "o.DepotName ORDER BY o.DepotName"),
              "Central/3 Norte/2");
    std::string moved;
    // Asks for each depot's document by name and in a fixed order, because the ids are given out
    // by the import.
    for (const char* depot : {"Central", "Norte"})
        moved += std::to_string(moves.of(rt::CLng(
                     scalar("SELECT d.DocumentID FROM docDocument AS d INNER JOIN orgDepot AS o ON o.DepotID = "
                            "d.DepotID WHERE d.ModuleID = 42 AND o.DepotName = ?",
                            {rt::Variant(depot)})))) +
                 " ";
    EXPECT_EQ(moved, "1 1 ");
    // Whatever held the versions back while the lines were written must be released by the end of
    // the import.
    EXPECT_EQ(moves.holdsLeft(), 0);
}

TEST_F(OpeningBalances, ACountOfFewerUnitsMovesStockOut) {
    exec("INSERT INTO orgDepot (DepotID, DepotName) VALUES (1, 'Central')");
    exec("INSERT INTO orgProduct (ProductID, ProductName, TaxTypeID) VALUES (5, 'Tornillo', 1)");
    exec("INSERT INTO docDocument (DocumentID, DateDocument) VALUES (900, '2026-11-01 00:00:00')");
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, DateTransaction) VALUES "
        "(900, 5, 1, 7, '2026-11-01 00:00:00')");
    xlsxbuild::Book book;
    // The kardex has 7 and the count says 4, so the line moves 4 - 7 = -3. At a cost of 5 its
    // total is -15: the sign is kept, while QuantityInventory holds the count itself.
    book.sheet("Inventarios")
        .row(1, {str("Almacén")})
        .row(2, {str("Central"), num(5), str("Tornillo"), num(4), num(5), xlsxbuild::date(kBalanceDay)});
    ASSERT_TRUE(import(write(book))) << lastMessage();
    EXPECT_EQ(rows("SELECT QuantityInventory, Quantity, Total FROM docDocumentItem"), "4/-3/-15");
}

TEST_F(OpeningBalances, WithoutACountModuleNothingIsWritten) {
    // Module 42 is the count module through its document type 19. Taking the type away leaves no
    // module to register counts in.
    exec("UPDATE engModuleParameter SET Value = '0' WHERE ModuleID = 42 AND ParameterKey = 'DocumentTypeID'");
    const std::int32_t a = party("AAA010101AAA");
    invoice(1, a, 50, 0, "2026-10-01");
    xlsxbuild::Book book;
    // The customers' sheet is good, with an open invoice to sweep and 500 to open. None of it may
    // be written when the counts of the other sheet have nowhere to go.
    book.sheet("Clientes")
        .row(1, {str("RFC")})
        .row(2, {str("AAA010101AAA"), str("Uno"), num(500), num(0), str(""), xlsxbuild::date(kBalanceDay)});
    book.sheet("Inventarios")
        .row(1, {str("Almacén")})
        .row(2, {str("Central"), num(5), str("Tornillo"), num(4), num(5), xlsxbuild::date(kBalanceDay)});
    const std::string before = everything();
    EXPECT_FALSE(import(write(book)));
    EXPECT_EQ(lastMessage(),
              "ImportarSaldosIniciales: No hay un módulo de inventario físico (tipo de documento 19): los conteos de "
              "la hoja \"Inventarios\" no tienen dónde registrarse.");
    EXPECT_EQ(everything(), before);
}

}  // namespace
