// Whether a document's sale already has a live customer invoice, on chains of the catalogue's
// quotes (module 20), orders (158), remisiones (22) and invoices (21).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "model/SaleInvoice.h"

namespace {

using rt::Variant;

// The fixture builds small chains of documents with SQL, and the tests ask whether a sale in them
// already has a live invoice. Each helper inserts one document whose folio is its id, so invoice 9
// is always reported as "Factura F9". A case arranges its rows in a fresh database and then
// compares the answer for several documents, optionally for one instalment, with an exact text.
// That text includes the reason, which tells by which link the invoice was found.
class SaleInvoiceDb : public ModelDb {
public:
    using ModelDb::exec;
    // A document of `module` (its type and recipient from the module's parameters) made from
    // `source` (0: none), series and folio given.
    void doc(std::int32_t id, std::int32_t module, std::int32_t source, const char* series, const char* folio) {
        // The type and recipient are selected from the module's own row in the view, so a module
        // missing there would insert nothing. The module is bound last because its placeholder
        // stands in the WHERE clause.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, SourceDocumentID, "
            "FolioPrefix, Folio) SELECT ?, ModuleID, DocumentTypeID, DocRecipient, ?, ?, ? FROM "
            "vwQTVDocumentMainParameters WHERE ModuleID=?",
            {Variant(id), Variant(source), Variant(series), Variant(folio), Variant(module)});
    }
    // The temporary string lives until doc returns, so passing its c_str() is valid.
    void quote(std::int32_t id, std::int32_t source = 0) { doc(id, 20, source, "C", std::to_string(id).c_str()); }
    void order(std::int32_t id, std::int32_t source = 0) { doc(id, 158, source, "P", std::to_string(id).c_str()); }
    void remision(std::int32_t id, std::int32_t source = 0) { doc(id, 22, source, "R", std::to_string(id).c_str()); }
    void invoice(std::int32_t id, std::int32_t source = 0) { doc(id, 21, source, "F", std::to_string(id).c_str()); }
    // Instalment `n` of the document's agenda, its key 100 * document + n.
    void instalment(std::int32_t documentID, int n) {
        exec(
            "INSERT INTO docDocumentPaymentAgenda (DocumentPaymentAgendaID, DocumentID, Amount, PartialityNumber) "
            "VALUES (?, ?, 100, ?)",
            {Variant(100 * documentID + n), Variant(documentID), Variant(n)});
    }
    // An invoice of instalment n of the sale by its agenda (source the sale, the row named).
    void agendaInvoice(std::int32_t id, std::int32_t saleID, int n) {
        invoice(id, saleID);
        exec("UPDATE docDocument SET PartialityNumber=?, DocumentPaymentAgendaID=? WHERE DocumentID=?",
             {Variant(n), Variant(100 * saleID + n), Variant(id)});
    }
    // An invoice of instalment n of the sale by its payment calendar (no source; the row names it).
    void calendarInvoice(std::int32_t id, std::int32_t saleID, int n) {
        // The link is stored on the agenda row and not on the invoice, so instalment(saleID, n)
        // must run first or the UPDATE matches nothing.
        invoice(id);
        exec("UPDATE docDocumentPaymentAgenda SET PaidWithDocumentID=? WHERE DocumentPaymentAgendaID=?",
             {Variant(id), Variant(100 * saleID + n)});
    }
    // Flattens the optional result into one string, so a single comparison checks the presence of
    // an invoice, its name and the reason.
    std::string found(std::int32_t documentID, std::int32_t agendaRow = 0) {
        const auto invoice = model::liveInvoiceOfSale(*db, documentID, 1, {agendaRow});
        return invoice ? invoice->name() + " (" + invoice->reason() + ")" : "none";
    }
};

// Expected for a document: the invoice named with the reason, or "none".
struct Expect {
    // An agendaRow of 0 asks about the document as a whole, and 201 asks about instalment 1 of
    // document 2. The found pointer refers to a literal or to one of the constants below, which
    // outlive the table.
    std::int32_t documentID;
    std::int32_t agendaRow;
    const char* found;
};

struct Case {
    const char* name;
    std::function<void(SaleInvoiceDb&)> arrange;
    std::vector<Expect> expect;
};

