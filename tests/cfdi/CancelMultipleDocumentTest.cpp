#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CancellationFixture.h"
#include "cfdi/GetDocumentsToCancel.h"
#include "cfdi/SubstituteCfdi.h"
#include "model/Services.h"
#include "model/services/StampingService.h"

namespace {

using ui::MsgResult;

// ---- The check: each stop and each question answered No leaves every row as it was ----------------

struct DecisionCase {
    const char* name;
    std::function<void(CancellationDb&)> rows;
    const char* selection;
    std::vector<MsgResult> answers;
    std::vector<std::string> messages;  // texts shown, in order
    const char* result;                 // what the check gives
};

const char* const kSuppressed = "Algunos documentos están suprimidos. ¿Desea continuar?";
const char* const kSomeCancelled = "Algunos documentos ya están cancelados. ¿Desea continuar?";
const char* const kRegister =
    "Algunos documentos seleccionados no tienen XML asociados o no han sido cancelados en el SAT. Para poder "
    "cancelar el documento se debe de asociar el XML y debe de estar cancelado en el SAT";

void twoSales(CancellationDb& t) {
    t.doc(1, 2, 1, "P", 10);
    t.doc(2, 2, 1, "P", 10);
}
void supplierInvoice(CancellationDb& t) {
    t.issuesCFDi();
    t.doc(1, 5, 2, "A", 32);
}

const DecisionCase kDecisions[] = {
    {"DeletedNo",
     [](CancellationDb& t) {
         twoSales(t);
         t.exec("UPDATE docDocument SET DeletedOn='2024-01-02' WHERE DocumentID=1");
     },
     "1,2",
     {MsgResult::No},
     {kSuppressed},
     ""},
    {"DeletedYes",
     [](CancellationDb& t) {
         twoSales(t);
         t.exec("UPDATE docDocument SET DeletedOn='2024-01-02' WHERE DocumentID=1");
     },
     "1,2",
     {MsgResult::Yes},
     {kSuppressed},
     "2"},
    {"AllCancelled",
     [](CancellationDb& t) {
         twoSales(t);
         t.exec("UPDATE docDocument SET CancelledOn='2024-01-02'");
     },
     "1,2",
     {},
     {"Los documentos seleccionados ya están cancelados"},
     ""},
    {"SomeCancelledNo",
     [](CancellationDb& t) {
         twoSales(t);
         t.exec("UPDATE docDocument SET CancelledOn='2024-01-02' WHERE DocumentID=1");
     },
     "1,2",
     {MsgResult::No},
     {kSomeCancelled},
     ""},
    // The ones already cancelled keep their first cancellation.
    {"SomeCancelledYes",
     [](CancellationDb& t) {
         twoSales(t);
         t.exec("UPDATE docDocument SET CancelledOn='2024-01-02' WHERE DocumentID=1");
     },
     "1,2",
     {MsgResult::Yes},
     {kSomeCancelled},
     "2"},
    {"AllDelivered",
     [](CancellationDb& t) {
         twoSales(t);
         t.doc(3, 3, 1, "R", 22, 1);
         t.doc(4, 3, 1, "R", 22, 2);
     },
     "1,2",
     {},
     {"Los documentos seleccionados tienen entregas asociadas y no se pueden cancelar por esta razón"},
     ""},
    // A cancelled delivery does not count.
    {"CancelledDeliveryIgnored",
     [](CancellationDb& t) {
         twoSales(t);
         t.doc(3, 3, 1, "R", 22, 1);
         t.exec("UPDATE docDocument SET CancelledOn='2024-01-02' WHERE DocumentID=3");
     },
     "1",
     {},
     {},
     "1"},
    {"StampedPayments",
     [](CancellationDb& t) {
         t.doc(1, 5, 1);
         t.cfd(1, 3);
         t.payment(1, 100);
     },
     "1",
     {},
     {"Los documentos seleccionados tienen pagos timbrados y no se pueden cancelar por esta razón"},
     ""},
    {"SomeDeliveredNo",
     [](CancellationDb& t) {
         twoSales(t);
         t.doc(3, 3, 1, "R", 22, 1);
     },
     "1,2",
     {MsgResult::No},
     {"Algunos documentos tienen entregas asociadas. ¿Desea continuar?"},
     ""},
    {"PaymentsNo",
     [](CancellationDb& t) {
         t.doc(1, 5, 1);
         t.payment(1, 100);
     },
     "1",
     {MsgResult::No},
     {"Algunos documentos tienen pagos asociados. Si sigue con el proceso los pagos se desasociarán de los documentos "
      "¿Desea continuar?"},
     ""},
    {"OneSaleInvoiced",
     [](CancellationDb& t) {
         twoSales(t);
         t.doc(3, 5, 1, "F", 21, 1);
         t.setDefault("AllowCancelSaleIfInvoiceExists", "0");
     },
     "1",
     {},
     {"La venta seleccionada tiene factura asociada y no se puede cancelar por esta razón"},
     ""},
    {"SalesInvoiced",
     [](CancellationDb& t) {
         twoSales(t);
         t.doc(3, 5, 1, "F", 21, 1);
         t.setDefault("AllowCancelSaleIfInvoiceExists", "0");
     },
     "1,2",
     {},
     {"Las ventas seleccionadas tienen facturas asociadas y no se pueden cancelar por esta razón"},
     ""},
    {"InvoicedAllowedWhenMissing",
     [](CancellationDb& t) {
         twoSales(t);
         t.doc(3, 5, 1, "F", 21, 1);
     },
     "1",
     {},
     {},
     "1"},
    // An invoice made from an invoice is no sale's invoice.
    {"InvoiceOfInvoiceNotCounted",
     [](CancellationDb& t) {
         t.doc(1, 5, 1);
         t.doc(3, 5, 1, "F", 21, 1);
         t.setDefault("AllowCancelSaleIfInvoiceExists", "0");
     },
     "1",
     {},
     {},
     "1"},
    {"SupplierInvoiceWithoutXml", supplierInvoice, "1", {}, {kRegister}, ""},
    {"SupplierInvoiceValid",
     [](CancellationDb& t) {
         supplierInvoice(t);
         t.satRow(1, "U-1", "Vigente");
     },
     "1",
     {},
     {kRegister},
     ""},
    {"SupplierInvoiceCancelledAtSat",
     [](CancellationDb& t) {
         supplierInvoice(t);
         t.satRow(1, "U-1", "Cancelado");
     },
     "1",
     {},
     {},
     "1"},
    // A company that does not issue CFDi does not look at the register.
    {"RegisterIgnoredWithoutCFDi", [](CancellationDb& t) { t.doc(1, 5, 2, "A", 32); }, "1", {}, {}, "1"},
    {"NothingSelected", [](CancellationDb& t) { twoSales(t); }, " , ", {}, {}, ""},
    {"UnknownIds", [](CancellationDb& t) { twoSales(t); }, "40,41", {}, {}, ""},
};

class Decisions : public CancellationDb, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(Decisions, StopsAsksAndGivesTheDocumentsLeft) {
    const DecisionCase& c = GetParam();
    c.rows(*this);
    for (MsgResult a : c.answers) messages.queueAnswer(a);
    EXPECT_EQ(cfdi::GetDocumentsToCancel(c.selection), c.result);
    std::vector<std::string> shown;
    for (const auto& e : messages.entries()) shown.push_back(e.text);
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(messages.unanswered(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Check, Decisions, ::testing::ValuesIn(kDecisions),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases where the check stops, run through the whole cancellation.
std::vector<DecisionCase> stops() {
    std::vector<DecisionCase> out;
    for (const DecisionCase& c : kDecisions)
        if (!*c.result) out.push_back(c);
    return out;
}

class Stops : public Decisions {};

TEST_P(Stops, WriteNothing) {
    const DecisionCase& c = GetParam();
    c.rows(*this);
    const std::string before = liveDocuments();
    for (MsgResult a : c.answers) messages.queueAnswer(a);
    bool atSat = false;
    EXPECT_FALSE(cfdi::CancelMultipleDocument(c.selection, atSat));
    EXPECT_EQ(liveDocuments(), before);
    EXPECT_EQ(dialogShown, 0);
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

INSTANTIATE_TEST_SUITE_P(Check, Stops, ::testing::ValuesIn(stops()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CancellationDb, ASelectionWithTextIsRefusedWithAMessage) {
    doc(7, 5, 1);
    bool atSat = false;
    EXPECT_FALSE(cfdi::CancelMultipleDocument("7,x", atSat));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "CancelMultipleDocument");
    EXPECT_NE(messages.last().text.find("x"), std::string::npos);
    EXPECT_EQ(liveDocuments(), "7");
}

// ---- The cancellation itself ------------------------------------------------------------------------

// A stamped customer invoice (1) with stock rows, a counter sale (2) with serial numbers and a
// payment of operation 1, a document (3) paid with the invoice, and a stamped credit note (4). (A
// stamped document with a live payment of its own is refused by the check.)
class Cancelling : public CancellationDb {
protected:
    void SetUp() override {
        CancellationDb::SetUp();
        issuesCFDi();
        doc(1, 5, 1, "F");
        cfd(1, 3);
        doc(2, 5, 1, "F");
        cfd(2, 1);
        doc(3, 2, 1, "P", 10);
        doc(4, 6, 1, "NC", 25);
        cfd(4, 3);
        exec("UPDATE docDocument SET Legend = Null WHERE DocumentID = 2");
        exec("INSERT INTO docFinancialOperation (FinancialOperationID, Amount) VALUES (1, 100)");
        payment(2, 100, 0, 1);
        payment(3, 40, 1);
        exec("INSERT INTO orgProductKardex (DocumentID, ProductID, Quantity) VALUES (1, 5, -1), (2, 5, -2)");
        exec("INSERT INTO docDocumentSerialNumber (DocumentID, SerialNumber) VALUES (2, 'S-1'), (2, 'S-2')");
        messages.queueAnswer(MsgResult::Yes);  // the payments question
    }
    bool cancel(const std::string& ids, bool atSat = false) { return cfdi::CancelMultipleDocument(ids, atSat); }
};

TEST_F(Cancelling, MarksEveryRowAndReversesPayments) {
    messages.queueAnswer(MsgResult::No);  // no SAT cancellation
    ASSERT_TRUE(cancel("1,2"));
    // The day chosen in the reason dialog, at the time of day the cancellation was recorded.
    EXPECT_EQ(rows("SELECT DocumentID, CancelledOn, CancelledBy, CancellationReasonID, Legend FROM docDocument "
                   "WHERE CancelledOn Is Not Null ORDER BY 1"),
              "1/2024-03-05 16:45:12/7/2/NotaOperación no realizada 2/2024-03-05 16:45:12/7/2/Operación no realizada");
    EXPECT_EQ(count("SELECT Count(*) FROM orgProductKardex WHERE DocumentID IN (1,2) AND Cancelled = 0"), 0);
    EXPECT_EQ(rows("SELECT CancelledOn, CancelledBy FROM docDocumentSerialNumber"),
              "2024-03-05 16:45:12/7 2024-03-05 16:45:12/7");
    // The unstamped one goes back to 0; the stamped one keeps its stamp.
    EXPECT_EQ(rows("SELECT DocumentID, CFDStatusID FROM docDocumentCFD WHERE DocumentID IN (1,2) ORDER BY 1"),
              "1/3 2/0");
    // The sale's own payment and the payment made with the invoice are soft-deleted, amounts kept.
    EXPECT_EQ(
        rows("SELECT DocumentID, Amount, DeletedAmount, DeletedOn Is Not Null, DeletedBy, DeletedReason FROM "
             "docDocumentPayment ORDER BY DocumentPaymentID"),
        "2/0/100/-1/7/Document.modMain.CancelMultipleDocument 3/0/40/-1/7/Document.modMain.CancelMultipleDocument");
    EXPECT_EQ(count("SELECT Count(*) FROM engTableLog WHERE WhereText LIKE 'docDocumentPayment.%'"), 2);
    // The document paid with the invoice has its paid information recomputed.
    EXPECT_EQ(value("SELECT TotalPaid FROM docDocument WHERE DocumentID=3"), "0");
    EXPECT_TRUE(stamped.empty());
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

TEST_F(Cancelling, AsksTheSatOnlyForStampedCustomerCFDiOncePerType) {
    messages.queueAnswer(MsgResult::Yes);  // SAT question
    ASSERT_TRUE(cancel("1,2,3,4"));
    EXPECT_EQ(stamped, (std::vector<std::string>{"5:1:force", "6:4:force"}));
    EXPECT_EQ(messages.entries()[1].text, "¿Desea cancelar los documentos timbrados ante el SAT?");
    // Nothing refused; each one the SAT cancelled is told in a line.
    ASSERT_EQ(messages.count(), 3u);
    EXPECT_EQ(messages.last().text, "F 1: cancelado ante el SAT.\nNC 4: cancelado ante el SAT.");
}

TEST_F(Cancelling, CancelAndStampSendsNoUnstampedDocument) {
    ASSERT_TRUE(cfdi::CancelMultipleDocumentyTimbrar("2"));
    EXPECT_TRUE(stamped.empty());
    ASSERT_TRUE(cfdi::CancelMultipleDocumentyTimbrar("1"));
    EXPECT_EQ(stamped, (std::vector<std::string>{"5:1:force"}));
}

// The stamped invoice (1) cancelled in the books alone (No to the SAT question) stays valid at the
// SAT and can be cancelled there later: the reason dialog and the SAT question again, the SAT told
// the reason chosen now, nothing else of the first cancellation redone. Once the SAT cancelled it,
// it is cancelled like any other.
TEST_F(Cancelling, ADocumentCancelledOnlyInTheBooksIsCancelledAtTheSatLater) {
    messages.queueAnswer(MsgResult::No);  // SAT question: the books only
    ASSERT_TRUE(cancel("1,2"));
    EXPECT_TRUE(stamped.empty());
    const char* books =
        "SELECT DocumentID, CancelledOn, CancelledBy, CancellationReasonID, Legend FROM docDocument WHERE DocumentID "
        "IN (1,2) ORDER BY 1";
    EXPECT_EQ(rows(books),
              "1/2024-03-05 16:45:12/7/2/NotaOperación no realizada 2/2024-03-05 16:45:12/7/2/Operación no realizada");
    EXPECT_EQ(rows("SELECT CFDStatusID, CFDCancelledStatusID FROM docDocumentCFD WHERE DocumentID=1"), "3/0");

    // Asked again with No: nothing changes and nothing is cancelled.
    reason = cfdi::CancellationReasonChoice{1, "Error en los datos del documento", rt::DateSerial(2024, 3, 9), ""};
    const std::string kardex = rows("SELECT * FROM orgProductKardex ORDER BY 1");
    messages.clear();
    messages.queueAnswer(MsgResult::Yes);  // some already cancelled: go on
    messages.queueAnswer(MsgResult::No);   // SAT question
    EXPECT_FALSE(cancel("1,2"));
    EXPECT_EQ(dialogShown, 2);
    EXPECT_TRUE(stamped.empty());
    EXPECT_EQ(rows(books),
              "1/2024-03-05 16:45:12/7/2/NotaOperación no realizada 2/2024-03-05 16:45:12/7/2/Operación no realizada");

    // With Yes the SAT cancels it; the date, legend, stock and payments of the books stay.
    messages.clear();
    messages.queueAnswer(MsgResult::Yes);
    messages.queueAnswer(MsgResult::Yes);
    EXPECT_TRUE(cancel("1,2"));
    EXPECT_EQ(dialogShown, 3);
    EXPECT_EQ(messages.entries()[1].text, "¿Desea cancelar los documentos timbrados ante el SAT?");
    EXPECT_EQ(stamped, (std::vector<std::string>{"5:1:force"}));
    EXPECT_EQ(rows(books),
              "1/2024-03-05 16:45:12/7/1/NotaOperación no realizada 2/2024-03-05 16:45:12/7/2/Operación no realizada");
    EXPECT_EQ(rows("SELECT CFDStatusID, CFDCancelledStatusID FROM docDocumentCFD WHERE DocumentID=1"), "3/3");
    EXPECT_EQ(rows("SELECT * FROM orgProductKardex ORDER BY 1"), kardex);

    // Cancelled at the SAT, it is as cancelled as the counter sale.
    messages.clear();
    EXPECT_FALSE(cancel("1,2"));
    EXPECT_EQ(messages.last().text, "Los documentos seleccionados ya están cancelados");
    EXPECT_EQ(stamped.size(), 1u);
}

// The SAT keeps the invoice (1) and cancels the credit note (4): the invoice stays as it was, its
// stock, payments and stamp untouched, with the SAT's reason kept; the credit note is cancelled.
TEST_F(Cancelling, ADocumentTheSatRefusedStaysAsItWas) {
    const std::string payments = rows("SELECT * FROM docDocumentPayment ORDER BY 1");
    document::ScopedService<cfdi::StampingService> sat(
        std::make_shared<testsupport::StampingFn>([this](std::int16_t type, const std::string& ids, bool force) {
            stamped.push_back(std::to_string(type) + ":" + ids + (force ? ":force" : ""));
            if (ids == "1") {
                exec(
                    "UPDATE docDocumentCFD SET CFDCancelStatusError='CFDI con relacionados vigentes' WHERE "
                    "DocumentID=1");
                return false;
            }
            exec("UPDATE docDocumentCFD SET CFDCancelledStatusID=3 WHERE DocumentID IN (" + ids + ")");
            return true;
        }));
    ASSERT_TRUE(cancel("1,4", true));
    EXPECT_EQ(stamped, (std::vector<std::string>{"5:1:force", "6:4:force"}));
    EXPECT_EQ(liveDocuments(), "1 2 3");
    EXPECT_EQ(count("SELECT Count(*) FROM orgProductKardex WHERE DocumentID=1 AND Cancelled <> 0"), 0);
    EXPECT_EQ(rows("SELECT * FROM docDocumentPayment ORDER BY 1"), payments);
    EXPECT_EQ(rows("SELECT DocumentID, CFDStatusID, CFDCancelledStatusID, CFDCancelStatusError FROM docDocumentCFD "
                   "WHERE DocumentID IN (1,4) ORDER BY 1"),
              "1/3/0/CFDI con relacionados vigentes 4/3/3/Null");
    EXPECT_EQ(messages.last().title, "Cancelación de documentos");
    EXPECT_EQ(messages.last().text,
              "El SAT no canceló estos documentos; quedan como estaban:\nF 1: CFDI con relacionados vigentes");
}

TEST_F(Cancelling, NothingChangesWhenTheSatRefusesEverything) {
    satAccepts = false;
    const char* cancellation =
        "SELECT DocumentID, CancelledOn, CancelledBy, CancellationReasonID, Legend FROM docDocument "
        "ORDER BY 1";
    const std::string documents = rows(cancellation);
    EXPECT_FALSE(cancel("1,4", true));
    EXPECT_EQ(rows(cancellation), documents);
    EXPECT_EQ(messages.last().text,
              "El SAT no canceló estos documentos; quedan como estaban:\nF 1: El SAT no aceptó la cancelación.\nNC "
              "4: El SAT no aceptó la cancelación.");
}

// Reason 3 is the SAT's 01 (issued with errors, with relation). Invoice 1 (stamped, folio fiscal
// U1) is substituted by invoices 8 and 9, both stamped with relation 04 naming U1; invoice 10 is
// related by 04 but was stamped naming another CFDi; invoice 11 relates it by 04 but is cancelled;
// invoice 12 relates it by 04 but is another company's.
class CancellingWithSubstitute : public Cancelling {
protected:
    static constexpr const char* kU1 = "AAAAAAAA-1111-4111-8111-111111111111";
    void SetUp() override {
        Cancelling::SetUp();
        substitute(8, "BBBBBBBB-2222-4222-8222-222222222222", kU1);
        substitute(9, "CCCCCCCC-3333-4333-8333-333333333333", kU1);
        substitute(10, "DDDDDDDD-4444-4444-8444-444444444444", "EEEEEEEE-5555-4555-8555-555555555555");
        substitute(11, "FFFFFFFF-6666-4666-8666-666666666666", kU1);
        exec("UPDATE docDocument SET CancelledOn='2024-02-01 00:00:00' WHERE DocumentID=11");
        // Every document is the company's (1) but invoice 12, another company's (2).
        exec("UPDATE docDocument SET OwnedBusinessEntityID=1 WHERE OwnedBusinessEntityID Is Null");
        substitute(12, "12121212-7777-4777-8777-777777777777", kU1, 2);
        reason = cfdi::CancellationReasonChoice{3, "Sustitución por otro documento", rt::DateSerial(2024, 3, 5), ""};
    }
    std::string folioOf(int id) override { return id == 1 ? kU1 : Cancelling::folioOf(id); }
    void substitute(int id, const std::string& uuid, const std::string& names, int company = 1) {
        doc(id, 5, 1, "F");
        exec("UPDATE docDocument SET OwnedBusinessEntityID=? WHERE DocumentID=?",
             {rt::Variant(company), rt::Variant(id)});
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDIFolioFiscal, CFDTipoRelacion, "
            "CFDUUIDRelacionados, CFDFileXML, CFDISelloDigitalSAT) VALUES (?, 3, ?, '04', ?, '/cfdi/sustituto.xml', "
            "'sello-sat')",
            {rt::Variant(id), rt::Variant(uuid), rt::Variant(names)});
        exec("INSERT INTO docDocumentCFDIRelacionados (DocumentID, SourceDocumentID) VALUES (?, 1)", {rt::Variant(id)});
    }
};

TEST_F(CancellingWithSubstitute, TheSubstitutesAreTheStampedLiveOnesNamingTheDocument) {
    const std::vector<cfdi::SubstituteCfdi> found = cfdi::SubstitutesOf(*db, 1);
    std::string listed;
    for (const auto& s : found) listed += std::to_string(s.DocumentID) + " " + s.folio + " " + s.UUID + ";";
    EXPECT_EQ(listed, "8 F 8 BBBBBBBB-2222-4222-8222-222222222222;9 F 9 CCCCCCCC-3333-4333-8333-333333333333;");
    EXPECT_TRUE(cfdi::SubstitutesOf(*db, 2).empty());  // not stamped
    // A document that names itself by 04 (a relation typed by mistake, stamped so) is never its own
    // substitute.
    substitute(13, "13131313-8888-4888-8888-888888888888", "13131313-8888-4888-8888-888888888888");
    exec("INSERT INTO docDocumentCFDIRelacionados (DocumentID, SourceDocumentID) VALUES (13, 13)");
    EXPECT_TRUE(cfdi::SubstitutesOf(*db, 13).empty());
    std::string again;
    for (const auto& s : cfdi::SubstitutesOf(*db, 1)) again += std::to_string(s.DocumentID) + ";";
    EXPECT_EQ(again, "8;9;");
    EXPECT_EQ(cfdi::SatMotivoOf(*db, 3), "01");
    EXPECT_EQ(cfdi::SatMotivoOf(*db, 2), "03");
}

TEST_F(CancellingWithSubstitute, WithoutASubstituteNothingIsWritten) {
    exec("DELETE FROM docDocumentCFDIRelacionados");
    const char* cancellation =
        "SELECT DocumentID, CancelledOn, CancelledBy, CancellationReasonID, Legend FROM docDocument "
        "ORDER BY 1";
    const std::string documents = rows(cancellation);
    const std::string cfd = rows("SELECT * FROM docDocumentCFD ORDER BY 1");
    EXPECT_FALSE(cancel("1,2", true));
    EXPECT_EQ(rows(cancellation), documents);
    EXPECT_EQ(rows("SELECT * FROM docDocumentCFD ORDER BY 1"), cfd);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentPayment WHERE DeletedOn Is Not Null"), 0);
    EXPECT_TRUE(stamped.empty());
    EXPECT_EQ(messages.last().title, "Cancelación de documentos");
    EXPECT_EQ(messages.last().text.substr(messages.last().text.rfind('\n')), "\nF 1");
}

TEST_F(CancellingWithSubstitute, TheChosenSubstituteGoesWithTheCancellation) {
    struct Case {
        const char* chosen;
        const char* stored;
    };
    const Case cases[] = {
        {"CCCCCCCC-3333-4333-8333-333333333333", "CCCCCCCC-3333-4333-8333-333333333333"},
        {"", "BBBBBBBB-2222-4222-8222-222222222222"},                                      // the oldest
        {"DDDDDDDD-4444-4444-8444-444444444444", "BBBBBBBB-2222-4222-8222-222222222222"},  // not one of them
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // A cancellation the SAT accepted is not undone: each case starts from the fixture again.
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        reason->SubstituteUUID = c.chosen;
        stamped.clear();
        ASSERT_TRUE(cancel("1", true));
        EXPECT_EQ(stamped, (std::vector<std::string>{"5:1:force"}));
        EXPECT_EQ(value("SELECT CFDUUIDSustitucion FROM docDocumentCFD WHERE DocumentID=1"), c.stored);
        EXPECT_EQ(value("SELECT CancellationReasonID FROM docDocument WHERE DocumentID=1"), "3");
    }
}

// A customer CFDi sent to be stamped whose outcome is not known (status 2) may be current at the
// SAT: it goes with the stamped ones, for the stamping library to ask for its stamp and cancel it.
// One still not known afterwards is named apart, not as refused by the SAT.
TEST_F(Cancelling, ASentDocumentGoesToTheSatWithTheStampedOnes) {
    exec("UPDATE docDocumentCFD SET CFDStatusID = 2, CFDSentXML = '<cfdi:Comprobante/>' WHERE DocumentID = 2");
    ASSERT_TRUE(cancel("1,2", true));
    // The stamped one with the SAT inside its own unit, then the sent one once the books are written.
    EXPECT_EQ(stamped, (std::vector<std::string>{"5:1:force", "5:2:force"}));
    EXPECT_EQ(value("SELECT CFDStatusID FROM docDocumentCFD WHERE DocumentID = 2"), "2");
    ASSERT_GE(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Cancelación de documentos");
    EXPECT_EQ(messages.last().text.rfind("Los siguientes documentos se cancelaron en el sistema; se enviaron a "
                                         "timbrar y todavía no se sabe si el proveedor los timbró.",
                                         0),
              0u)
        << messages.last().text;
    EXPECT_NE(messages.last().text.find("\nF 2"), std::string::npos) << messages.last().text;
    for (const auto& m : messages.entries()) EXPECT_EQ(m.text.find("el SAT no aceptó"), std::string::npos) << m.text;
}

TEST_F(Cancelling, AFailureHalfWayChangesNoRow) {
    const std::string payments = rows("SELECT * FROM docDocumentPayment ORDER BY 1");
    exec(
        "CREATE TRIGGER failSerials BEFORE UPDATE ON docDocumentSerialNumber BEGIN SELECT RAISE(ABORT, 'disco lleno'); "
        "END");
    messages.queueAnswer(MsgResult::No);
    EXPECT_FALSE(cancel("1,2"));
    EXPECT_EQ(liveDocuments(), "1 2 3 4");
    EXPECT_EQ(count("SELECT Count(*) FROM orgProductKardex WHERE Cancelled <> 0"), 0);
    EXPECT_EQ(rows("SELECT * FROM docDocumentPayment ORDER BY 1"), payments);
    EXPECT_EQ(messages.last().title, "CancelMultipleDocument");
    EXPECT_NE(document::moduleState().MustRefreshList, -1);
}

TEST_F(Cancelling, AFailingVoucherRollsBackAndShowsNoAccountingText) {
    setDefault("AccountingActivated", "1");
    setDefault("AccountingManual", "1");
    accounting::setSaveText("Póliza 12 creada");
    accounting::setSaveFails(true);
    messages.queueAnswer(MsgResult::No);
    EXPECT_FALSE(cancel("2"));
    EXPECT_EQ(liveDocuments(), "1 2 3 4");
    for (const std::string& call : accounting::recordedCalls())
        EXPECT_EQ(call.find("ShowMsgResult"), std::string::npos) << call;
}

TEST_F(Cancelling, VouchersAreRebuiltAndTheirTextsShownAfterTheCommit) {
    setDefault("AccountingActivated", "1");
    setDefault("AccountingManual", "1");
    accounting::setSaveText("Póliza 12 creada");
    messages.queueAnswer(MsgResult::No);
    ASSERT_TRUE(cancel("2"));
    EXPECT_EQ(
        accounting::recordedCalls(),
        (std::vector<std::string>{"BaltrumLib = BaltrumLib", "CrearPolizasFinancialOperation(1)",
                                  "Save(FinancialOperation 1)", "BaltrumLib = BaltrumLib", "CrearPolizasDiario(2)",
                                  "Save(Diario 2)", "BaltrumLib = BaltrumLib", "ShowMsgResult(Póliza 12 creada)"}));
}

TEST_F(Cancelling, ACancelledReasonDialogWritesNothing) {
    reason.reset();
    EXPECT_FALSE(cancel("1,2"));
    EXPECT_EQ(dialogShown, 1);
    EXPECT_EQ(liveDocuments(), "1 2 3 4");
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentPayment WHERE DeletedOn Is Not Null"), 0);
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

// The installation's cascade: the delivery and the invoice made from a cancelled order, the
// stamped invoice handed to the SAT cancellation even without the SAT question.
TEST_F(Cancelling, TheInstallationCascadeCancelsWhatWasMadeFromAnOrder) {
    setDefault("Application", "TALQ");
    doc(5, 3, 1, "E", 22, 3);
    doc(6, 5, 1, "F", 21, 3);
    cfd(6, 3);
    exec("INSERT INTO orgProductKardex (DocumentID, ProductID, Quantity) VALUES (5, 5, -1)");
    messages.queueAnswer(MsgResult::Yes);  // some documents have deliveries
    ASSERT_TRUE(cancel("2,3"));
    EXPECT_EQ(rows("SELECT DocumentID, CancelledOn, CancellationReasonID FROM docDocument WHERE CancelledOn Is Not "
                   "Null ORDER BY 1"),
              "2/2024-03-05 16:45:12/2 3/2024-03-05 16:45:12/2 5/2024-03-05 16:45:12/0 6/2024-03-05 16:45:12/0");
    EXPECT_EQ(value("SELECT Cancelled FROM orgProductKardex WHERE DocumentID=5"), "True");
    EXPECT_EQ(stamped, (std::vector<std::string>{"5:6:force"}));
}

TEST_F(Cancelling, TheCascadeIsOffForOtherInstallations) {
    doc(5, 3, 1, "E", 22, 3);
    messages.queueAnswer(MsgResult::Yes);  // some documents have deliveries
    ASSERT_TRUE(cancel("2,3"));
    EXPECT_EQ(liveDocuments(), "1 4 5");
}

}  // namespace
