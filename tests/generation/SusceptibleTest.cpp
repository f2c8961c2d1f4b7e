// Contract invoices gathered into a susceptible document: the check that refuses a selection,
// and the document made, written whole or not at all. The invoices are made as the program makes
// them: a sale of the contract module, invoiced through CopySaleToInvoice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SaleInvoicingFixture.h"
#include "generation/CopySaleToInvoice.h"
#include "generation/NuevoSusceptible.h"
#include "generation/RecipeModules.h"
#include "host/ModuleState.h"

namespace {

using generation::NuevoSusceptible;
using rt::Variant;

// Runs NuevoSusceptible against the test database and compares its return value, its messages and
// the rows it leaves. The fixture replaces the folio source and the opening of the document with
// its own callbacks, so side effects can be read from opened, messages and MustRefreshList. A test
// builds invoices with contractInvoice, passes their ids to run as comma-separated text, and reads
// the result back through all and destination. An invoice counts as gathered when its
// DestinationDocumentID holds the new document's id.
constexpr std::int32_t kContractSale = generation::RecipeModules{}.SaleModuleID;
constexpr std::int32_t kPublicClientSale = 1101;
constexpr std::int32_t kContractDocument = 1083;
constexpr std::int32_t kOrder = 158;

class Susceptible : public SaleInvoicingDb {
protected:
    void SetUp() override {
        SaleInvoicingDb::SetUp();
        // OR IGNORE keeps a module row that is already there, so the base fixture may hold the
        // same ids.
        for (const auto& [id, name] :
             {std::pair{kContractSale, "Ventas de contrato"}, std::pair{kPublicClientSale, "Ventas público"},
              std::pair{kContractDocument, "Contratos"}})
            exec(
                "INSERT OR IGNORE INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase) VALUES (?, ?, 'Document', "
                "0)",
                {Variant(id), Variant(name)});
        // The module state lives outside the fixture, so a refresh request left by an earlier run
        // has to be cleared here.
        document::moduleState().MustRefreshList = 0;
        // A fixed folio makes the header's expected text predictable: S9.
        susceptible.nextFolio = [](std::int32_t, const std::string&, std::int32_t) { return std::string("S9"); };
        // Only records the call, so a test can tell that nothing was opened, or exactly which
        // document was.
        susceptible.openDocument = [this](std::int32_t moduleID, std::int32_t id) {
            opened.emplace_back(moduleID, id);
        };
    }
    // A sale of `moduleID` for the customer and project, with a 100 line at 16 % and a 50 line at
    // 0 %, invoiced through CopySaleToInvoice; the invoice's id.
    std::int32_t contractInvoice(std::int32_t saleID, std::int32_t customer, std::int32_t project,
                                 std::int32_t moduleID = kContractSale) {
        // The header carries 150 without tax, and its folio is the sale's own id as text.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "ProjectID, Folio, Title, DateDocument, Total, SubTotal, CurrencyID) VALUES (?, ?, 3, 1, ?, ?, ?, 'Obra', "
            "'2024-03-05 10:00:00', 150, 150, 3)",
            {Variant(saleID), Variant(moduleID), Variant(customer), Variant(project), Variant(std::to_string(saleID))});
        line(saleID, 1, {.quantity = 1, .price = 100, .total = 100, .taxType = 1});
        line(saleID, 2, {.quantity = 1, .price = 50, .total = 50, .taxType = 2});
        // The rates follow the tax type: 0.16 for type 1 and 0 for type 2. They must be in place
        // before the sale is copied, because the tests expect the gathered lines to carry them.
        exec("UPDATE docDocumentItem SET TaxPerc = CASE TaxTypeID WHEN 1 THEN 0.16 ELSE 0 END WHERE DocumentID = ?",
             {Variant(saleID)});
        const std::int32_t invoice = generation::CopySaleToInvoice(saleID, false, false, services);
        EXPECT_GT(invoice, 0) << shown();
        // A folio derived from the sale makes the line descriptions known beforehand: sale 100
        // gives F100, and its lines read "Factura No.F100".
        exec("UPDATE docDocument SET Folio = ? WHERE DocumentID = ?",
             {Variant("F" + std::to_string(saleID)), Variant(invoice)});
        return invoice;
    }
    std::int32_t run(const std::string& ids) { return NuevoSusceptible(ids, susceptible); }
    // Flattens a result set to one string: fields joined by a colon, rows by a blank, Null as
    // "null". Rows (1, Null) and (2, 5) give "1:null 2:5".
    std::string all(const std::string& sql) {
        std::string out;
        const auto rs = db->GetRecordset(sql);
        for (; !rs->eof(); rs->MoveNext()) {
            if (!out.empty()) out += " ";
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const Variant v = rs->value(i);
                out += (i ? ":" : "") + (v.isNull() ? std::string("null") : rt::CStr(v));
            }
        }
        db->Dispose(rs);
        return out;
    }
    // Deleted documents are counted too, since DeletedOn is not looked at.
    int susceptibles() { return count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 1115"); }
    // A Null is expected here as "NULL" in capitals, unlike the "null" that all writes.
    std::string destination(std::int32_t id) {
        return text("SELECT DestinationDocumentID FROM docDocument WHERE DocumentID = ?", id);
    }

    generation::SusceptibleServices susceptible;
    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
};

