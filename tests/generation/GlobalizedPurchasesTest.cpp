// Purchases selected in the host's list made into supplier invoices: one per supplier, currency
// and payment term, payment rows copied, detailed or summarized lines, reruns leave them out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SaleInvoicingFixture.h"
#include "generation/GlobalizedBuysToInvoice.h"

namespace {

using rt::Variant;

// One purchase as a test describes it. A term of 0 stands for no payment term, and global is a
// fraction, so 0.1 turns a price of 100 into 90 on the invoice.
struct Purchase {
    std::int32_t supplier = 50;
    std::int32_t currency = 3;
    std::int32_t term = 0;
    double global = 0;
    const char* date = "2024-03-05 00:00:00";
};

// The options dialog and the payment agenda writer are replaced by recorders, so a test can check
// both what was written to the database and what was asked for or handed on.
class GlobalizedPurchases : public SaleInvoicingDb {
protected:
    // The base set-up runs first because services comes from it. The cast assigns just the
    // GenerateCFDServices part of g, and the agenda recorder is set after that so the assignment
    // cannot replace it.
    void SetUp() override {
        SaleInvoicingDb::SetUp();
        static_cast<generation::GenerateCFDServices&>(g) = services;
        // Records "invoice:term:total", so an invoice totalling 100 under term 4 ends in ":4:100".
        g.savePaymentAgenda = [this](std::int32_t id, const Variant&, double total, std::int32_t term) {
            agendas.push_back(std::to_string(id) + ":" + std::to_string(term) + ":" + rt::CStr(Variant(total)));
        };
        // Reads options when it is called, not when it is set, so a test can change them between
        // two runs. It always answers, so these tests take the accepted path.
        ask = [this](std::int32_t moduleID, std::string_view) -> std::optional<generation::GlobalizeInvoiceOptions> {
            askedModule = moduleID;
            return options;
        };
        options.Title = "Factura Globalizada";
        options.Series = "FP";
        options.DateType = 1;
    }
    // The folio is the id under the prefix C, so purchase 100 is called C100 in texts. The insert
    // names no rate, and a term of 0 goes in as NULL.
    void purchase(std::int32_t id, const Purchase& p) {
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "FolioPrefix, Folio, CurrencyID, PaymentTermID, DiscountGlobalPerc, DateDocument) VALUES (?, 30, 2, 2, ?, "
            "'C', ?, ?, ?, ?, ?)",
            {Variant(id), Variant(p.supplier), Variant(std::to_string(id)), Variant(p.currency),
             p.term ? Variant(p.term) : Variant::null(), Variant(p.global), Variant(p.date)});
    }
    // Total is plain quantity times price. The purchase's global discount is not taken off here,
    // so a net price on the invoice must come from the code under test.
    void item(std::int32_t id, std::int32_t number, double quantity, double price, std::int32_t taxType) {
        exec(
            "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, UnitPrice, Total, TaxTypeID, "
            "Description) VALUES (?, ?, 7, ?, ?, ?, ?, 'Material')",
            {Variant(id), Variant(number), Variant(quantity), Variant(price), Variant(quantity * price),
             Variant(taxType)});
    }
    // Ordered by id, so after a second run the invoice it added is the last element.
    std::vector<std::int32_t> invoices() {
        std::vector<std::int32_t> out;
        const auto rs = db->GetRecordset("SELECT DocumentID FROM docDocument WHERE ModuleID = 32 ORDER BY DocumentID");
        for (; !rs->eof(); rs->MoveNext()) out.push_back(rt::CLng(rs->value(0)));
        db->Dispose(rs);
        return out;
    }
    void run(const char* ids) { generation::GlobalizedBuysToInvoice(ids, ask, g); }

    generation::GlobalizationServices g;
    generation::GlobalizeInvoiceOptions options;
    generation::GlobalizeInvoiceAsker ask;
    // Stays 0 until the options are asked for, which lets a test prove that a run stopped before
    // the question.
    std::int32_t askedModule = 0;
    std::vector<std::string> agendas;
};

