/*
 * Copies documents with CopyDocument and reads the new rows back from the fixture's database. A
 * test builds a source with the fixture's helpers and passes its id, whether to take lines,
 * whether only those to deliver, the target module (0 for the source's own) and, at times, a
 * variable for the last line number. The GroupProductsOnCopyToInvoice default, set before the
 * call, decides between copying row by row and merging equal lines. A missing source or a refused
 * header gives 0, while a failing line raises an error and leaves the cleanup to the caller's
 * transaction.
 */
#include <gtest/gtest.h>

#include "CopierFixture.h"
#include "editor/CopyDocument.h"
#include "runtime/Error.h"
#include "support/ErrorNumber.h"

using editor::CopyDocument;

namespace {

class CopyDocumentTest : public CopierDb {
protected:
    // Rows in the tables a copy writes.
    int rowsWritten() {
        // One sum over the header, CFDi, agenda and line tables: if it is unchanged after a call,
        // no partial copy stayed behind in one of them.
        return count(
            "SELECT (SELECT COUNT(*) FROM docDocument) + (SELECT COUNT(*) FROM docDocumentCFD) + "
            "(SELECT COUNT(*) FROM docDocumentPaymentAgenda) + (SELECT COUNT(*) FROM docDocumentItem)");
    }
};

TEST_F(CopyDocumentTest, MissingOrHostileSourceWritesNothing) {
    document(10);
    line(10, 1, {});
    const int before = rowsWritten();
    // Zero, a negative id, the largest 32-bit id and 11, the id just after the only document: none
    // of them has a row.
    for (std::int32_t id : {0, -1, 2147483647, 11}) {
        // Starts at 99 so that the 0 checked below must come from CopyDocument, which resets the
        // number even when it copies nothing.
        std::int32_t last = 99;
        EXPECT_EQ(CopyDocument(id, true, false, 0, &last), 0) << id;
        EXPECT_EQ(last, 0) << id;
    }
    EXPECT_EQ(rowsWritten(), before);
}

// The copy keeps the choices made for the CFDi (version, use, method and form) but not the
// identity of the issued one: operation and status return to 0 and the fiscal folio to Null.
TEST_F(CopyDocumentTest, HeaderCFDiAndAgendaAreCopiedWithoutLinesWhenAsked) {
    document(10, 5, "Original");
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, Anexo20Ver, "
        "ReceptorUsoCFDI, MetodoPago, FormaPago, CFDFileXML, CFDISelloDigitalSAT) VALUES (10, 8, 0, 'UUID-1', '3.3', "
        "'G03', 'PUE', '01', '/cfdi/1.xml', 'sello-sat')");
    // Agenda rows stored out of date order: the copy follows their keys.
    exec(
        "INSERT INTO docDocumentPaymentAgenda (DocumentPaymentAgendaID, DocumentID, PartialityNumber, Total) VALUES "
        "(30, 10, 2, 60), (31, 99, 1, 5), (25, 10, 1, 40)");
    // The source needs a line here, or the empty result at the end would not show that the lines
    // were left out on request.
    line(10, 1, {});
    // A status other than 0, so the 0 expected in the copy proves a reset and not a value carried
    // over.
    exec("UPDATE docDocumentCFD SET CFDStatusID = 3 WHERE DocumentID = 10 AND FinancialOperationID = 8");

    // The quotation was already converted into document 77: its copy was converted into nothing.
    exec("UPDATE docDocument SET DestinationDocumentID = 77 WHERE DocumentID = 10");

    const std::int32_t id = CopyDocument(10, false, false, 0);
    ASSERT_GT(id, 10);
    EXPECT_EQ(
        rows("SELECT ModuleID, BusinessEntityID, FolioPrefix, Comments, Total, DestinationDocumentID FROM docDocument "
             "WHERE DocumentID = ?",
             id),
        "5:44:A:Original:123.45:null");
    EXPECT_EQ(
        rows("SELECT FinancialOperationID, CFDStatusID, CFDIFolioFiscal, Anexo20Ver, ReceptorUsoCFDI, MetodoPago, "
             "FormaPago FROM docDocumentCFD WHERE DocumentID = ?",
             id),
        "0:0:null:3.3:G03:PUE:01");
    // Key 25 (partiality 1, 40) comes before key 30 (partiality 2, 60) although it was inserted
    // later. Row 31 belongs to document 99 and must not appear.
    EXPECT_EQ(rows("SELECT PartialityNumber, Total FROM docDocumentPaymentAgenda WHERE DocumentID = ? ORDER BY "
                   "DocumentPaymentAgendaID",
                   id),
              "1:40 2:60");
    EXPECT_EQ(lines(id), "");
}

