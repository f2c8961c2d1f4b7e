// Invoices from the payment calendar of selected sales: one per instalment ready to invoice, net
// of the tax of the sale's first line, with an untaxed interest line when there is interest.
#include <gtest/gtest.h>

#include <string>

#include "CopierFixture.h"
#include "generation/InvoicePaymentCalendar.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"

namespace {

using rt::Variant;

// Runs InvoicePaymentCalendar on a database seeded with plain SQL, then reads back the invoices,
// the marks on the agenda rows and the messages. Sales are documents of module 22 and the invoices
// made from them are documents of module 21, tied to the agenda by PaidWithDocumentID. A test
// seeds the sale, then its instalments, then calls the generator with the sale numbers as one
// comma-separated text. Results are compared as one string, with columns joined by colons and rows
// by blanks. Tests that loop over cases empty the tables first, because the database lasts for the
// whole test and sale 10 is inserted again in each case.
class PaymentCalendar : public CopierDb {
protected:
    void SetUp() override {
        CopierDb::SetUp();
        // Both callbacks ignore their arguments, so an invoice that reads F:77 took its folio from
        // here and one with blanks was saved without asking for it.
        folios.folioPrefix = [](std::int32_t, std::int32_t) { return std::string("F"); };
        folios.nextFolio = [](std::int32_t, const std::string&, std::int32_t, std::int32_t) {
            return std::string("77");
        };
    }
    // A sale of module 22, series R, whose first line (by number) carries `taxPerc`.
    void sale(std::int32_t id, bool withLines = true, double taxPerc = 0.16) {
        // The folio is the id as text, which is why sale 10 appears as R10 in titles. Total is a
        // fixed 2320 whatever the instalments add up to; the invoiced amounts expected below come
        // from the agenda rows.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "FolioPrefix, Folio, CurrencyID, DepotID, LanguageID, Total) VALUES (?, 22, 3, 1, 44, 'R', ?, 3, 1, 3, "
            "2320)",
            {Variant(id), Variant(std::to_string(id))});
        if (!withLines) return;
        exec("INSERT INTO docDocumentItem (DocumentID, LineNumber, TaxPerc, TaxTypeID, Total) VALUES (?, 2, 0, 9, 1)",
             {Variant(id)});
        exec("INSERT INTO docDocumentItem (DocumentID, LineNumber, TaxPerc, TaxTypeID, Total) VALUES (?, 1, ?, 1, 1)",
             {Variant(id), Variant(taxPerc)});
    }
    // The amount fills both Amount and Total, so the interest is held only in its own column. The
    // percentage ends up in the text of the interest line, as in "Intereses 50%".
    std::int32_t instalment(std::int32_t saleID, int number, double amount, double interest, double perc = 50) {
        exec(
            "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Amount, InterestAmount, TotalPerc, Total, "
            "PartialityNumber) VALUES (?, '2025-03-01 00:00:00', ?, ?, ?, ?, ?)",
            {Variant(saleID), Variant(amount), Variant(interest), Variant(perc), Variant(amount), Variant(number)});
        // Takes the highest key as that of the row just inserted, which holds as long as keys grow
        // with each insert.
        return rt::CLng(scalar("SELECT MAX(DocumentPaymentAgendaID) FROM docDocumentPaymentAgenda"));
    }
    // The invoices' lines: "title/line:description:price:tax" per line.
    std::string invoiceLines() {
        // The bound 0 lets every positive id through; the module number does the filtering. The
        // tax comes out as rate and then type, so a line ends like 1000:0.16:1.
        return rows(
            "SELECT d.Title, i.LineNumber, i.Description, i.UnitPrice, i.TaxPerc, i.TaxTypeID FROM docDocument d "
            "INNER JOIN docDocumentItem i ON i.DocumentID = d.DocumentID WHERE d.ModuleID = 21 AND d.DocumentID > ? "
            "ORDER BY d.DocumentID, i.LineNumber",
            0);
    }
    // Joins the messages in the order they were shown, so one comparison checks their number,
    // order and wording. An empty result means that nothing was shown.
    std::string shown() {
        std::string out;
        for (const auto& e : messages.entries()) out += (out.empty() ? "" : " | ") + e.title + ": " + e.text;
        return out;
    }
    generation::FolioServices folios;
};