// The invoices come out by currency and not in the order of the list: purchase 101 in currency 1
// gives made[0], and purchase 100 in currency 3 gives made[1].
TEST_F(GlobalizedPurchases, OneInvoicePerCurrencyWithItsPaymentsAndReruns) {
    purchase(100, {.currency = 3});
    purchase(101, {.currency = 1});
    item(100, 1, 1, 100, 2);
    item(101, 1, 1, 10, 2);
    // Purchase 100 gets two payments, so the copy has to carry several rows and keep their order,
    // and 101 gets one that must not end up on the same invoice.
    exec("INSERT INTO docDocumentPayment (DocumentID, Amount) VALUES (100, 40), (100, 60), (101, 5)");
    run("100,101");

    const auto made = invoices();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(askedModule, 32);
    EXPECT_EQ(shown(), "Globalización: 2 facturas generadas. Para imprimir dirigase al módulo de facturación.");
    // The rate of 17 belongs to the invoice's currency; the purchase was inserted without one.
    EXPECT_EQ(rows("SELECT CurrencyID, Rate, DocumentTypeID, DocRecipientID, BusinessEntityID, FolioPrefix, Folio, "
                   "Title FROM docDocument WHERE DocumentID = ?",
                   made[0]),
              "1:17:5:2:50:FP:77:Factura Globalizada");
    EXPECT_EQ(rows("SELECT Amount FROM docDocumentPayment WHERE DocumentID = ? ORDER BY DocumentPaymentID", made[1]),
              "40 60");
    // The payments are copied and not moved: the purchase still has its own two rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment WHERE DocumentID = 100"), 2);
    EXPECT_EQ(rows("SELECT Globalized, DestinationDocumentID FROM docDocument WHERE DocumentID = ?", 100),
              "True:" + std::to_string(made[1]));

    // A rerun makes nothing and copies nothing.
    messages.clear();
    const int before = written();
    run("100,101");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(shown(),
              "Globalización: Los documentos seleccionados ya se globalizaron o no son compras. Verifique la "
              "selección");
}

// The purchase without a term makes made[0] and the one with term 4 makes made[1]. Just the second
// reaches the agenda, with its own total of 100 and not the 150 of both purchases.
TEST_F(GlobalizedPurchases, TwoPaymentTermsGiveTwoInvoicesWithTheirAgendas) {
    purchase(100, {.term = 4});
    purchase(101, {.term = 0});
    item(100, 1, 1, 100, 2);
    item(101, 1, 1, 50, 2);
    run("100,101");
    const auto made = invoices();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(rows("SELECT PaymentTermID FROM docDocument WHERE DocumentID = ?", made[1]), "4");
    EXPECT_EQ(agendas, (std::vector<std::string>{std::to_string(made[1]) + ":4:100"}));
}

TEST_F(GlobalizedPurchases, DetailedLinesFollowTheirHeadingsAndBothFormsTotalTheSame) {
    purchase(100, {.global = 0.1, .date = "2024-03-10 00:00:00"});
    purchase(101, {.date = "2024-03-03 00:00:00"});
    item(100, 1, 2, 100, 2);
    item(100, 2, 1, 50, 6);
    item(101, 1, 1, 30, 2);
    run("100,101");
    auto made = invoices();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(rows("SELECT LineNumber, Quantity, UnitPrice FROM docDocumentItem WHERE DocumentID = ? AND DeletedOn "
                   "Is Null ORDER BY LineNumber",
                   made[0]),
              "1:0:0 2:2:90 3:1:45 4:0:0 5:1:30");
    // Just the first 15 characters are compared, which end with the folio; the rest of the heading
    // is left open.
    EXPECT_EQ(
        text("SELECT Description FROM docDocumentItem WHERE LineNumber = 1 AND DocumentID = ?", made[0]).substr(0, 15),
        "Compra  No.C100");
    // DateType 1 gives the earlier of the two purchase dates, 3 March, although purchase 100 of 10
    // March comes first in the lines.
    EXPECT_EQ(text("SELECT DateDocument FROM docDocument WHERE DocumentID = ?", made[0]), "2024-03-03");
    const std::string detailed = text("SELECT Total FROM docDocument WHERE DocumentID = ?", made[0]);

    // The same purchases summarized: one line per purchase and tax type, the same total.
    exec("UPDATE docDocument SET Globalized = 0, DestinationDocumentID = NULL WHERE DocumentID IN (100, 101)");
    // The marks were cleared just before, otherwise the run would leave both purchases out. The
    // first invoice stays in the table, so the summarized one is made[1].
    options.Summarize = true;
    options.DateType = 2;
    run("100,101");
    made = invoices();
    ASSERT_EQ(made.size(), 2u);
    // Two at 90 become one line of 180. The lines of tax type 2 stay apart because they belong to
    // different purchases, and there are no headings in this form.
    EXPECT_EQ(rows("SELECT Quantity, UnitPrice, TaxTypeID FROM docDocumentItem WHERE DocumentID = ? ORDER BY "
                   "LineNumber",
                   made[1]),
              "1:180:2 1:45:6 1:30:2");
    EXPECT_EQ(text("SELECT DateDocument FROM docDocument WHERE DocumentID = ?", made[1]), "2024-03-10");
    EXPECT_EQ(text("SELECT Total FROM docDocument WHERE DocumentID = ?", made[1]), detailed);
}

