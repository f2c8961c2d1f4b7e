// Sales selected in the host's list made into globalized customer invoices: the pre-check, one
// invoice per run of project and customer, lines merged at their net price in pesos, the per-note
// form, one transaction per invoice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaleInvoicingFixture.h"
#include "editor/GetCopyToModuleID.h"
#include "generation/GlobalizedSalesToInvoice.h"
#include "generation/GlobalizedSalesToInvoicePerNote.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "support/VersionMoves.h"

namespace {

using rt::Variant;
using ui::MsgResult;

// One sale as a test describes it, by default in pesos at rate 1. A project of 0 is stored as
// NULL, and global is a fraction, 0.05 for 5 %.
struct Sale {
    std::int32_t project = 0;
    std::int32_t customer = 44;
    double rate = 1;
    double global = 0;
    std::int32_t currency = 3;
};
// One sale line. A product of 0 and a null unit are stored as NULL, which the merge rules treat
// differently from a value. Here global is a flag that lets the sale's global discount apply to
// the line, while discount is the line's own fraction.
struct Item {
    std::int32_t product = 7;
    double quantity = 1;
    double price = 10;
    const char* unit = nullptr;
    double discount = 0;
    bool global = false;
    std::int32_t taxType = 0;
    double cost = 0;
};
class GlobalizedSales : public SaleInvoicingDb {
protected:
    // The list refresh flag is state shared outside the fixture, so it is reset here; a -1 seen
    // later then comes from the test's own run. The module lookup is bound to the real editor
    // function and not to a substitute.
    void SetUp() override {
        SaleInvoicingDb::SetUp();
        static_cast<generation::GenerateCFDServices&>(g) = services;
        g.copyToModuleID = [](std::int32_t m, const std::string& k, const std::string& c, std::int32_t t,
                              std::int32_t r) { return editor::GetCopyToModuleID(m, k, c, t, r); };
        document::moduleState().MustRefreshList = 0;
    }
    // The folio is the id under the prefix R, so sale 100 is called R100 in messages. Globalized
    // and the destination are not set, so a new sale reads "False:null" in marks().
    void sale(std::int32_t id, const Sale& s = {}) {
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "ProjectID, FolioPrefix, Folio, CurrencyID, Rate, DiscountGlobalPerc, PaymentRefCustomer) VALUES (?, 22, "
            "3, 1, ?, ?, 'R', ?, ?, ?, ?, 'REF')",
            {Variant(id), Variant(s.customer), s.project ? Variant(s.project) : Variant::null(),
             Variant(std::to_string(id)), Variant(s.currency), Variant(s.rate), Variant(s.global)});
    }
    // Total is quantity times price before any discount or exchange rate, so net amounts in pesos
    // on the invoice have to be worked out by the code under test.
    void item(std::int32_t saleID, std::int32_t number, const Item& i) {
        exec(
            "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, UnitPrice, Total, Unit, "
            "DiscountPerc, ApplyGlobalDiscount, TaxTypeID, Description, CostPrice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, 'Artículo', ?)",
            {Variant(saleID), Variant(number), i.product ? Variant(i.product) : Variant::null(), Variant(i.quantity),
             Variant(i.price), Variant(i.quantity * i.price), i.unit ? Variant(i.unit) : Variant::null(),
             Variant(i.discount), Variant(i.global ? -1 : 0), Variant(i.taxType), Variant(i.cost)});
    }
    // Counts every document of module 21, including those a test puts in with invoice(), so some
    // tests compare with a count taken before the run.
    std::vector<std::int32_t> invoices() {
        std::vector<std::int32_t> out;
        const auto rs = db->GetRecordset("SELECT DocumentID FROM docDocument WHERE ModuleID = 21 ORDER BY DocumentID");
        for (; !rs->eof(); rs->MoveNext()) out.push_back(rt::CLng(rs->value(0)));
        db->Dispose(rs);
        return out;
    }
    // "quantity x price unit" per line in line-number order.
    std::string invoiceLines(std::int32_t id) {
        return rows(
            "SELECT LineNumber, ProductID, Quantity, UnitPrice, Unit FROM docDocumentItem WHERE DocumentID = ? ORDER "
            "BY LineNumber",
            id);
    }
    // Gives "True:" and the invoice id for a sale taken into an invoice, "False:null" for one left
    // alone.
    std::string marks(std::int32_t saleID) {
        return rows("SELECT Globalized, DestinationDocumentID FROM docDocument WHERE DocumentID = ?", saleID);
    }
    generation::GlobalizationServices g;
};

