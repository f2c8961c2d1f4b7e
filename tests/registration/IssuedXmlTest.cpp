// Issued CFDi of the SAT register made into documents (sorted into four kinds, one module per kind
// and run), and received CFDi handed to the expense verification, as the list commands run them.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RegisterFixture.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/Services.h"
#include "model/services/ExpenseVerificationService.h"
#include "platform/engine/FormServices.h"
#include "registration/AbrirGastosPorResponsable.h"
#include "registration/AnadirADocumentPorComprobar.h"
#include "registration/ImportXMLEmitidos.h"
#include "registration/IssuedCfdiKind.h"
#include "registration/SaveXMLToSAT.h"
#include "support/ServiceStandIns.h"

namespace {

using cfdi_fixture::replaced;
using registration::IssuedKind;

// Compared whole with the last message in most tests and searched as a part of the text in the
// cancelled run, so any change to its wording, accents included, shows up in several tests.
constexpr const char* kNotAvailable = "Esta función todavía no está disponible.";

// Rules the table pins: a fee receipt needs both taxes, so 10/16 gives FeeReceipt while 10/0 and
// 0/16 stay CustomerInvoice. The payroll flag turns "Egreso" from a credit note into a payroll
// receipt, and "N" counts only with it. The flag alone gives no kind, as "P" and the empty type
// show.
TEST(IssuedCfdiKind, VoucherTypesSortIntoKindsOrNone) {
    struct Case {
        const char* type;
        bool payroll;
        double isr, iva;
        IssuedKind kind;
    } const cases[] = {
        {"ingreso", false, 0, 0, IssuedKind::CustomerInvoice},
        {"I", false, 0, 0, IssuedKind::CustomerInvoice},
        {"Ingreso", false, 0, 0, IssuedKind::CustomerInvoice},
        {"i", false, 0, 0, IssuedKind::CustomerInvoice},
        {"I", false, 10, 16, IssuedKind::FeeReceipt},
        {"ingreso", false, 10, 0, IssuedKind::CustomerInvoice},
        {"I", false, 0, 16, IssuedKind::CustomerInvoice},
        {"E", false, 0, 0, IssuedKind::CreditNote},
        {"egreso", false, 0, 0, IssuedKind::CreditNote},
        {"Egreso", true, 0, 0, IssuedKind::PayrollReceipt},
        {"N", true, 0, 0, IssuedKind::PayrollReceipt},
        {"N", false, 0, 0, IssuedKind::None},
        {"P", false, 0, 0, IssuedKind::None},
        {"T", false, 0, 0, IssuedKind::None},
        {"traslado", false, 0, 0, IssuedKind::None},
        {"P", true, 0, 0, IssuedKind::None},
        {"", false, 0, 0, IssuedKind::None},
        {"", true, 0, 0, IssuedKind::None},
    };
    for (const Case& c : cases) {
        // Names the table row in a failure, since the comparison below would otherwise not say
        // which of the cases broke.
        SCOPED_TRACE(std::string("'") + c.type + "' payroll " + (c.payroll ? "yes" : "no") + " " +
                     std::to_string(c.isr) + "/" + std::to_string(c.iva));
        EXPECT_EQ(registration::classifyIssued(c.type, c.payroll, c.isr, c.iva), c.kind);
    }
    // The run tests below lean on these numbers: customer invoices are recognised by the "/5" of
    // documentOf, and the credit note's second module is set up with type 6.
    EXPECT_EQ(registration::targetOf(IssuedKind::FeeReceipt).DocumentTypeID, 8);
    EXPECT_EQ(registration::targetOf(IssuedKind::CustomerInvoice).DocumentTypeID, 5);
    EXPECT_EQ(registration::targetOf(IssuedKind::PayrollReceipt).DocRecipientID, 7);
    EXPECT_EQ(registration::targetOf(IssuedKind::CreditNote).DocumentTypeID, 6);
    // The caption is also what the module chooser is asked with, which the cancelled run checks.
    // STREQ compares the characters, not the pointers.
    EXPECT_STREQ(registration::targetOf(IssuedKind::CreditNote).caption, "Nota de Crédito");
}

class IssuedRun : public RegisterDb {
protected:
    void SetUp() override {
        // The base goes first because the lines below already use eng.
        RegisterDb::SetUp();
        companyRFC("AAA010101AAA");  // the issuer of the fixtures' vouchers
        auto& state = document::moduleState();
        state.EngineObject = rt::Variant(rt::ObjectRef(eng));
        // The module the run accepts as the register; with 21 in its place the command returns
        // without a message or a document.
        state.ModuleID = 60;
        state.MustRefreshList = 0;
        chooser.emplace(
            std::make_shared<testsupport::ModuleChooserFn>([this](const editor::ModuleChoiceRequest& request) {
                // Noted before the queue is looked at, so a question shows in chooserAsked even
                // when the test queued no answer for it.
                chooserAsked.push_back(request.Caption);
                editor::ModuleChoiceAnswer answer;
                if (chooserAnswers.empty()) return answer;
                answer.ModuleID = chooserAnswers.front();
                // A queued 0 stands for a cancelled choice; any other number is the module chosen,
                // so 9021 comes back with Cancelled false.
                answer.Cancelled = answer.ModuleID == 0;
                chooserAnswers.pop_front();
                return answer;
            }));
        windows.emplace(std::make_shared<testsupport::OpenFormFn>(
            [this](document::clsMain&, std::int32_t ID, const rt::Variant&, bool, std::int32_t) {
                // Notes the DocumentID asked for and hands back an empty reference, so no window
                // is needed to see what the run wanted to open.
                opened.push_back(ID);
                return rt::ObjectRef{};
            }));
    }
    void TearDown() override {
        chooser.reset();
        windows.reset();
        // The module state outlives the fixture, which gtest makes anew for each test. Without
        // this reset the next test would start with this one's engine reference, selection and
        // refresh flag.
        auto& state = document::moduleState();
        state.EngineObject = rt::Variant();
        state.ModuleID = 0;
        state.AllIDs.clear();
        state.MustRefreshList = 0;
        RegisterDb::TearDown();
    }