// Two of the three are left out for different reasons: 101 is not a purchase, and 102 is already
// marked. The mark alone is enough, since 102 has no destination document. The rest of the
// selection still goes through, and the closing message uses its singular form.
TEST_F(GlobalizedPurchases, NoPurchasesAndGlobalizedOnesAreLeftOutAndCounted) {
    purchase(100, {});
    item(100, 1, 1, 100, 2);
    sale(101);  // a sale
    purchase(102, {});
    exec("UPDATE docDocument SET Globalized = -1 WHERE DocumentID = 102");
    run("100,101,102");
    EXPECT_EQ(invoices().size(), 1u);
    EXPECT_EQ(shown(),
              "Globalización: 2 de los documentos seleccionados ya se globalizaron o no son compras: no se tomarán en "
              "cuenta. | Globalización:  Una factura generada. Para imprimir dirigase al módulo de facturación.");
}

// Without this parameter module 32 is no longer found as the supplier invoice module. The search
// comes before the options question, so askedModule is still 0.
TEST_F(GlobalizedPurchases, NoSupplierInvoiceModuleStopsBeforeWriting) {
    exec("DELETE FROM engModuleParameter WHERE ModuleID = 32 AND ParameterKey = 'DocRecipient'");
    purchase(100, {});
    const int before = written();
    run("100");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(askedModule, 0);
    EXPECT_EQ(shown(), "Globalización: No se encontró un módulo de Factura proveedor en el sistema");
}

// Two suppliers mean two invoices, each in its own transaction. The trigger rejects the mark on
// purchase 101, which must undo the second invoice with its lines and payments and leave the first
// as it was.
TEST_F(GlobalizedPurchases, AFailureInTheSecondInvoiceKeepsTheFirstWhole) {
    purchase(100, {.supplier = 50});
    purchase(101, {.supplier = 51});
    item(100, 1, 1, 100, 2);
    item(101, 1, 1, 100, 2);
    exec("INSERT INTO docDocumentPayment (DocumentID, Amount) VALUES (100, 10), (101, 20)");
    raw("CREATE TRIGGER fail_mark BEFORE UPDATE OF Globalized ON docDocument WHEN NEW.DocumentID = 101 BEGIN "
        "SELECT RAISE(ABORT, 'disco lleno'); END");
    run("100,101");
    const auto made = invoices();
    ASSERT_EQ(made.size(), 1u);
    // The one row left is the payment of purchase 101 itself; its copy went with the undone
    // invoice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment WHERE Amount = 20"), 1);
    EXPECT_EQ(rows("SELECT Globalized FROM docDocument WHERE DocumentID = ?", 100), "True");
    EXPECT_EQ(rows("SELECT Globalized FROM docDocument WHERE DocumentID = ?", 101), "False");
    EXPECT_EQ(messages.last().title, "GlobalizedBuysToInvoice");
}

// One bad entry refuses the whole list: purchase 5 is valid but is not invoiced either. The
// message quotes the entry so the user can find it.
TEST_F(GlobalizedPurchases, AnEntryThatIsNoIdIsRefused) {
    purchase(5, {});
    const int before = written();
    run("5,x");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(askedModule, 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.last().text.find("\"x\""), std::string::npos);
}

}  // namespace