// Sale 100 may already be invoiced and sale 101 may already have a destination. The question is
// asked for the first reason; what is left after a Yes is then checked for the second, so a Yes
// can still end without an invoice.
TEST_F(GlobalizedSales, ThePreCheckLeavesOutInvoicedSales) {
    struct Case {
        const char* name;
        std::vector<MsgResult> answers;
        bool firstInvoiced;  // sale 100 has a live invoice
        bool secondHasDest;  // sale 101 has a live destination document
        int newInvoices;
        const char* shown;
    };
    const std::string question =
        "Globalización a factura: ¿Desea seguir con el proceso de globalización\r\nAlgunos documentos ya están "
        "facturados. Si sigue con el proceso, no se tomará en cuenta los documentos ya facturados.";
    // The invoiced sale is named with its invoice.
    const std::string named = question + "\r\n\r\nEntrega R100: Factura ID 500";
    // The cases keep pointers into named, which therefore has to outlive the loop. The last case
    // has an empty text because its expected value is put together in the loop from two messages.
    const Case cases[] = {
        {"some invoiced, No", {MsgResult::No}, true, false, 0, named.c_str()},
        {"some invoiced, Yes", {MsgResult::Yes}, true, false, 1, named.c_str()},
        {"the rest has a live destination", {MsgResult::Yes}, true, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        messages.clear();
        opened.clear();
        sale(100);
        sale(101);
        item(100, 1, {});
        item(101, 1, {});
        if (c.firstInvoiced) invoice(500, 100, 10);
        if (c.secondHasDest) {
            // The destination is in module 30, not an invoice of module 21: a live destination of
            // another kind also keeps the sale out.
            exec("INSERT INTO docDocument (DocumentID, ModuleID) VALUES (600, 30)");
            exec("UPDATE docDocument SET DestinationDocumentID = 600 WHERE DocumentID = 101");
        }
        for (MsgResult a : c.answers) messages.queueAnswer(a);
        // Taken before the run because invoice 500, where the case has one, is already in the
        // table.
        const std::size_t before = invoices().size();
        generation::GlobalizedSalesToInvoice("100,101", g);
        EXPECT_EQ(invoices().size() - before, static_cast<std::size_t>(c.newInvoices));
        std::string expected = c.shown;
        if (c.secondHasDest) expected = named + " | Globalización: Los documentos seleccionados ya se globalizaron";
        EXPECT_EQ(shown(), expected);
        // A sale that was left out is not marked afterwards, even when it has an invoice of its
        // own.
        EXPECT_EQ(marks(100), "False:null");
        if (c.newInvoices == 1) {
            EXPECT_EQ(marks(101), "True:" + std::to_string(invoices().back()));
        }
    }
}

// With nothing left to globalize there is no point in asking, so the user gets a notice naming the
// sale and its invoice, and the database stays untouched.
TEST_F(GlobalizedSales, EverySaleInvoicedIsToldAndNothingIsMade) {
    sale(100);
    invoice(500, 100, 10);
    exec("UPDATE docDocument SET Globalized = -1 WHERE DocumentID = 100");
    const int before = written();
    generation::GlobalizedSalesToInvoice("100", g);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(shown(),
              "Globalización a factura: Todos los documentos seleccionados están facturados. Verifique la "
              "selección\r\n\r\nEntrega R100: Factura ID 500");
}

// The list order does not decide the grouping. Sales 100 and 103 share project and customer and go
// into one invoice although 102 and 101 come before them in the list. Invoices follow project,
// then customer, and a sale without a project counts as project 0.
TEST_F(GlobalizedSales, OneInvoicePerRunOfProjectAndCustomer) {
    sale(100, {.project = 0, .customer = 44});
    sale(101, {.project = 0, .customer = 45});
    sale(102, {.project = 7, .customer = 44});
    sale(103, {.project = 0, .customer = 44});
    // The product number equals the sale id, so each invoice line shows which sale it came from
    // and no two lines can merge.
    for (int id : {100, 101, 102, 103}) item(id, 1, {.product = id});
    generation::GlobalizedSalesToInvoice("102,101,103,100", g);

    const auto made = invoices();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(rows("SELECT ProjectID, BusinessEntityID, DocumentTypeID, DocRecipientID, CurrencyID, Rate, Title, "
                   "Folio FROM docDocument WHERE DocumentID = ?",
                   made[0]),
              "0:44:5:1:3:1:Globalización de Remisiones:77");
    EXPECT_EQ(rows("SELECT ProjectID, BusinessEntityID FROM docDocument WHERE DocumentID = ?", made[1]), "0:45");
    EXPECT_EQ(rows("SELECT ProjectID, BusinessEntityID FROM docDocument WHERE DocumentID = ?", made[2]), "7:44");
    EXPECT_EQ(invoiceLines(made[0]), "1:100:1:10:null 2:103:1:10:null");
    // Each invoice numbers its lines from 1.
    EXPECT_EQ(invoiceLines(made[1]), "1:101:1:10:null");
    EXPECT_EQ(invoiceLines(made[2]), "1:102:1:10:null");
    EXPECT_EQ(rows("SELECT FinancialOperationID, CFDMetodoDePago FROM docDocumentCFD WHERE DocumentID = ?", made[0]),
              "0:99");
    for (int id : {100, 103}) EXPECT_EQ(marks(id), "True:" + std::to_string(made[0]));
    EXPECT_EQ(marks(102), "True:" + std::to_string(made[2]));
    // Each invoice is opened for the user, in the order in which they were made.
    EXPECT_EQ(opened,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{21, made[0]}, {21, made[1]}, {21, made[2]}}));
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);

    // A rerun finds every sale invoiced, each named with its invoice.
    messages.clear();
    generation::GlobalizedSalesToInvoice("102,101,103,100", g);
    EXPECT_EQ(invoices().size(), 3u);
    // The sales are named by id and not in list order. All four show folio 77 because each invoice
    // in this fixture gets that folio.
    EXPECT_EQ(shown(),
              "Globalización a factura: Todos los documentos seleccionados están facturados. Verifique la "
              "selección\r\n\r\nEntrega R100: Factura 77\r\nEntrega R101: Factura 77\r\nEntrega R102: Factura "
              "77\r\nEntrega R103: Factura 77");
}