TEST_F(PaymentCalendar, OneInvoicePerReadyInstalment) {
    struct Case {
        const char* name;
        bool withLines;
        double amount;
        double interest;
        const char* lines;
    };
    // The price is the amount without its tax: 1160 / 1.16 = 1000. Interest of 25.5 is added as a
    // second line with rate 0 and type 0, leaving the first line as it was. A sale without lines
    // has no tax to read and still gives one invoice, with price, rate and type all 0.
    const Case cases[] = {
        {"net of the first line's tax", true, 1160, 0,
         "Parcialidad 1 de la venta R10:1:Parcialidad 1 de la venta R10:1000:0.16:1"},
        {"interest line untaxed", true, 1160, 25.5,
         "Parcialidad 1 de la venta R10:1:Parcialidad 1 de la venta R10:1000:0.16:1 "
         "Parcialidad 1 de la venta R10:2:Intereses 50%:25.5:0:0"},
        {"sale without lines", false, 1160, 0, "Parcialidad 1 de la venta R10:1:Parcialidad 1 de la venta R10:0:0:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocumentPaymentAgenda");
        messages.clear();
        sale(10, c.withLines);
        const std::int32_t agenda = instalment(10, 1, c.amount, c.interest);
        EXPECT_EQ(generation::InvoicePaymentCalendar("10", folios), 1);
        EXPECT_EQ(invoiceLines(), c.lines);
        // The mark on the agenda row must be the id of the new invoice, since a marked instalment
        // is passed over by later runs.
        EXPECT_EQ(
            text("SELECT PaidWithDocumentID FROM docDocumentPaymentAgenda WHERE DocumentPaymentAgendaID = ?", agenda),
            text("SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID = 21 AND DocumentID > ?", 0));
        EXPECT_EQ(shown(), "Agenda de pagos: Una factura generada");
    }
}

// An instalment of 1160 is invoiced as 1000 plus 16 % IVA and owed in full, as the paid-status
// rebuild computes it: the rebuild afterwards finds nothing to change.
TEST_F(PaymentCalendar, TheInvoiceOwesItsTotalAsThePaidRebuildComputes) {
    sale(10);
    // Tax type 16 of the catalogue: IVA 16 %.
    exec("UPDATE docDocumentItem SET TaxTypeID = 16 WHERE DocumentID = 10 AND LineNumber = 1");
    instalment(10, 1, 1160, 0);
    ASSERT_EQ(generation::InvoicePaymentCalendar("10", folios), 1);
    const std::int32_t invoice =
        rt::CLng(scalar("SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID = 21 AND DocumentID > 10"));
    const char* paid = "SELECT Total, TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID = ?";
    // The line of 1000 plus 160 of tax gives a total of 1160. Nothing is paid, so the balance is
    // the same 1160. The identical row after the rebuild shows that the generator stores what
    // UpdateDocumentPaidInfo works out.
    EXPECT_EQ(rows(paid, invoice), "1160:0:1160:3");
    model::currentEngine().UpdateDocumentPaidInfo(invoice);
    EXPECT_EQ(rows(paid, invoice), "1160:0:1160:3");
}

TEST_F(PaymentCalendar, CountsTheInvoicesAndSkipsInvoicedInstalments) {
    sale(10);
    sale(11);
    instalment(10, 1, 1160, 0);
    instalment(10, 2, 1160, 0);
    // No document 999 exists here: a mark on the row is enough to skip the instalment, whatever it
    // points to.
    exec("UPDATE docDocumentPaymentAgenda SET PaidWithDocumentID = 999 WHERE PartialityNumber = 1");
    instalment(10, 3, 580, 0);
    // Sale 11 has no instalments and adds nothing to the count. Instalments 2 and 3 of sale 10
    // remain, at 1160 / 1.16 = 1000 and 580 / 1.16 = 500. The blank after the comma is accepted.
    EXPECT_EQ(generation::InvoicePaymentCalendar("10, 11", folios), 2);
    EXPECT_EQ(
        rows("SELECT Title, SubTotal FROM docDocument WHERE ModuleID = 21 AND DocumentID > ? ORDER BY DocumentID", 0),
        "Parcialidad 2 de la venta R10:1000 Parcialidad 3 de la venta R10:500");
    EXPECT_EQ(shown(), "Agenda de pagos: 2 facturas generadas");

    messages.clear();
    // The first run marked both instalments, so repeating it makes no duplicates and still reports
    // its count of 0.
    EXPECT_EQ(generation::InvoicePaymentCalendar("10,11", folios), 0);
    EXPECT_EQ(shown(), "Agenda de pagos: 0 facturas generadas");
}