// The catalogue's module type names, as the refusals print them.
const std::string kCopied = "Factura F9 (ya se copió a Factura F9 anteriormente)";
// This reason applies when the invoice was made from the document's source, so it is a sibling and
// not a copy of the document asked about.
const std::string kSource = "Factura F9 (el documento de origen ya se copió a Factura F9 anteriormente)";

TEST_F(SaleInvoiceDb, EveryDocumentOfAnInvoicedSaleIsInvoicedAndNoOtherIs) {
    // The expected texts begin with this name. If the catalogue gave another, all of them would
    // fail misleadingly, so the test stops here.
    ASSERT_EQ(rt::CStr(scalar("SELECT DocumentTypeName FROM vwQTVModuleDocumentTypeName WHERE ModuleID=21")),
              "Factura");
    const Case cases[] = {
        {"quote, order, remisión, invoice",
         [](SaleInvoiceDb& f) {
             // The links run 1, 2, 3, 9, each document made from the one before. Asking about 1
             // must follow all three steps forward, while 9 is itself the invoice and gets its own
             // reason.
             f.quote(1);
             f.order(2, 1);
             f.remision(3, 2);
             f.invoice(9, 3);
         },
         {{1, 0, kCopied.c_str()},
          {2, 0, kCopied.c_str()},
          {3, 0, kCopied.c_str()},
          {9, 0, "Factura F9 (el documento ya es la Factura F9)"}}},
        {"order invoiced, then delivered",
         [](SaleInvoiceDb& f) {
             f.order(2);
             // The invoice and the remisión both come from order 2, so 3 is covered through its
             // source. Document 4, a step further on, is not.
             f.invoice(9, 2);
             f.remision(3, 2);
             f.remision(4, 3);  // the remisión copied as a new one: a sale of its own
         },
         {{2, 0, kCopied.c_str()}, {3, 0, kSource.c_str()}, {4, 0, "none"}}},
        {"partial deliveries: R1 invoiced, R2 not",
         [](SaleInvoiceDb& f) {
             f.order(2);
             f.remision(3, 2);
             f.remision(4, 2);
             // Order 2 counts as invoiced through delivery 3. Delivery 4 shares only the order,
             // and an invoice reached through a sibling does not cover it, unlike one made
             // straight from the order.
             f.invoice(9, 3);
         },
         {{2, 0, kCopied.c_str()}, {3, 0, kCopied.c_str()}, {4, 0, "none"}}},
        {"a quote made into two orders, one invoiced",
         [](SaleInvoiceDb& f) {
             f.quote(1);
             f.order(2, 1);
             f.order(3, 1);
             f.invoice(9, 2);
         },
         {{1, 0, kCopied.c_str()}, {3, 0, "none"}}},
        {"the invoice cancelled or deleted does not count",
         [](SaleInvoiceDb& f) {
             f.order(2);
             f.remision(3, 2);
             // Two invoices are reachable from the order, 9 through the remisión and 8 directly.
             // Each is ruled out by a different date, so neither state may count.
             f.invoice(9, 3);
             f.invoice(8, 2);
             f.exec("UPDATE docDocument SET CancelledOn='2024-01-02 10:00:00' WHERE DocumentID=9");
             f.exec("UPDATE docDocument SET DeletedOn='2024-01-02 10:00:00' WHERE DocumentID=8");
         },
         {{2, 0, "none"}, {3, 0, "none"}}},
        {"globalized: the sale's line link and its destination",
         [](SaleInvoiceDb& f) {
             f.order(2);
             f.remision(3, 2);
             f.remision(4);
             // The global invoice has no source of its own. Sale 3 is tied to it by an invoice
             // line and sale 4 by its destination, and order 2 is found through 3.
             f.invoice(9);
             f.exec("INSERT INTO docDocumentItem (DocumentID, LineNumber, SourceDocumentID) VALUES (9, 1, 3)");
             f.exec("UPDATE docDocument SET DestinationDocumentID=9, Globalized=-1 WHERE DocumentID=4");
         },
         {{2, 0, kCopied.c_str()}, {3, 0, kCopied.c_str()}, {4, 0, kCopied.c_str()}}},
        {"a deleted line of a globalized invoice no longer links",
         [](SaleInvoiceDb& f) {
             f.remision(3);
             f.invoice(9);
             f.exec(
                 "INSERT INTO docDocumentItem (DocumentID, LineNumber, SourceDocumentID, DeletedOn) VALUES (9, 1, 3, "
                 "'2024-01-02 10:00:00')");
         },
         {{3, 0, "none"}}},
        {"a remisión made from an invoice",
         [](SaleInvoiceDb& f) {
             // The link runs the other way here: the remisión's source is the invoice, so the
             // search has to look back as well as forward.
             f.invoice(9);
             f.remision(3, 9);
         },
         {{3, 0, "Factura F9 (el documento se hizo a partir de la Factura F9)"}}},
        {"agenda instalments: the others stay open, a whole invoice closes",
         [](SaleInvoiceDb& f) {
             f.order(2);
             for (int n = 1; n <= 3; ++n) f.instalment(2, n);
             // Instalment 1 is invoiced through the agenda and 2 through the calendar, so rows 201
             // and 202 are taken and 203 stays open. Asked as a whole, the order is closed by
             // either, and F8 is the one named.
             f.agendaInvoice(9, 2, 1);
             f.calendarInvoice(8, 2, 2);
         },
         {{2, 201, "Factura F9 (la parcialidad ya se copió a Factura F9 anteriormente)"},
          {2, 202, "Factura F8 (la parcialidad ya se copió a Factura F8 anteriormente)"},
          {2, 203, "none"},
          {2, 0, "Factura F8 (ya se copió a Factura F8 anteriormente)"}}},
        {"an instalment after a whole invoice, and another sale's instalments",
         [](SaleInvoiceDb& f) {
             f.order(2);
             f.instalment(2, 1);
             f.instalment(2, 2);
             f.agendaInvoice(9, 2, 1);
             // Remisión 3 has instalments of its own, yet row 302 is closed because its source
             // order already has an invoice, even one for a single instalment.
             f.remision(3, 2);
             f.instalment(3, 1);
             f.instalment(3, 2);
             f.order(4);
             f.instalment(4, 1);
             f.instalment(4, 2);
             // Invoice 7 names no instalment and so covers the whole of order 4, which closes row
             // 402 too.
             f.invoice(7, 4);
         },
         {{3, 302, kSource.c_str()}, {4, 402, "Factura F7 (ya se copió a Factura F7 anteriormente)"}}},
        {"a periodical template's documents are sales of their own",
         [](SaleInvoiceDb& f) {
             f.order(2);
             // This row makes order 2 a template. Without it, remisión 3 would be reported as
             // covered by an invoice of its source, as in the second case.
             f.exec("INSERT INTO docDocumentPeriodical (DocumentID, ModuleID) VALUES (2, 21)");
             f.invoice(8, 2);
             f.invoice(9, 2);
             f.remision(3, 2);
         },
         {{3, 0, "none"}, {8, 0, "Factura F8 (el documento ya es la Factura F8)"}}},
        {"links that loop end",
         [](SaleInvoiceDb& f) {
             // Documents 2 and 3 are each other's source, and 3 also points to 2 as its
             // destination. The search has to finish and report none.
             f.order(2, 3);
             f.remision(3, 2);
             f.exec("UPDATE docDocument SET DestinationDocumentID=2 WHERE DocumentID=3");
         },
         {{2, 0, "none"}, {3, 0, "none"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse ids such as 2, 3 and 9, so the fixture is rebuilt before each one.
        // GoogleTest has already called SetUp, hence the TearDown first, and its own final
        // TearDown pairs with the last SetUp here.
        TearDown();
        SetUp();
        c.arrange(*this);
        for (const Expect& e : c.expect) {
            SCOPED_TRACE(e.documentID);
            EXPECT_EQ(found(e.documentID, e.agendaRow), e.found);
        }
    }
}

TEST_F(SaleInvoiceDb, ADocumentIsNamedByItsFolio) {
    // Series R and folio 3 give "Entrega R3". Document 5 is inserted without either, so its name
    // falls back to the id.
    remision(3);
    exec("INSERT INTO docDocument (DocumentID, ModuleID) VALUES (5, 22)");
    EXPECT_EQ(model::documentName(*db, 3), "Entrega R3");
    EXPECT_EQ(model::documentName(*db, 5), "Entrega ID 5");
}

}  // namespace