// Lines merge across sales when product, net price and unit agree, and the quantities add up: 2
// and 3 at 10 give one line of 5.
TEST_F(GlobalizedSales, LinesMergeByProductPriceUnitAndMatrixKeys) {
    struct Case {
        const char* name;
        Item first;
        Item second;
        const char* lines;
    };
    // The unit rule depends on the order. A line without a unit joins an earlier PZA line, but a
    // PZA line does not join an earlier one without a unit. Lines without a product stay apart
    // even when all else is equal, and the apostrophe checks that a unit is not broken by quoting.
    const Case cases[] = {
        {"same product and price", {.quantity = 2}, {.quantity = 3}, "1:7:5:10:null"},
        {"two prices", {.price = 10}, {.price = 12}, "1:7:1:10:null 2:7:1:12:null"},
        {"no unit merges into any unit", {.unit = "PZA"}, {}, "1:7:2:10:PZA"},
        {"a unit does not merge into none", {}, {.unit = "PZA"}, "1:7:1:10:null 2:7:1:10:PZA"},
        {"a unit with an apostrophe", {.unit = "O'Neil"}, {.unit = "O'Neil"}, "1:7:2:10:O'Neil"},
        {"no product never merges", {.product = 0}, {.product = 0}, "1:null:1:10:null 2:null:1:10:null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sales reuse ids 100 and 101, and a leftover invoice would add to the count below, so
        // each case starts with empty tables.
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        sale(100);
        sale(101);
        item(100, 1, c.first);
        item(101, 1, c.second);
        generation::GlobalizedSalesToInvoice("100,101", g);
        const auto made = invoices();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(invoiceLines(made[0]), c.lines);
    }
}

// Discounts and exchange rate are folded into the unit price before the invoice is written: 100 x
// 0.9 x 0.95 is 85.5, and 10.25 x 17 is 174.25. Sales in different currencies can therefore share
// one invoice in pesos.
TEST_F(GlobalizedSales, LinesAndTotalsAreNetAmountsInPesos) {
    // 3 x 100 with 10 % line discount and the sale's 5 % global discount: 85.5 each.
    sale(100, {.global = 0.05});
    item(100, 1, {.product = 7, .quantity = 3, .price = 100, .discount = 0.1, .global = true, .taxType = 6});
    // 2 x 10.25 dollars at 17: 174.25 pesos each.
    sale(101, {.rate = 17, .currency = 1});
    item(101, 1, {.product = 8, .quantity = 2, .price = 10.25, .taxType = 6});
    generation::GlobalizedSalesToInvoice("100,101", g);

    const auto made = invoices();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(invoiceLines(made[0]), "1:7:3:85.5:null 2:8:2:174.25:null");
    // Subtotal 256.5 + 348.5 = 605; freight: IVA 16 % 96.8, 4 % withheld 24.2.
    EXPECT_EQ(rows("SELECT SubTotal, TotalTax, TotalRetention, Total, TotalDiscount FROM docDocument WHERE "
                   "DocumentID = ?",
                   made[0]),
              "605:96.8:24.2:677.6:0");
    EXPECT_FALSE(text("SELECT TotalLetter FROM docDocument WHERE DocumentID = ?", made[0]).empty());
}

// Three at 10.03 make an invoice line of 30.09, stored as that decimal (3 x 10.03 is
// 30.089999999999996 in doubles); the IEPS 8 % line of 100 is taxed 8 + 16 % of 108 = 25.28.
TEST_F(GlobalizedSales, ALinesAmountAndTaxesAreTheLineArithmetics) {
    // The first line has tax type 0 and adds no tax, so the whole 25.28 comes from the second: 8
    // of IEPS and 17.28 of IVA on 108. The total is 130.09 + 25.28 = 155.37.
    sale(100);
    item(100, 1, {.product = 7, .quantity = 3, .price = 10.03});
    item(100, 2, {.product = 8, .quantity = 1, .price = 100, .taxType = 7});
    generation::GlobalizedSalesToInvoice("100", g);
    const auto made = invoices();
    ASSERT_EQ(made.size(), 1u);
    // Compared as an exact double on purpose: a tolerance would also accept 30.089999999999996.
    EXPECT_EQ(scalar("SELECT Total FROM docDocumentItem WHERE DocumentID = ? AND ProductID = 7", {Variant(made[0])})
                  .toDouble(),
              30.09);
    EXPECT_EQ(rows("SELECT SubTotal, TotalTax, Total FROM docDocument WHERE DocumentID = ?", made[0]),
              "130.09:25.28:155.37");
}

// Two customers give two invoices, each in its own transaction. When the mark on sale 101 fails,
// the second invoice, its lines and its CFD row are undone together, while the first stays
// complete and its sale stays marked.
TEST_F(GlobalizedSales, AFailureInTheSecondInvoiceKeepsTheFirstWhole) {
    sale(100, {.customer = 44});
    sale(101, {.customer = 45});
    item(100, 1, {});
    item(101, 1, {});
    // The trigger looks at the sale being marked and not at the invoice, so the first invoice
    // passes and the second is stopped in the middle of its work.
    raw("CREATE TRIGGER fail_mark BEFORE UPDATE OF Globalized ON docDocument WHEN NEW.DocumentID = 101 BEGIN "
        "SELECT RAISE(ABORT, 'disco lleno'); END");
    generation::GlobalizedSalesToInvoice("100,101", g);

    const auto made = invoices();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(marks(100), "True:" + std::to_string(made[0]));
    EXPECT_EQ(marks(101), "False:null");
    // The test's own sale lines carry no SourceDocumentID, so a hit here could only be a line left
    // over from the undone invoice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem WHERE SourceDocumentID = 101"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCFD"), 1);
    ASSERT_GE(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "GlobalizedSalesToInvoice");
    // Opening waits until the whole run has succeeded: even the first invoice, which was kept, is
    // not opened.
    EXPECT_TRUE(opened.empty());
}

// Both entry points check the whole list before they ask or write, so the valid sale 5 is not
// taken either. The single Ok button shows that the message is a refusal and not a question.
TEST_F(GlobalizedSales, AnEntryThatIsNoIdIsRefusedBeforeAnyQuestion) {
    sale(5);
    item(5, 1, {});
    const int before = written();
    for (auto run : {&generation::GlobalizedSalesToInvoice, &generation::GlobalizedSalesToInvoicePerNote}) {
        messages.clear();
        run("5,x", g);
        EXPECT_EQ(written(), before);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_NE(messages.last().text.find("\"x\""), std::string::npos);
        EXPECT_EQ(messages.last().buttons, ui::MsgButtons::Ok);
    }
}

// The per-note form writes one line for each sale and tax type, with quantity 1, no product, and
// the group's amount as price: 4 x 50 becomes 1 x 200. Sale 100 comes first although it was
// inserted and listed second, and within a sale the lines follow the tax type, so type 2 comes
// before type 6.
TEST_F(GlobalizedSales, PerNoteOneLinePerViewRowInDocumentOrder) {
    sale(101);
    sale(100);
    // Sale 100: two tax types; sale 101: three.
    item(100, 1, {.quantity = 4, .price = 50, .taxType = 6, .cost = 25});
    item(100, 2, {.price = 30, .taxType = 2});
    item(101, 1, {.price = 1, .taxType = 1});
    item(101, 2, {.price = 2, .taxType = 2});
    item(101, 3, {.price = 3, .taxType = 6});
    // With this default at 1 GlobalizedInvoice takes the per-note form; other tests set 0 for the
    // grouped one.
    setDefault("DocumentGlobalizationTypeID", Variant(1));
    generation::GlobalizedInvoice("101,100", g);

    const auto made = invoices();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(rows("SELECT LineNumber, ProductID, Quantity, UnitPrice, Total, SourceDocumentID, CostPrice FROM "
                   "docDocumentItem WHERE DocumentID = ? ORDER BY LineNumber",
                   made[0]),
              "1:null:1:30:30:100:0 2:null:1:200:200:100:25 3:null:1:1:1:101:0 4:null:1:2:2:101:0 "
              "5:null:1:3:3:101:0");
    EXPECT_EQ(rows("SELECT Description FROM docDocumentItem WHERE DocumentID = ? AND LineNumber = 1", made[0]),
              "Nota R100");
    for (int id : {100, 101}) EXPECT_EQ(marks(id), "True:" + std::to_string(made[0]));
}

// The invoice is owed in full until paid, in both forms, as the paid-status rebuild computes it:
// the rebuild afterwards finds nothing to change.
TEST_F(GlobalizedSales, TheInvoiceOwesItsTotalAsThePaidRebuildComputes) {
    // The two forms build their lines differently, so the amounts owed are checked for both
    // against the same figures.
    for (const bool perNote : {false, true}) {
        SCOPED_TRACE(perNote ? "per note" : "grouped");
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocument");
        setDefault("DocumentGlobalizationTypeID", Variant(perNote ? 1 : 0));
        // 3 x 100 freight: IVA 16 % 48, 4 % withheld 12; total 336, nothing paid.
        sale(100);
        item(100, 1, {.product = 7, .quantity = 3, .price = 100, .taxType = 6});
        generation::GlobalizedInvoice("100", g);
        const auto made = invoices();
        ASSERT_EQ(made.size(), 1u);
        // Read once before and once after the rebuild. A wrong balance or status would show in the
        // first reading, and a disagreement with the rebuild in the second. Status 3 goes with a
        // balance equal to the total, 300 + 48 - 12 = 336.
        const char* paid = "SELECT Total, TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID = ?";
        EXPECT_EQ(rows(paid, made[0]), "336:0:336:3");
        model::currentEngine().UpdateDocumentPaidInfo(made[0]);
        EXPECT_EQ(rows(paid, made[0]), "336:0:336:3");
    }
}

// Both ways of globalizing write the invoice's lines and totals under one move of its version.
TEST_F(GlobalizedSales, TheInvoiceVersionMovesOnceForAllItsLines) {
    // The count relies on triggers that exist in SQLite, so on a server database there is nothing
    // to measure and the test is skipped.
    if (db->server()) GTEST_SKIP() << "counted by SQLite's temporary triggers";
    const struct {
        const char* name;
        int type;   // DocumentGlobalizationTypeID
        int lines;  // the invoice's lines
    } cases[] = {{"merged by product and price", 0, 12}, {"one line per note and tax type", 1, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        // Made anew for each case and before the run, so it sees the invoice from its creation and
        // starts without counts from the case before.
        testsupport::VersionMoves moves(*db);
        setDefault("DocumentGlobalizationTypeID", Variant(c.type));
        sale(100);
        sale(101);
        // Twelve prices of one product: twelve merged lines; each sale has three tax types: six note lines.
        for (int n = 1; n <= 12; ++n)
            item(n % 2 ? 100 : 101, n, {.price = 10.0 + n, .taxType = n <= 4 ? 1 : n <= 8 ? 2 : 6});
        // Odd numbers went to sale 100 and even ones to 101. Each tax type covers four numbers in
        // a row, two for each sale, so both sales have all three types: 2 x 3 = 6 note lines,
        // against 12 merged lines with prices 11 to 22.
        generation::GlobalizedInvoice("100,101", g);
        const auto made = invoices();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = " + std::to_string(made[0])), c.lines);
        // One move whether 6 or 12 lines were written: a move for each line would show here as a
        // higher count.
        EXPECT_EQ(moves.of(made[0]), 1);
        // A hold left over would mean that the grouping of version moves was opened and not closed
        // again.
        EXPECT_EQ(moves.holdsLeft(), 0);
    }
}

// An earlier globalization does not forbid a new one in this form, but the user has to agree. A No
// leaves the database as it was; a Yes makes a new invoice.
TEST_F(GlobalizedSales, PerNoteAsksBeforeGlobalizingAgain) {
    sale(100);
    item(100, 1, {});
    // Globalized before into an invoice that was cancelled since.
    invoice(500, 100, 10, "2024-02-01 00:00:00");
    exec("UPDATE docDocument SET Globalized = -1, DestinationDocumentID = 500 WHERE DocumentID = 100");
    const int before = written();
    // Answers are queued before the call, because the question is asked and answered inside it.
    messages.queueAnswer(MsgResult::No);
    generation::GlobalizedSalesToInvoicePerNote("100", g);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(shown(),
              "Globalización: Algunos de los documentos seleccionados ya han sido globalizados.\r\n¿Desea "
              "seguir con la globalización?");

    messages.queueAnswer(MsgResult::Yes);
    generation::GlobalizedSalesToInvoicePerNote("100", g);
    const auto made = invoices();
    // One of the two is invoice 500, which is still in the table; the new one is last, and the
    // sale's destination now points to it instead of 500.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(marks(100), "True:" + std::to_string(made[1]));
}

}  // namespace

namespace {

// An order and its remisión selected together are one sale: the first taken into the invoice,
// the other left out and named with it, in both forms.
TEST_F(GlobalizedSales, AnOrderAndItsRemisionGoIntoTheInvoiceOnce) {
    // Both forms are called directly here, so the result does not depend on the
    // DocumentGlobalizationTypeID default.
    for (const bool perNote : {false, true}) {
        SCOPED_TRACE(perNote ? "per note" : "grouped");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        messages.clear();
        // Inserted by hand because sale() writes to module 22, while the order belongs to module
        // 158 and has the prefix P.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "FolioPrefix, Folio, CurrencyID, Rate) VALUES (100, 158, 2, 1, 44, 'P', '100', 3, 1)");
        sale(101);
        // This link is what makes the two one sale. Without it they would be two separate sales of
        // the same customer, and both would be invoiced.
        exec("UPDATE docDocument SET SourceDocumentID = 100 WHERE DocumentID = 101");
        item(100, 1, {.product = 5});
        item(101, 1, {.product = 5});
        if (perNote)
            generation::GlobalizedSalesToInvoicePerNote("100,101", g);
        else
            generation::GlobalizedSalesToInvoice("100,101", g);
        const auto made = invoices();
        ASSERT_EQ(made.size(), 1u);
        // In the grouped form two equal lines of product 5 would merge into one anyway, so there
        // the marks and the message below are what show that the remisión was left out.
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = " + std::to_string(made[0])), 1);
        EXPECT_EQ(marks(100), "True:" + std::to_string(made[0]));
        // The remisión stays unmarked because it was not taken in itself; the message names it
        // with the invoice that holds its order.
        EXPECT_EQ(marks(101), "False:null");
        EXPECT_EQ(shown(),
                  "Globalización a factura: No se tomaron en cuenta estos documentos porque su venta ya está "
                  "facturada:\r\n\r\nEntrega R101: Factura 77");
    }
}

}  // namespace