    // An issued CFDi of the type recorded in the register; gives its DocSATID.
    std::int32_t issuedRow(const std::string& uuid, const std::string& type = "I") {
        // The UUID is also the file name and the key of the lookup below, so each call in a test
        // needs its own.
        std::string xml = replaced(cfdi33::invoice33(), cfdi33::kUUID, uuid);
        xml = replaced(xml, R"(TipoDeComprobante="I")", "TipoDeComprobante=\"" + type + "\"");
        // The row comes from the same saving step the program uses, not from a hand-written
        // insert. EXPECT is used because ASSERT cannot stand in a function that returns a value;
        // after a failure the lookup still runs.
        EXPECT_TRUE(registration::recorded(registration::SaveXMLEmitidoToSAT(put(issued, uuid + ".xml", xml))));
        return engine::toId(scalar("SELECT DocSATID FROM docDocumentCFDiSAT WHERE UUID=?", {rt::Variant(uuid)}));
    }
    void select(const std::vector<std::int32_t>& ids) {
        std::string list;
        // Joins in the order given, so ids 3 and 4 become "3,4" and an empty vector gives "".
        // Tests that depend on which row is reached first rely on this order.
        for (const auto id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
        document::moduleState().AllIDs = list;
    }
    // A second module for the type and recipient, so that the run has to ask.
    void secondModuleFor(std::int32_t module, int type, int recipient) {
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, 'DocumentTypeID', ?)",
             {rt::Variant(module), rt::Variant(std::to_string(type))});
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, 'DocRecipient', ?)",
             {rt::Variant(module), rt::Variant(std::to_string(recipient))});
    }
    std::int32_t documents() { return rt::CLng(scalar("SELECT COUNT(*) FROM docDocument")); }
    // "ModuleID/DocumentTypeID" of the document linked to the UUID's row; "" when none.
    std::string documentOf(const std::string& uuid) {
        // The inner join yields nothing for a row whose DocumentID is 0, which is how an unlinked
        // row ends up as "". A linked one reads like "9021/5".
        return engine::textOf(
            scalar("SELECT d.ModuleID & '/' & d.DocumentTypeID FROM docDocumentCFDiSAT AS s INNER JOIN docDocument "
                   "AS d ON d.DocumentID = s.DocumentID WHERE s.UUID=?",
                   {rt::Variant(uuid)}));
    }
    std::size_t shownWith(const std::string& part) const {
        std::size_t n = 0;
        // Adds 1 for each message that contains the part, however often it occurs inside that
        // message.
        for (const auto& e : messages.entries()) n += e.text.find(part) != std::string::npos;
        return n;
    }

    // Taken from the front, one for each question; queue them before the run starts.
    std::deque<std::int32_t> chooserAnswers;
    std::vector<std::string> chooserAsked;
    std::vector<std::int32_t> opened;
    std::optional<document::ScopedService<editor::ModuleChooserService>> chooser;
    std::optional<document::ScopedService<document::DocumentWindowService>> windows;
};