constexpr const char* kNotContracts = "Nuevo susceptible: Las facturas seleccionadas no son de contratos";
// Also the answer when some of the invoices are already gathered and others are free; kAlreadyIn
// is expected only when all of them are taken.
constexpr const char* kTwoGroups =
    "Nuevo susceptible: Problema al momento de querer generar el susceptible. Seleccione facturas de la misma "
    "dependencia y del mismo contrato";
constexpr const char* kAlreadyIn =
    "Nuevo susceptible: Algunas de las facturas seleccionadas ya están asociadas a un susceptible. Cambie la "
    "selección";

TEST_F(Susceptible, TheCheckRefusesSelectionsItCannotGather) {
    struct Case {
        const char* name;
        // Deferred as a function because the database is rebuilt for each case; rows made while
        // the table is being built would be lost.
        std::function<std::string()> select;  // makes the rows, gives the selection
        std::string message;
    };
    const std::vector<Case> cases = {
        {"nothing selected", []() { return std::string(); },
         "Globalización: Tiene que seleccionar por lo menos 1 factura en la lista"},
        {"invoice of a public-client sale",
         [this]() { return std::to_string(contractInvoice(100, 44, 5, kPublicClientSale)); }, kNotContracts},
        {"invoice of a contract document",
         [this]() { return std::to_string(contractInvoice(100, 44, 5, kContractDocument)); }, kNotContracts},
        {"invoice of an order", [this]() { return std::to_string(contractInvoice(100, 44, 5, kOrder)); },
         kNotContracts},
        {"the contract sale itself",
         [this]() {
             // The invoice's id is dropped on purpose: the selection is 100, the sale it was made
             // from.
             contractInvoice(100, 44, 5);
             return std::string("100");
         },
         kNotContracts},
        {"two customers",
         [this]() {
             // Only the customer differs, 44 against 45; the project is 5 in both.
             return std::to_string(contractInvoice(100, 44, 5)) + "," + std::to_string(contractInvoice(200, 45, 5));
         },
         kTwoGroups},
        {"two projects",
         [this]() {
             // Only the project differs, 5 against 6, under the same customer 44.
             return std::to_string(contractInvoice(100, 44, 5)) + "," + std::to_string(contractInvoice(200, 44, 6));
         },
         kTwoGroups},
        {"some already in a live susceptible",
         [this]() {
             const std::int32_t a = contractInvoice(100, 44, 5);
             const std::int32_t b = contractInvoice(200, 44, 5);
             // Gathers a alone, so the selection returned below mixes a taken invoice with a free
             // one.
             EXPECT_GT(run(std::to_string(a)), 0);
             return std::to_string(a) + "," + std::to_string(b);
         },
         kTwoGroups},
        {"all already in a live susceptible",
         [this]() {
             // The ids are kept in one string so that the second run gets exactly the selection
             // the first one gathered.
             const std::string both =
                 std::to_string(contractInvoice(100, 44, 5)) + "," + std::to_string(contractInvoice(200, 44, 5));
             EXPECT_GT(run(both), 0);
             return both;
         },
         kAlreadyIn},
        {"an entry that is not an id", [this]() { return std::to_string(contractInvoice(100, 44, 5)) + ",x"; }, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh database. Tearing down first keeps the calls paired with
        // the SetUp made before the test body and the TearDown made after it.
        TearDown();
        SetUp();
        // Must come before the snapshots below: some selections create a susceptible of their own,
        // so before may already be 1.
        const std::string selection = c.select();
        const int before = susceptibles();
        // Every document with its destination, so a refused run that marked even one invoice would
        // show up as a difference.
        const std::string marks = all("SELECT DocumentID, DestinationDocumentID FROM docDocument ORDER BY DocumentID");
        // Preparing the selection may have run NuevoSusceptible with success. Its messages, opened
        // document and refresh request are wiped so that the checks see the refused run alone.
        messages.clear();
        opened.clear();
        document::moduleState().MustRefreshList = 0;

        EXPECT_EQ(run(selection), 0);
        // Exactly one message is allowed. A failure here leaves the whole test, so the remaining
        // cases do not run.
        ASSERT_EQ(messages.entries().size(), 1u);
        EXPECT_NE(shown().find(c.message), std::string::npos) << shown();
        EXPECT_EQ(susceptibles(), before);
        EXPECT_EQ(all("SELECT DocumentID, DestinationDocumentID FROM docDocument ORDER BY DocumentID"), marks);
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(document::moduleState().MustRefreshList, 0);
    }
}

TEST_F(Susceptible, ADeletedSusceptibleFreesItsInvoices) {
    const std::int32_t a = contractInvoice(100, 44, 5);
    const std::int32_t first = run(std::to_string(a));
    ASSERT_GT(first, 0);
    // Only the susceptible is marked as deleted; the invoice still points to it. The next run
    // therefore has to look at the state of that document, not just at whether the destination is
    // filled.
    exec("UPDATE docDocument SET DeletedOn = '2024-04-01 00:00:00' WHERE DocumentID = ?", {Variant(first)});
    const std::int32_t second = run(std::to_string(a));
    ASSERT_GT(second, 0) << shown();
    EXPECT_NE(second, first);
    // The new id replaces the one of the deleted document.
    EXPECT_EQ(destination(a), std::to_string(second));
}

// Two invoices with two rates each give four lines. SubTotal is 100 + 50 + 100 + 50 = 300,
// TotalTax is 0.16 x 100 for each invoice, 32 together, and Total is 332. The removed line of 1000
// would raise SubTotal to 1300 if it were counted.
TEST_F(Susceptible, TheDocumentHasALinePerInvoiceAndTaxRateOfLiveLines) {
    const std::int32_t a = contractInvoice(100, 44, 5);
    const std::int32_t b = contractInvoice(200, 44, 5);
    // A removed line of b is not gathered.
    exec(
        "INSERT INTO docDocumentItem (DocumentID, LineNumber, Quantity, UnitPrice, Total, TaxTypeID, TaxPerc, "
        "DeletedOn) VALUES (?, 9, 1, 1000, 1000, 1, 0.16, '2024-01-01 00:00:00')",
        {Variant(b)});
    // A sale note and an order invoice selected with them are left alone.
    sale(300);
    const std::int32_t order = contractInvoice(400, 44, 5, kOrder);
    // Links user 7 to contact 12; the header is expected to show them as CreatedBy 7 and
    // SalesRepContactID 12.
    exec("INSERT OR REPLACE INTO engUser (UserID, UserName, ContactID) VALUES (7, 'ventas', 12)");

    // The blank after the first comma is deliberate: an id with a space before it must still be
    // read.
    const std::string selection = std::to_string(a) + ", " + std::to_string(b) + ",300," + std::to_string(order);
    const std::int32_t id = run(selection);
    ASSERT_GT(id, 0) << shown();
    EXPECT_TRUE(messages.entries().empty()) << shown();

    const std::string fa = "Factura No.F100";
    const std::string fb = "Factura No.F200";
    EXPECT_EQ(all("SELECT LineNumber, Quantity, Description, UnitPrice, Total, TaxTypeID, TaxPerc, InvoiceDocumentID "
                  "FROM docDocumentItem WHERE DocumentID = " +
                  std::to_string(id) + " ORDER BY LineNumber"),
              "1:1:" + fa + ":100:100:1:0.16:" + std::to_string(a) + " 2:1:" + fa + ":50:50:2:0:" + std::to_string(a) +
                  " 3:1:" + fb + ":100:100:1:0.16:" + std::to_string(b) + " 4:1:" + fb +
                  ":50:50:2:0:" + std::to_string(b));
    // Total: the line totals plus the sum of TaxPerc x total.
    EXPECT_EQ(all("SELECT ModuleID, Title, BusinessEntityID, ProjectID, Folio, CurrencyID, SalesRepContactID, "
                  "SubTotal, TotalTax, Total, CreatedBy FROM docDocument WHERE DocumentID = " +
                  std::to_string(id)),
              "1115:Susceptible:44:5:S9:3:12:300:32:332:7");
    EXPECT_FALSE(text("SELECT TotalLetter FROM docDocument WHERE DocumentID = ?", id).empty());
    EXPECT_EQ(destination(a), std::to_string(id));
    EXPECT_EQ(destination(b), std::to_string(id));
    // Documents passed over keep an empty destination, although they were part of the selection.
    EXPECT_EQ(destination(300), "NULL");
    EXPECT_EQ(destination(order), "NULL");
    EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1115, id}}));
    // A successful run leaves -1, while the refused ones leave the 0 set beforehand.
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

TEST_F(Susceptible, AFailureAfterTheHeaderLeavesNothing) {
    const std::int32_t a = contractInvoice(100, 44, 5);
    // The condition limits the failure to lines whose header has module 1115, so that header must
    // already be inserted when the error comes.
    exec(
        "CREATE TRIGGER failLine BEFORE INSERT ON docDocumentItem WHEN (SELECT ModuleID FROM docDocument WHERE "
        "DocumentID = NEW.DocumentID) = 1115 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    const int rowsBefore = written();
    EXPECT_EQ(run(std::to_string(a)), 0);
    EXPECT_NE(shown().find("Nuevo susceptible: "), std::string::npos) << shown();
    EXPECT_NE(shown().find("disco lleno"), std::string::npos) << shown();
    EXPECT_EQ(susceptibles(), 0);
    // The count equals the one taken before the run, so the header inserted ahead of the failing
    // line is gone as well.
    EXPECT_EQ(written(), rowsBefore);
    EXPECT_EQ(destination(a), "NULL");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

}  // namespace