TEST_F(CopyDocumentTest, TargetModuleAndSourceWithoutCFDiRow) {
    document(10, 5);
    // A target of 0 or below keeps the source's module 5; a positive one replaces it.
    for (const auto& [target, expected] : {std::pair{0, 5}, std::pair{-3, 5}, std::pair{12, 12}}) {
        const std::int32_t id = CopyDocument(10, true, false, target);
        EXPECT_EQ(rt::CLng(scalar("SELECT ModuleID FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})),
                  expected)
            << target;
    }
    // Three copies were made and none of them invented a CFDi row for a source that has none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCFD"), 0);
}

// Row by row: live lines only (to deliver when asked), numbered 1..n for each copy, every column
// taken; the copy's last number is handed back.
TEST_F(CopyDocumentTest, RowByRowCopiesLiveLinesNumberedFromOneEachTime) {
    document(10);
    // The apostrophe in the serial number must arrive unchanged in the copy.
    line(10, 4, {.product = rt::Variant(7), .quantity = 1, .total = 10, .serial = "S'1", .description = "Primera"});
    line(10, 6, {.product = rt::Variant(8), .quantity = 2, .total = 20, .deliver = false});
    line(10, 7, {.product = rt::Variant(9), .quantity = 3, .total = 30, .deleted = true});
    line(10, 9, {.product = rt::Variant::null(), .quantity = 4, .total = 40});

    struct Case {
        bool onlyToDeliver;
        const char* expected;
        std::int32_t last;
    };
    for (const Case& c : {Case{false, "1:7:1:10 2:8:2:20 3:null:4:40", 3},
                          Case{false, "1:7:1:10 2:8:2:20 3:null:4:40", 3}, Case{true, "1:7:1:10 2:null:4:40", 2}}) {
        std::int32_t last = 0;
        const std::int32_t id = CopyDocument(10, true, c.onlyToDeliver, 0, &last);
        EXPECT_EQ(lines(id), c.expected) << c.onlyToDeliver;
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(rows("SELECT i.SerialNumber, i.Description, i.UnitPrice, d.Comments FROM docDocumentItem i JOIN "
                       "docDocument d ON d.DocumentID = i.DocumentID WHERE i.DocumentID = ? AND i.LineNumber = 1",
                       id),
                  "S'1:Primera:10:Notas");
    }
}

TEST_F(CopyDocumentTest, GroupingSwitchReadsTheDefaultAsANumber) {
    document(10);
    line(10, 1, {.quantity = 1, .total = 10});
    line(10, 2, {.quantity = 2, .total = 20});
    struct Case {
        rt::Variant setting;
        const char* expected;
    };
    // Only a value equal to 1 as a number groups, so "1.0" does and "2" does not; empty or
    // non-numeric text counts as off. Grouped, the two lines give quantity 1 + 2 = 3 and total 10
    // + 20 = 30.
    for (const Case& c : {Case{rt::Variant("1"), "1:7:3:30"}, Case{rt::Variant("1.0"), "1:7:3:30"},
                          Case{rt::Variant("0"), "1:7:1:10 2:7:2:20"}, Case{rt::Variant(""), "1:7:1:10 2:7:2:20"},
                          Case{rt::Variant("uno"), "1:7:1:10 2:7:2:20"}, Case{rt::Variant("2"), "1:7:1:10 2:7:2:20"}}) {
        setDefault("GroupProductsOnCopyToInvoice", c.setting);
        EXPECT_EQ(lines(CopyDocument(10, true, false, 0)), c.expected) << rt::CStr(c.setting);
    }
}

// Grouped: lines merge only with an earlier line of the same product, unit price, discount and
// tax type, so every merged line still costs quantity x price.
TEST_F(CopyDocumentTest, GroupedCopyMergesOnlyLinesOfOnePrice) {
    setDefault("GroupProductsOnCopyToInvoice", rt::Variant("1"));
    document(10);
    line(10, 1, {.quantity = 1, .total = 10, .description = "Primera"});
    line(10, 2, {.quantity = 2, .total = 20});
    line(10, 3, {.quantity = 3, .total = 30});
    line(10, 4, {.product = rt::Variant(9), .quantity = 1, .price = 5, .total = 5});
    std::int32_t last = 0;
    const std::int32_t one = CopyDocument(10, true, false, 0, &last);
    // The three lines of product 7 add up to quantity 6 and total 60, keeping the first one's
    // description. The last number counts the merged lines, 2, not the four of the source.
    EXPECT_EQ(lines(one), "1:7:6:60 2:9:1:5");
    EXPECT_EQ(last, 2);
    EXPECT_EQ(rows("SELECT Description, UnitPrice FROM docDocumentItem WHERE DocumentID = ? AND LineNumber = 1", one),
              "Primera:10");

    document(20);
    line(20, 1, {.quantity = 1, .price = 10, .total = 10});
    line(20, 2, {.quantity = 2, .price = 12, .total = 24});
    line(20, 3, {.quantity = 3, .price = 10, .total = 30});
    line(20, 4, {.quantity = 1, .price = 10, .total = 10, .taxType = 2});
    EXPECT_EQ(lines(CopyDocument(20, true, false, 0)), "1:7:4:40 2:7:2:24 3:7:1:10");

    // Product 0 lines merge; a line without a product starts a line of product 0 and merges into nothing before it.
    document(30);
    line(30, 1, {.product = rt::Variant(0), .quantity = 1, .total = 10});
    line(30, 2, {.product = rt::Variant::null(), .quantity = 2, .total = 20});
    line(30, 3, {.product = rt::Variant(0), .quantity = 3, .total = 30});
    EXPECT_EQ(lines(CopyDocument(30, true, false, 0)), "1:0:4:40 2:0:2:20");
}

// When grouping, the serial numbers replace the copied comments, joined by commas in line order;
// lines without one add nothing. If no line has a serial number, the source's "Notas" stays.
TEST_F(CopyDocumentTest, GroupedCopyPutsSerialNumbersInTheComments) {
    setDefault("GroupProductsOnCopyToInvoice", rt::Variant("1"));
    document(10);
    line(10, 1, {.serial = "A1"});
    line(10, 2, {});
    line(10, 3, {.serial = "B2"});
    EXPECT_EQ(text("SELECT Comments FROM docDocument WHERE DocumentID = ?", CopyDocument(10, true, false, 0)), "A1,B2");

    document(20);
    line(20, 1, {.serial = "X' WHERE 1=1; --"});
    EXPECT_EQ(text("SELECT Comments FROM docDocument WHERE DocumentID = ?", CopyDocument(20, true, false, 0)),
              "X' WHERE 1=1; --");
    // The source keeps its own comments: the serial numbers go to the copy alone, and the quote
    // and WHERE in the last one had no effect as SQL.
    EXPECT_EQ(text("SELECT Comments FROM docDocument WHERE DocumentID = ?", 10), "Notas");

    document(30);
    line(30, 1, {});
    EXPECT_EQ(text("SELECT Comments FROM docDocument WHERE DocumentID = ?", CopyDocument(30, true, false, 0)), "Notas");
}

TEST_F(CopyDocumentTest, RefusedHeaderStopsTheCopy) {
    document(10, 5, "refuse");
    exec("INSERT INTO docDocumentCFD (DocumentID, Anexo20Ver) VALUES (10, '3.3')");
    exec("INSERT INTO docDocumentPaymentAgenda (DocumentID, Total) VALUES (10, 5)");
    line(10, 1, {});
    // Created after the source, whose own comments are also "refuse" and would be rejected. The
    // copy takes over those comments, so its header insert is the one that fails.
    raw("CREATE TRIGGER refuse_copy BEFORE INSERT ON docDocument WHEN NEW.Comments = 'refuse' "
        "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    const int before = rowsWritten();
    // A refused header is reported as 0, not as an error, and the CFDi, agenda and line steps must
    // not run without a document to belong to.
    EXPECT_EQ(CopyDocument(10, true, false, 0), 0);
    EXPECT_EQ(rowsWritten(), before);
}

// Both ways of copying lines, row by row and grouped, must let the error reach the caller.
TEST_F(CopyDocumentTest, FailingLineStepRaisesAndTheCallersRollbackLeavesNothing) {
    for (const char* grouping : {"0", "1"}) {
        setDefault("GroupProductsOnCopyToInvoice", rt::Variant(grouping));
        // The previous trigger exempts only document 10, so if it stayed it would refuse the
        // "falla" line of source 20 while the test is still building it.
        raw("DROP TRIGGER IF EXISTS refuse_line");
        const std::int32_t source = grouping[0] == '0' ? 10 : 20;
        document(source);
        exec("INSERT INTO docDocumentCFD (DocumentID, Anexo20Ver) VALUES (?, '3.3')", {rt::Variant(source)});
        exec("INSERT INTO docDocumentPaymentAgenda (DocumentID, Total) VALUES (?, 5)", {rt::Variant(source)});
        line(source, 1, {});
        line(source, 2, {.product = rt::Variant(8), .description = "falla"});
        // The condition on DocumentID confines the refusal to copies of the line; the source's own
        // row is exempt.
        raw("CREATE TRIGGER refuse_line BEFORE INSERT ON docDocumentItem WHEN "
            "NEW.Description = 'falla' AND NEW.DocumentID <> " +
            std::to_string(source) + " BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
        const int before = rowsWritten();
        {
            // The transaction is never committed, so leaving this block rolls it back. The rows
            // must be counted after the block, once that has happened.
            engine::Transaction tx(*db);
            EXPECT_NE(errorOf([&] { CopyDocument(source, true, false, 0); }), 0) << grouping;
        }
        EXPECT_EQ(rowsWritten(), before) << grouping;
    }
}

TEST_F(CopyDocumentTest, ProductIsKitByProductType) {
    exec(
        "INSERT INTO orgProduct (ProductID, ProductName, ProductTypeID) VALUES (1, 'Kit', 3), (2, 'Pieza', 1), "
        "(3, 'Sin tipo', NULL), (5, 'Tipo 6', 6)");
    // Only product type 3 is a kit. A Null type, type 6 and product 4, which has no row, all
    // answer false.
    for (const auto& [id, kit] :
         {std::pair{1, true}, std::pair{2, false}, std::pair{3, false}, std::pair{4, false}, std::pair{5, false}})
        EXPECT_EQ(editor::ProductIsKit(id), kit) << id;
}

}  // namespace