TEST_F(PaymentCalendar, NothingSelectedOrNoInvoiceModuleWritesNothing) {
    sale(10);
    instalment(10, 1, 1160, 0);
    const int before = count("SELECT COUNT(*) FROM docDocument");
    // A blank selection ends silently, whereas the missing module further down is reported.
    EXPECT_EQ(generation::InvoicePaymentCalendar(" ", folios), 0);
    EXPECT_EQ(shown(), "");
    // Module 21 itself stays; losing its DocumentTypeID is what keeps it from being found as the
    // invoice module.
    exec("DELETE FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = 'DocumentTypeID'");
    EXPECT_EQ(generation::InvoicePaymentCalendar("10", folios), 0);
    EXPECT_NE(shown().find("No existe un módulo de facturas"), std::string::npos) << shown();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), before);
}

TEST_F(PaymentCalendar, FolioOnlyWhenTheModuleAsks) {
    sale(10);
    instalment(10, 1, 1160, 0);
    instalment(10, 2, 1160, 0);
    EXPECT_EQ(generation::InvoicePaymentCalendar("10", folios), 2);
    // Set between two runs of one test, so the new value has to reach the second run.
    parameter(21, "FolioMandatory", "1");
    // A third instalment agreed later is invoiced with the module's folio.
    instalment(10, 3, 1160, 0);
    EXPECT_EQ(generation::InvoicePaymentCalendar("10", folios), 1);
    // A row without prefix and folio reads as a lone colon. The two earlier invoices stay blank,
    // so turning the parameter on does not number them afterwards.
    EXPECT_EQ(rows("SELECT IFNULL(FolioPrefix, ''), IFNULL(Folio, '') FROM docDocument WHERE ModuleID = 21 AND "
                   "DocumentID > ? ORDER BY DocumentID",
                   0),
              ": : F:77");
}

TEST_F(PaymentCalendar, InvoiceAndItsMarkGoTogether) {
    sale(10);
    instalment(10, 1, 1160, 0);
    instalment(10, 2, 1160, 0);
    // The trigger refuses only the mark of instalment 2. ABORT undoes the failing statement alone,
    // so an invoice row already written for that instalment would survive unless it shared a
    // transaction with its mark.
    raw("CREATE TRIGGER refuse BEFORE UPDATE OF PaidWithDocumentID ON docDocumentPaymentAgenda WHEN "
        "OLD.PartialityNumber = 2 BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    EXPECT_THROW(generation::InvoicePaymentCalendar("10", folios), std::exception);
    EXPECT_EQ(rows("SELECT Title FROM docDocument WHERE ModuleID = 21 AND DocumentID > ?", 0),
              "Parcialidad 1 de la venta R10");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE PaidWithDocumentID > 0"), 1);
    // The exception leaves before the closing count is shown, even though the first invoice was
    // kept.
    EXPECT_EQ(shown(), "");
}

}  // namespace

