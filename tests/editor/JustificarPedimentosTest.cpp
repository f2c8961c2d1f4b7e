/*
 * Checks how the customs declarations of an invoice's lines are worked out and written to two
 * tables: the quantity per declaration, and each line's text of numbers and patents.
 * PedimentoProcess chooses the way. With "2" the quantities are taken from earlier receptions,
 * oldest first; with "1" or blank they are rebuilt from the declaration a line carries or the one
 * on the line it invoices. Each test puts receptions and invoice lines into the database, calls
 * the step for document 200 and compares both tables as short texts. The last tests cover stamped
 * documents and failures, where the stored rows must stay as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "CopierFixture.h"
#include "editor/JustificarPedimentos.h"
#include "runtime/Error.h"

using editor::JustificarPedimentos;

namespace {

constexpr const char* kFullKey = "24  16  3956  4000123";  // patent 3956, 21 characters

// Two receptions of product 7 under declarations 1 (older) and 2, and a customer invoice of
// module 921 (type 5, recipient 1) with one line.
class CustomsEntries : public CopierDb {
protected:
    // The base SetUp has to run first, as the modules, parameters and declarations go into what it
    // prepares. Process "2" is the starting point, and the rebuild tests replace it.
    void SetUp() override {
        CopierDb::SetUp();
        module(921, "Facturas", 5, 1);
        module(931, "Recepciones", 2, 2);
        parameter(931, "StockAffectation", "1");
        exec(
            "INSERT INTO docProductImport (ProductImportID, ProductImportNumber, ClavePedimento) VALUES "
            "(1, 'P-OLD', ?), (2, 'P-NEW', '24  16  3956')",
            {rt::Variant(kFullKey)});
        setDefault("PedimentoProcess", rt::Variant("2"));
    }
    // A reception of `quantity` of product 7 under a declaration, dated `date`.
    void reception(std::int32_t id, std::int32_t declaration, double quantity, const char* date) {
        // The same id serves as document and line number, so one argument ties the three rows of a
        // reception together. The date decides which reception is used up first.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, DateDocument) VALUES "
            "(?, 931, 2, 2, ?)",
            {rt::Variant(id), rt::Variant(date)});
        exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity) VALUES (?, ?, 7, ?)",
             {rt::Variant(id), rt::Variant(id), rt::Variant(quantity)});
        // This row says how much of the received quantity belongs to the declaration, and so how
        // much can be handed to invoices.
        exec(
            "INSERT INTO docProductImportDocumentDetail (DocumentID, DocumentItemID, ProductImportID, Quantity) VALUES "
            "(?, ?, ?, ?)",
            {rt::Variant(id), rt::Variant(id), rt::Variant(declaration), rt::Variant(quantity)});
    }
    void invoice(double quantity, std::int32_t moduleID = 921) {
        exec("INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (200, ?, 5, 1)",
             {rt::Variant(moduleID)});
        exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity) VALUES (201, 200, 7, ?)",
             {rt::Variant(quantity)});
    }
    // Gives pairs such as "1:4 2:6", meaning 4 units under declaration 1 and 6 under declaration
    // 2. Ordering by ID keeps them in the order they were written, which is how oldest first can
    // be seen.
    std::string assigned() {
        return rows(
            "SELECT ProductImportID, Quantity FROM docProductImportDocumentDetail WHERE DocumentID = ? ORDER BY ID",
            200);
    }
    // One entry per line with its numbers and patents; a NULL patent is printed as null.
    std::string texts() {
        return rows(
            "SELECT DocumentItemID, Pedimentos, Patentes FROM docProductImportInvoiceItem WHERE DocumentID = ? "
            "ORDER BY DocumentItemID",
            200);
    }
};

TEST_F(CustomsEntries, OldestFirstSpreadsTheLineAndSkipsLinesOfNothing) {
    // For 10 units the older declaration gives its 4 and the newer one the other 6 of its 8. With
    // only 3 there, 7 are assigned and the rest stays open. Quantities of zero or less write no
    // rows in either table.
    struct Case {
        double quantity;
        double newer;  // available under the newer declaration
        const char* rows;
        const char* text;
    } cases[] = {
        {10, 8, "1:4 2:6", "201:P-OLD, P-NEW:null"},
        {10, 3, "1:4 2:3", "201:P-OLD, P-NEW:null"},  // short: 3 stay unassigned
        {0, 8, "", ""},
        {-2, 8, "", ""},
    };
    for (const Case& c : cases) {
        // Each case reuses the same document and line ids, and rows left by the case before would
        // count as already assigned.
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docProductImportDocumentDetail");
        exec("DELETE FROM docProductImportInvoiceItem");
        reception(100, 1, 4, "2024-01-01 00:00:00");
        reception(101, 2, c.newer, "2024-02-01 00:00:00");
        invoice(c.quantity);
        JustificarPedimentos(200, true);
        EXPECT_EQ(assigned(), c.rows) << c.quantity << " " << c.newer;
        EXPECT_EQ(texts(), c.text) << c.quantity << " " << c.newer;
        // Running short is not reported to the user.
        EXPECT_EQ(messages.count(), 0U);
    }
}

TEST_F(CustomsEntries, AnAssignedLineIsNotTakenAgainAndNothingRunsWithoutTheFlag) {
    reception(100, 1, 4, "2024-01-01 00:00:00");
    reception(101, 2, 3, "2024-02-01 00:00:00");
    invoice(10);
    JustificarPedimentos(200, false);
    EXPECT_EQ(assigned(), "");
    JustificarPedimentos(200, true);
    // Fifty more units arrive while 3 of the 10 are still unassigned. The next call leaves the
    // line alone because it already has rows, so the missing 3 are not filled in.
    reception(102, 2, 50, "2024-03-01 00:00:00");
    JustificarPedimentos(200, true);
    EXPECT_EQ(assigned(), "1:4 2:3");
}

// The rebuild: the line's declaration comes from the line itself (modules that move stock) or
// from the line it invoices (modules that move none).
TEST_F(CustomsEntries, RebuildTakesTheViewOfTheModulesStockDirection) {
    setDefault("PedimentoProcess", rt::Variant("1"));
    struct Case {
        const char* stockAffectation;
        const char* rows;
        const char* text;
    } cases[] = {
        {"-1", "1:5 2:5", "201:P-OLD, P-NEW:3956"},  // stock leaves: negative quantities stored positive
        {"0", "2:5", "201:P-NEW:null"},              // the delivered line's declaration (12 characters: no patent)
    };
    for (const Case& c : cases) {
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        // The parameter left by the previous case goes first, so that only the current direction
        // is on file.
        exec("DELETE FROM engModuleParameter WHERE ModuleID = 921 AND ParameterKey = 'StockAffectation'");
        parameter(921, "StockAffectation", c.stockAffectation);
        exec("INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (200, 921, 5, 1)");
        // In the "0" case the line carries no declaration of its own, so the expected "2:5" can
        // only come through DeliverDocumentItemID 300.
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity, ProductImportID, "
            "DeliverDocumentItemID) VALUES (201, 200, 7, 5, ?, 300)",
            {std::string(c.stockAffectation) == "0" ? rt::Variant::null() : rt::Variant(1)});
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity, ProductImportID) VALUES "
            "(300, 150, 7, 5, 2)");
        // Only the case that moves stock has a second invoice line, which brings in declaration 2
        // beside the first line's 1.
        if (std::string(c.stockAffectation) != "0")
            exec(
                "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity, ProductImportID) VALUES "
                "(202, 200, 7, 5, 2)");
        exec("DELETE FROM docProductImportDocumentDetail");
        exec("DELETE FROM docProductImportInvoiceItem");
        JustificarPedimentos(200, true);
        // Sorted by declaration, so the check does not depend on the order in which the rebuild
        // writes its rows.
        EXPECT_EQ(
            rows("SELECT ProductImportID, Quantity FROM docProductImportDocumentDetail WHERE DocumentID = ? ORDER "
                 "BY ProductImportID",
                 200),
            c.rows)
            << c.stockAffectation;
    }
}

TEST_F(CustomsEntries, RebuildListsEachLinesNumbersAndPatents) {
    // A blank setting leads to the rebuild as well, just like "1".
    setDefault("PedimentoProcess", rt::Variant(""));
    parameter(921, "StockAffectation", "-1");
    invoice(5);
    exec("UPDATE docDocumentItem SET ProductImportID = 1 WHERE DocumentItemID = 201");
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity, ProductImportID) VALUES "
        "(202, 200, 7, 2, 2)");
    // A leftover text for a line the invoice no longer has. The rebuild must remove it, and so the
    // expected text lists only 201 and 202.
    exec("INSERT INTO docProductImportInvoiceItem (DocumentID, DocumentItemID, Pedimentos) VALUES (200, 999, 'viejo')");
    JustificarPedimentos(200, true);
    EXPECT_EQ(texts(), "201:P-OLD:3956 202:P-NEW:null");
    EXPECT_EQ(assigned(), "1:5 2:2");
}

TEST_F(CustomsEntries, RebuildLeavesAStampedDocumentAsItIs) {
    setDefault("PedimentoProcess", rt::Variant("1"));
    invoice(5);
    exec("UPDATE docDocumentItem SET ProductImportID = 1 WHERE DocumentItemID = 201");
    exec(
        "INSERT INTO docProductImportInvoiceItem (DocumentID, DocumentItemID, Pedimentos) VALUES (200, 201, "
        "'sellado')");
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, CFDISelloDigitalSAT) "
        "VALUES (200, 3, '5F2A1C3E-0000-4000-8000-000000000200', '/cfdi/200.xml', 'sello-sat')");
    JustificarPedimentos(200, true);
    EXPECT_EQ(texts(), "201:sellado:null");
    EXPECT_EQ(assigned(), "");
}

// A failure inside the step takes back what it wrote and fails the caller under the step's name.
TEST_F(CustomsEntries, AFailureRollsTheRebuildBackAndReachesTheCaller) {
    setDefault("PedimentoProcess", rt::Variant("1"));
    invoice(5);
    exec("UPDATE docDocumentItem SET ProductImportID = 1 WHERE DocumentItemID = 201");
    exec("INSERT INTO docProductImportInvoiceItem (DocumentID, DocumentItemID, Pedimentos) VALUES (200, 201, 'antes')");
    // The trigger makes the first insert of a quantity row fail, so the step breaks off in the
    // middle of its work.
    raw("CREATE TRIGGER refuse BEFORE INSERT ON docProductImportDocumentDetail BEGIN SELECT RAISE(ABORT, 'rechazado'); "
        "END");
    try {
        JustificarPedimentos(200, true);
        // Without this line a call that throws nothing would pass unnoticed.
        FAIL() << "no failure";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.source(), "JustificarPedimentos");
    }
    // The old text is back, so whatever the step did to it before the failure was undone. The
    // error travels only as the exception, and no message is shown.
    EXPECT_EQ(texts(), "201:antes:null");
    EXPECT_EQ(messages.count(), 0U);
}

}  // namespace
