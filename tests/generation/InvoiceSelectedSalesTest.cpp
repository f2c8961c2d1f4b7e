// The sales selected in the host's list made into invoices: the selection parsed before anything
// is asked, one question, and GenerateCFD's one stamping offer of exactly the invoices it made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaleInvoicingFixture.h"
#include "generation/CopySalesToInvoices.h"
#include "generation/GenerateCFD.h"

namespace {

using ui::MsgResult;

// Turns a text list of sale ids into invoices through GenerateCFD and CopySalesToInvoices, and
// checks confirmedSales, the parsing and question step, by itself. Sales, earlier invoices and
// agendas are seeded first, and answers are queued before the call that asks for them. The outcome
// is read from the invoice rows, the messages and the fixture's stamped and opened lists.
class SelectedSales : public SaleInvoicingDb {};

TEST_F(SelectedSales, GenerateCFDStampsExactlyTheInvoicesItMade) {
    sale(100);
    sale(101, "3");
    sale(102, "4");
    invoice(500, 101, 600);                // the second sale is invoiced already
    // Answers are used up in the order they are queued: the first goes to the question about
    // making invoices, the second to the stamping offer.
    messages.queueAnswer(MsgResult::Yes);  // make the invoices
    messages.queueAnswer(MsgResult::Yes);  // stamp them
    generation::GenerateCFD("100, 101,102", false, services);

    const std::string first = text("SELECT DocumentID FROM docDocument WHERE SourceDocumentID = ?", 100);
    const std::string third = text("SELECT DocumentID FROM docDocument WHERE SourceDocumentID = ?", 102);
    // The three are the seeded invoice 500 and the two new ones: the refusal for sale 101 did not
    // stop sale 102.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 21"), 3);
    // A single stamping call carries both new ids in selection order, without invoice 500.
    EXPECT_EQ(stamped, (std::vector<std::string>{"5:" + first + "," + third}));
    EXPECT_EQ(shown(),
              "Generar CFD: ¿Está seguro de querer generar esas facturas? | Documento: Ya se creó una factura y la "
              "configuración no permite copiar de uno a varios (Factura ID 500) | Timbrar factura: ¿Desea timbrar las "
              "facturas?");
    EXPECT_TRUE(opened.empty());
}

TEST_F(SelectedSales, NoInvoiceMadeMeansNoStampingOffer) {
    sale(100);
    invoice(500, 100, 600);
    generation::GenerateCFD("100", false, services);
    EXPECT_TRUE(stamped.empty());
    EXPECT_EQ(shown(),
              "Generar CFD: ¿Está seguro de querer generar esa factura? | Documento: Ya se creó una factura y la "
              "configuración no permite copiar de uno a varios (Factura ID 500)");
}

TEST_F(SelectedSales, TheSelectionIsParsedBeforeTheQuestion) {
    struct Case {
        const char* selection;
        std::vector<std::int32_t> ids;  // empty: nothing to do
        const char* shown;
    };
    // Blanks are trimmed and empty entries dropped, so " 5 , 6,7," gives three ids. The wording
    // follows the number of ids, and a list with none asks nothing.
    const Case cases[] = {
        {" 5 , 6,7,", {5, 6, 7}, "Generar factura: ¿Está seguro de querer generar esas facturas?"},
        {"5", {5}, "Generar factura: ¿Está seguro de querer generar esa factura?"},
        {"", {}, ""},
        {" , ", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        messages.clear();
        const auto ids = generation::confirmedSales(c.selection, "Generar factura");
        // value_or makes no result and an empty list compare alike.
        EXPECT_EQ(ids.value_or(std::vector<std::int32_t>{}), c.ids);
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(SelectedSales, AnEntryThatIsNoIdIsRefusedAndNothingIsWritten) {
    sale(100);
    const int before = written();
    // Sale 100 could be invoiced, but the bad entry after it refuses the whole list before any
    // work starts.
    generation::CopySalesToInvoices("100,x", false, services);
    EXPECT_EQ(written(), before);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Generar factura");
    EXPECT_EQ(messages.last().buttons, ui::MsgButtons::Ok);
    EXPECT_EQ(messages.last().text, "El identificador \"x\" de la lista no es un número.");
}

TEST_F(SelectedSales, AFailureStopsTheRunAndKeepsTheInvoicesBeforeIt) {
    sale(100);
    sale(101, "3");
    sale(102, "4");
    // The trigger breaks the link back from sale 101 to its invoice, in the middle of the run.
    raw("CREATE TRIGGER brokenLink BEFORE UPDATE OF DestinationDocumentID ON docDocument WHEN OLD.DocumentID = 101 "
        "BEGIN SELECT RAISE(ABORT, 'enlace roto'); END");
    generation::GenerateCFD("100,101,102", false, services);
    // The invoice of 100 stays, the one of 101 is undone and 102 is never reached. No stamping is
    // offered, even for the invoice that was kept.
    EXPECT_EQ(rows("SELECT SourceDocumentID FROM docDocument WHERE ModuleID = ?", 21), "100");
    EXPECT_TRUE(stamped.empty());
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().title, "CopySaleToInvoice");
    EXPECT_NE(messages.last().text.find("enlace roto"), std::string::npos) << messages.last().text;
}

TEST_F(SelectedSales, CopySalesToInvoicesOpensEachInvoiceMade) {
    sale(100);
    sale(101, "3");
    agenda(100, {200, 400});
    agenda(101, {600});
    generation::CopySalesToInvoices("100,101", true, services);
    // Two instalments still give one invoice for sale 100, titled as the first of 2; a single
    // instalment leaves the title plain.
    EXPECT_EQ(rows("SELECT Title FROM docDocument WHERE ModuleID = ? ORDER BY DocumentID", 21),
              "Obra (Parcialidad 1 de 2) Obra");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].first, 21);
    EXPECT_TRUE(stamped.empty());
}

}  // namespace