namespace {

// One sale, one invoice: an instalment of a sale that has another live invoice is left out and
// named with it; the sale's other instalments are invoiced.
TEST_F(PaymentCalendar, AnInstalmentOfAnInvoicedSaleIsLeftOutNamingTheInvoice) {
    sale(10);
    sale(11);
    const std::int32_t first = instalment(10, 1, 1160, 0);
    instalment(10, 2, 1160, 0);
    instalment(11, 1, 1160, 0);
    // Sale 10's first instalment was invoiced by its agenda (F 5); sale 11 whole (F 6).
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, SourceDocumentID, "
        "DocumentPaymentAgendaID, FolioPrefix, Folio) VALUES (500, 21, 5, 1, 10, ?, 'F', '5')",
        {Variant(first)});
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, SourceDocumentID, "
        "FolioPrefix, Folio) VALUES (501, 21, 5, 1, 11, 'F', '6')");
    // PaidWithDocumentID is still empty on these three rows, so what excludes two of them is the
    // existing invoices. Invoice 500 names one agenda row and blocks only that one; invoice 501
    // names none and blocks its whole sale.
    EXPECT_EQ(generation::InvoicePaymentCalendar("10,11", folios), 1);
    // The bound 501 leaves out the two seeded invoices.
    EXPECT_EQ(rows("SELECT Title FROM docDocument WHERE ModuleID = 21 AND DocumentID > ?", 501),
              "Parcialidad 2 de la venta R10");
    // The instalments left out share one message, shown before the count.
    EXPECT_EQ(shown(),
              "Agenda de pagos: No se generó la factura de estas parcialidades porque su venta ya está "
              "facturada:\r\n\r\nParcialidad 1 de Entrega R10: la parcialidad ya se copió a Factura F5 "
              "anteriormente\r\nParcialidad 1 de Entrega R11: ya se copió a Factura F6 anteriormente | Agenda de "
              "pagos: Una factura generada");
}

}  // namespace

// The instalment invoice's CFDi asks the clerk nothing the program knows: the use is the sale's,
// else the customer's, else P01 "Por definir"; owed at issue, it is paid in instalments (PPD) by a
// form still to be defined (99). Its lines name the sale they are an instalment of.
TEST_F(PaymentCalendar, TheInvoiceCarriesTheUseAndTheMethodItsBalanceCallsFor) {
    struct Case {
        const char* what;
        const char* saleUse;      // "" for none
        const char* customerUse;  // "" for none
        const char* stored;       // docDocumentCFD's use, method and form : docDocument's use
    };
    // The sale's G01 wins over the customer's G03. The customer row always has form 03, yet 99 is
    // expected, because the invoice is still owed when it is issued.
    const Case cases[] = {
        {"the sale's own", "G01", "G03", "G01:PPD:99:G01"},
        {"the customer's", "", "G03", "G03:PPD:99:G03"},
        {"neither", "", "", "P01:PPD:99:P01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocumentPaymentAgenda");
        exec("DELETE FROM docDocumentCFD");
        // Customer 44 is the one sale() writes on its documents; it is removed so that the case
        // can insert it with its own use.
        exec("DELETE FROM orgCustomer WHERE BusinessEntityID = 44");
        sale(10);
        if (*c.saleUse) exec("UPDATE docDocument SET ReceptorUsoCFDI = ? WHERE DocumentID = 10", {Variant(c.saleUse)});
        exec(
            "INSERT INTO orgCustomer (BusinessEntityID, OwnedBusinessEntityID, ReceptorUsoCFDI, FormaPago) VALUES (44, "
            "?, ?, '03')",
            {Variant(model::currentEngine().OwnedBusinessEntityID()),
             *c.customerUse ? Variant(c.customerUse) : Variant::null()});
        // Interest of 25 gives the invoice a second line, so the source check at the end covers
        // the interest line too.
        instalment(10, 1, 1160, 25);
        ASSERT_EQ(generation::InvoicePaymentCalendar("10", folios), 1);
        const std::int32_t invoice =
            rt::CLng(scalar("SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID = 21 AND DocumentID > 10"));
        // The use is stored in two tables and both are compared. Without a docDocumentCFD row the
        // join returns nothing and the comparison fails.
        EXPECT_EQ(rows("SELECT c.ReceptorUsoCFDI, c.MetodoPago, c.FormaPago, d.ReceptorUsoCFDI FROM docDocumentCFD c "
                       "INNER JOIN docDocument d ON d.DocumentID = c.DocumentID WHERE c.DocumentID = ?",
                       invoice),
                  c.stored);
        EXPECT_EQ(
            rows("SELECT SourceDocumentID FROM docDocumentItem WHERE DocumentID = ? ORDER BY LineNumber", invoice),
            "10 10");
    }
}