TEST_F(IssuedRun, IssuedInvoicesBecomeCustomerInvoicesAndTheCountIsTheirs) {
    select({issuedRow("U-1"), issuedRow("U-2")});
    registration::ImportXMLEmitidos();
    EXPECT_EQ(shownWith("¿Desea usar el 'número de identificación' del XML como clave del producto?"), 1u) << shown();
    EXPECT_EQ(messages.last().text, kNotAvailable) << shown();  // the vouchers' rebuild, not built yet
    // Looked for among all messages because it is not the last one: the "not available" text
    // follows it.
    EXPECT_EQ(shownWith("2 XML procesados con éxito."), 1u) << shown();
    EXPECT_EQ(documentOf("U-1"), documentOf("U-2"));
    // Only the part from the slash is compared, so the test fixes the document type and leaves the
    // module's number open.
    EXPECT_EQ(documentOf("U-1").substr(documentOf("U-1").find('/')), "/5");
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

// A row already linked ends the run when it is reached: nothing generated, also for the rows
// before it; Yes opens the linked document.
TEST_F(IssuedRun, AFourthRowAlreadyLinkedGeneratesNothing) {
    std::vector<std::int32_t> ids;
    // Five rows with the linked one at index 3: three free rows come before it and one after, so a
    // run that generated as it went would leave documents behind.
    for (int i = 1; i <= 5; ++i) ids.push_back(issuedRow("U-" + std::to_string(i)));
    exec("INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID) VALUES (900, 21, 5)");
    exec("UPDATE docDocumentCFDiSAT SET DocumentID=900 WHERE DocSATID=?", {rt::Variant(ids[3])});
    select(ids);
    // Taken after document 900 is inserted, so the comparison at the end counts only what the two
    // runs add.
    const std::int32_t before = documents();
    messages.queueAnswer(ui::MsgResult::No);
    registration::ImportXMLEmitidos();
    ASSERT_EQ(messages.count(), 1u) << shown();
    EXPECT_EQ(messages.last().text,
              "Uno de los XML seleccionado ya está relacionado con un documento. ¿Desea abrirlo?");
    EXPECT_TRUE(opened.empty());
    messages.queueAnswer(ui::MsgResult::Yes);
    // The same selection again, this time answered with Yes; the linked row is still met, and the
    // document is opened once over both runs.
    registration::ImportXMLEmitidos();
    EXPECT_EQ(opened, std::vector<std::int32_t>{900});
    EXPECT_EQ(documents(), before);
    EXPECT_TRUE(chooserAsked.empty());
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

// A row whose file is gone is named by the loader and left out; the others are generated and
// counted without it.
TEST_F(IssuedRun, AMissingFileIsLeftOutOfTheRunAndTheCount) {
    const auto a = issuedRow("U-1");
    const auto b = issuedRow("U-2");
    const auto c = issuedRow("U-3");
    // Recording leaves the file under "Procesado". Only the file goes; the register row stays and
    // can still be selected.
    std::filesystem::remove(issued + "Procesado/U-2.xml");
    select({a, b, c});
    registration::ImportXMLEmitidos();
    EXPECT_EQ(shownWith("U-2.xml' no encontrado."), 1u) << shown();
    EXPECT_EQ(shownWith("2 XML procesados con éxito."), 1u) << shown();
    EXPECT_NE(documentOf("U-1"), "");
    EXPECT_EQ(documentOf("U-2"), "");
    EXPECT_NE(documentOf("U-3"), "");
}

// Payments, transfers and rows without a voucher type have no kind: named, skipped, not counted.
TEST_F(IssuedRun, PaymentsTransfersAndRowsWithoutTypeAreSkippedAndNamed) {
    const auto invoice = issuedRow("U-I");
    const auto payment = issuedRow("U-P", "P");
    const auto transfer = issuedRow("U-T", "T");
    // Written straight into the table, without a voucher type or a file; DocumentID 0 marks it as
    // not linked.
    exec("INSERT INTO docDocumentCFDiSAT (TipoEmisionID, UUID, Total, DocumentID) VALUES (1, 'U-SIN', 50, 0)");
    const auto noFile = engine::toId(scalar("SELECT DocSATID FROM docDocumentCFDiSAT WHERE UUID='U-SIN'"));
    // A payment comes first and the invoice second, which shows that a skipped row does not end
    // the run for those after it.
    select({payment, invoice, transfer, noFile});
    registration::ImportXMLEmitidos();
    EXPECT_EQ(shownWith("1 XML procesados con éxito."), 1u) << shown();
    // The first two are named by their UUID, the row without a type by its DocSATID, although it
    // has a UUID as well.
    for (const std::string& name : {std::string("U-P (tipo 'P')"), std::string("U-T (tipo 'T')"),
                                    "registro " + std::to_string(noFile) + " (tipo '')"})
        EXPECT_EQ(shownWith(name), 1u) << name << "\n" << shown();
    EXPECT_NE(documentOf("U-I"), "");
    for (const char* uuid : {"U-P", "U-T", "U-SIN"}) EXPECT_EQ(documentOf(uuid), "") << uuid;
}

// Several modules serve customer invoices: the run asks once, at the first of them, and every
// invoice of the run goes to the module chosen.
TEST_F(IssuedRun, TwoXMLOfOneKindAskForTheModuleOnce) {
    secondModuleFor(9021, 5, 1);
    // A single answer for two invoices: a second question would add another caption to
    // chooserAsked and fail the comparison below.
    chooserAnswers = {9021};
    select({issuedRow("U-1"), issuedRow("U-2")});
    registration::ImportXMLEmitidos();
    EXPECT_EQ(chooserAsked, std::vector<std::string>{"Factura Cliente"});
    EXPECT_EQ(documentOf("U-1"), "9021/5") << shown();
    EXPECT_EQ(documentOf("U-2"), "9021/5");
}

// The choice cancelled when the run reaches its second kind: the first kind's documents stay; no
// final message, no refresh.
TEST_F(IssuedRun, TheModuleChoiceCancelledAtTheSecondKindKeepsTheFirstKindsDocuments) {
    secondModuleFor(9023, 6, 1);
    chooserAnswers = {0};
    // U-3 is an invoice like the first two, whose module is already settled, yet it comes after
    // the credit note and gets no document: cancelling ends the run and does not merely skip that
    // kind.
    select({issuedRow("U-1"), issuedRow("U-2"), issuedRow("U-E", "E"), issuedRow("U-3")});
    registration::ImportXMLEmitidos();
    EXPECT_EQ(chooserAsked, std::vector<std::string>{"Nota de Crédito"});
    EXPECT_NE(documentOf("U-1"), "");
    EXPECT_NE(documentOf("U-2"), "");
    EXPECT_EQ(documentOf("U-E"), "");
    EXPECT_EQ(documentOf("U-3"), "");
    EXPECT_EQ(shownWith("procesados con éxito"), 0u) << shown();
    EXPECT_EQ(shownWith(kNotAvailable), 0u) << shown();
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

TEST_F(IssuedRun, NothingIsReadOutsideTheRegisterOrWithoutASelection) {
    const auto a = issuedRow("U-1");
    document::moduleState().AllIDs.clear();
    registration::ImportXMLEmitidos();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que seleccionar por lo menos un documento");
    EXPECT_EQ(messages.last().title, "Generación de documento");

    messages.clear();
    select({a});
    // The selection is valid here, so the silence comes from the module alone.
    document::moduleState().ModuleID = 21;
    registration::ImportXMLEmitidos();
    EXPECT_EQ(messages.count(), 0u) << shown();
    EXPECT_EQ(documentOf("U-1"), "");

    document::moduleState().ModuleID = 60;
    // Starts with a real id but is no list of ids. The whole text is refused, so row a gets no
    // document either, and the message has another title than the one for an empty selection.
    document::moduleState().AllIDs = std::to_string(a) + ") OR (1=1";
    registration::ImportXMLEmitidos();
    EXPECT_EQ(messages.last().title, "Importar XML");
    EXPECT_EQ(documentOf("U-1"), "");
}

// The expense verification's side: a stand-in for its windows records what they were asked.
class ExpenseHandOff : public IssuedRun {
protected:
    // Both calls go into one vector, so the tests check their order too: "pago 4,5" followed by
    // "lista" means the list opened after the payment.
    struct Windows final : registration::ExpenseVerificationService {
        std::vector<std::string> calls;
        // Returned by the payment as it stands: true means cancelled, and the list is then not
        // opened.
        bool cancelPayment = false;
        void ShowGastosPorResponsable() override { calls.push_back("lista"); }
        bool PayGastoPorComprobar(const std::string& ids) override {
            calls.push_back("pago " + ids);
            return cancelPayment;
        }
    };
    // Not part of SetUp, because some tests need the commands to run without these windows.
    void install() { scoped.emplace(windowsStandIn); }
    std::int32_t flagged(std::int32_t id) {
        return rt::CLng(scalar("SELECT PorComprobar FROM docDocumentCFDiSAT WHERE DocSATID=?", {rt::Variant(id)}));
    }
    // Shared with the service scope, so the test can still read the calls and change cancelPayment
    // after installing it.
    std::shared_ptr<Windows> windowsStandIn = std::make_shared<Windows>();
    std::optional<document::ScopedService<registration::ExpenseVerificationService>> scoped;
};

TEST_F(ExpenseHandOff, RowsAreFlaggedAgainThenTheWindowWhichIsNotBuiltYetSaysSo) {
    const auto a = issuedRow("U-1");
    const auto b = issuedRow("U-2");
    const auto c = issuedRow("U-3");
    // Row b carries the flag beforehand, to show that flagging it again leaves it at -1.
    exec("UPDATE docDocumentCFDiSAT SET PorComprobar=-1 WHERE DocSATID=?", {rt::Variant(b)});
    // A reference to the engine's own flag: the test resets and reads the very variable the
    // command sets.
    auto& grid = eng->formServices().MustRefreshGrid;
    grid = false;
    // The space after the comma is deliberate; such a list is accepted.
    registration::AnadirADocumentPorComprobar(std::to_string(a) + ", " + std::to_string(b));
    EXPECT_EQ(flagged(a), -1);
    EXPECT_EQ(flagged(b), -1);
    EXPECT_EQ(flagged(c), 0);
    ASSERT_EQ(messages.count(), 1u) << shown();
    EXPECT_EQ(messages.last().text, kNotAvailable);
    // The flags are written and the grid is marked for refresh even though the window could only
    // answer "not available".
    EXPECT_TRUE(grid);

    install();
    messages.clear();
    grid = false;
    registration::AnadirADocumentPorComprobar("");
    EXPECT_TRUE(windowsStandIn->calls.empty());
    EXPECT_FALSE(grid);
    // Called directly, the command throws on such text; run through the list, the same refusal
    // becomes a message, as the last test shows.
    EXPECT_THROW(registration::AnadirADocumentPorComprobar(std::to_string(c) + ") OR (1=1"), std::exception);
    EXPECT_EQ(flagged(c), 0);
    registration::AnadirADocumentPorComprobar(std::to_string(c));
    EXPECT_EQ(flagged(c), -1);
    EXPECT_EQ(windowsStandIn->calls, std::vector<std::string>{"lista"});
    EXPECT_EQ(messages.count(), 0u) << shown();
}

TEST_F(ExpenseHandOff, ResponsiblePaymentRefusesTakenRowsAndOpensTheListAfterAPayment) {
    const auto linked = issuedRow("U-L");
    const auto onList = issuedRow("U-O");
    const auto free1 = issuedRow("U-F1");
    const auto free2 = issuedRow("U-F2");
    exec("UPDATE docDocumentCFDiSAT SET DocumentID=5 WHERE DocSATID=?", {rt::Variant(linked)});
    exec("INSERT INTO docDocumentCFDiSATPorComprobar (DocSATID, UserID) VALUES (?, 3)", {rt::Variant(onList)});
    const std::string freeRows = std::to_string(free1) + "," + std::to_string(free2);
    // An empty message means none may appear. One linked row stops the whole selection, free rows
    // included, and opens nothing; a row already on a list is told and the list still opens. The
    // refresh is -1 once the payment was asked for, cancelled or not.
    struct Case {
        const char* name;
        std::string ids;
        bool cancel;
        std::string message;
        std::vector<std::string> calls;
        int refresh;
    } const cases[] = {
        {"nothing selected", "", false, "", {"lista"}, 0},
        {"a linked row",
         freeRows + "," + std::to_string(linked),
         false,
         "El comprobante con ID" + std::to_string(linked) + " ya está relacionado con algún documento.",
         {},
         0},
        {"a row on a list",
         std::to_string(onList),
         false,
         "El comprobante con ID" + std::to_string(onList) + " ya está en la lista de comprobantes por comprobar.",
         {"lista"},
         0},
        {"free rows paid", freeRows, false, "", {"pago " + freeRows, "lista"}, -1},
        {"free rows, payment cancelled", freeRows, true, "", {"pago " + freeRows}, -1},
    };
    install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        windowsStandIn->calls.clear();
        windowsStandIn->cancelPayment = c.cancel;
        document::moduleState().AllIDs = c.ids;
        document::moduleState().MustRefreshList = 0;
        registration::AbrirGastosPorResponsable();
        if (c.message.empty()) {
            EXPECT_EQ(messages.count(), 0u) << shown();
        } else {
            // ASSERT, because last() below needs a message to read.
            ASSERT_EQ(messages.count(), 1u) << shown();
            EXPECT_EQ(messages.last().text, c.message);
            EXPECT_EQ(messages.last().title, "Validación");
        }
        EXPECT_EQ(windowsStandIn->calls, c.calls);
        EXPECT_EQ(document::moduleState().MustRefreshList, c.refresh);
    }
}

// Without the expense windows: the payment is told "not available" and counts as cancelled.
TEST_F(ExpenseHandOff, WithoutTheWindowsThePaymentIsNotAvailable) {
    document::moduleState().AllIDs = std::to_string(issuedRow("U-1"));
    registration::AbrirGastosPorResponsable();
    ASSERT_EQ(messages.count(), 1u) << shown();
    EXPECT_EQ(messages.last().text, kNotAvailable);
    // The same value as in the cancelled payment case above: the refresh is requested although
    // nothing was paid.
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

// Through the list: a selection that is no list of ids is told under the command's name, and
// nothing is flagged.
TEST_F(ExpenseHandOff, TheListCommandsTellASelectionThatIsNoListOfIds) {
    const auto a = issuedRow("U-1");
    install();
    for (const char* command : {"AnadirADocumentPorComprobar", "AbrirGastosPorResponsable"}) {
        SCOPED_TRACE(command);
        messages.clear();
        document::moduleState().AllIDs = std::to_string(a) + ") OR (1=1";
        // True although the selection is refused: the refusal reaches the user as a message, not
        // as the result of runTool.
        EXPECT_TRUE(document::commands::runTool(command));
        ASSERT_EQ(messages.count(), 1u) << shown();
        EXPECT_EQ(messages.last().title, command);
        EXPECT_EQ(flagged(a), 0);
        EXPECT_TRUE(windowsStandIn->calls.empty());
    }
}

}  // namespace
