// Deleting, reactivating and printing a window's record, and the automatic counterpart of a
// deleted document.
#include "DocumentServicesFixture.h"

namespace docsvc {
namespace {

// Helpers shared by the window tests: documents and payments are written straight to the tables, a
// stub window names the record, and the engine's member is called late-bound, as a form would call
// it. The tests then read the rows back, along with what the services recorded as told or asked.
class WindowOperations : public DocumentDb {
public:
    // The window goes in as an object reference and is the only argument; the raw Variant comes
    // back, so callers convert it with CBool.
    rt::Variant run(std::string_view member, const std::shared_ptr<WindowStub>& w) {
        return call(member, {rt::Variant(rt::ObjectRef(w))});
    }
    // Inserts an operation of 100 and returns its key. The amount plays no part in the links,
    // which carry their own.
    std::int32_t operation() {
        exec("INSERT INTO docFinancialOperation (ModuleID, Amount) VALUES (?, 100)",
             {rt::Variant(std::int32_t{Operation})});
        // Read straight after the insert: another insert on this connection would replace the
        // value.
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Half the amount goes into AmountPaidCurrency so that a mix-up of the two columns shows: a
    // link of 60 stores 30. The document's totals are not touched here; the caller runs
    // UpdateDocumentPaidInfo once the links are in.
    void link(std::int32_t documentID, std::int32_t operationID, double amount) {
        exec(
            "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, Amount, AmountPaidCurrency) "
            "VALUES (?, ?, ?, ?)",
            {rt::Variant(documentID), rt::Variant(operationID), rt::Variant(amount), rt::Variant(amount / 2)});
    }
    // Deleted, by whom, cancelled. A true condition reads as -1 and a false one as 0, so an
    // untouched document gives 0, NULL, 0.
    Rows state(std::int32_t documentID) {
        return rows(
            "SELECT DeletedOn Is Not Null, DeletedBy, CancelledOn Is Not Null FROM docDocument WHERE "
            "DocumentID=?",
            {rt::Variant(documentID)});
    }
};

TEST_F(WindowOperations, DeleteWithoutTheRightAsksNothingAndWritesNothing) {
    const auto id = document({.module = Sale});
    auto w = window(id);
    w->AllowDelete = false;
    // A Yes is waiting, so if the engine did ask, the deletion would go through; the empty list of
    // questions below shows that the right is checked first.
    services->answers = {true};
    EXPECT_FALSE(rt::CBool(run("Delete", w)));
    ASSERT_EQ(services->told.size(), 1u);
    EXPECT_EQ(services->told[0].text, "No tiene permisos para eliminar este registro");
    EXPECT_TRUE(services->asked.empty());
    EXPECT_EQ(state(id), (Rows{{"0", "NULL", "0"}}));
    EXPECT_FALSE(w->Deleted);
}

TEST_F(WindowOperations, DeleteAsksThenSoftDeletesAndLeavesTheWindowOpen) {
    const auto id = document({.module = Sale});
    auto w = window(id);
    // No answer is queued, and the question then counts as answered No.
    EXPECT_FALSE(rt::CBool(run("Delete", w)));  // answered No
    ASSERT_EQ(services->asked.size(), 1u);
    EXPECT_EQ(services->asked[0].text, "¿Está seguro de querer eliminar este registro?");
    EXPECT_EQ(services->asked[0].title, "Eliminar");
    EXPECT_EQ(state(id), (Rows{{"0", "NULL", "0"}}));

    // The same window is used again: a refused deletion leaves nothing behind that stops a later
    // one.
    services->answers = {true};
    EXPECT_TRUE(rt::CBool(run("Delete", w)));
    EXPECT_EQ(state(id), (Rows{{"-1", "7", "0"}}));
    EXPECT_TRUE(w->Deleted);
}

// The first invoice, of 100, is paid by 60 from this operation and 40 from another; the second, of
// 50, is paid by this one alone. Deleting the operation leaves the first with 40 paid and 60 owed,
// and the second with 0 paid and 50 owed, so the part-paid and the unpaid status are both reached.
TEST_F(WindowOperations, DeletingAnOperationUnpaysTheTwoInvoicesItPaid) {
    const auto first = document({.module = Sale, .total = 100});
    const auto second = document({.module = Sale, .total = 50});
    const auto op = operation();
    const auto other = operation();
    link(first, op, 60);
    link(second, op, 50);
    link(first, other, 40);
    // The links were inserted by SQL, so the totals have to be worked out before the deletion; the
    // assertion that follows proves both invoices start fully paid.
    eng->UpdateDocumentPaidInfo(first);
    eng->UpdateDocumentPaidInfo(second);
    ASSERT_EQ(rows("SELECT TotalPaid, StatusPaidID FROM docDocument WHERE DocumentID IN (?, ?) ORDER BY DocumentID",
                   {rt::Variant(first), rt::Variant(second)}),
              (Rows{{"100", "1"}, {"50", "1"}}));

    services->answers = {true};
    // The window's table and key name tell Delete what kind of record it holds; left out, as in
    // the tests above, they mean a document.
    EXPECT_TRUE(rt::CBool(run("Delete", window(op, "docFinancialOperation", "FinancialOperationID"))));

    EXPECT_EQ(rows("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID IN (?, ?) ORDER BY "
                   "DocumentID",
                   {rt::Variant(first), rt::Variant(second)}),
              (Rows{{"40", "60", "2"}, {"0", "50", "3"}}));
    // The links keep what they were worth; the other operation's link is untouched.
    EXPECT_EQ(rows("SELECT FinancialOperationID = ?, Amount, AmountPaidCurrency, DeletedAmount, "
                   "DeletedAmountPaidCurrency, DeletedReason, DeletedBy FROM docDocumentPayment ORDER BY "
                   "DocumentPaymentID",
                   {rt::Variant(op)}),
              (Rows{{"-1", "0", "0", "60", "30", "Engine.Delete", "7"},
                    {"-1", "0", "0", "50", "25", "Engine.Delete", "7"},
                    {"0", "40", "20", "0", "0", "NULL", "NULL"}}));
    // One log entry for each link the deletion emptied, in the order the links were made; the
    // third link, of the other operation, has none.
    EXPECT_EQ(rows("SELECT WhereText FROM engTableLog WHERE [Action]='Delete' ORDER BY TableLogID"),
              (Rows{{"docDocumentPayment.DocumentPaymentID=1 (Engine.Delete)"},
                    {"docDocumentPayment.DocumentPaymentID=2 (Engine.Delete)"}}));
    // The operation's own row stays in the table, marked as deleted.
    EXPECT_EQ(
        rows("SELECT DeletedOn Is Not Null FROM docFinancialOperation WHERE FinancialOperationID=?", {rt::Variant(op)}),
        (Rows{{"-1"}}));
}

// Table and key names cannot be bound as parameters, so they become part of the statement's text.
// The second document is one the window never names: a condition widened by either name would mark
// it as well.
TEST_F(WindowOperations, WindowTableAndKeyMustBePlainNames) {
    const auto id = document({.module = Sale});
    const auto other = document({.module = Sale});
    // Each crafted name keeps the statement's three placeholders, so only the name check stops it.
    const struct {
        const char* table;
        const char* key;
    } cases[] = {
        {"docDocument SET DeletedOn=?, DeletedBy=? WHERE DocumentID>0 OR DocumentID=? --", "DocumentID"},
        {"docDocument", "DocumentID=DocumentID OR DocumentID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " / " + c.key);
        // Answered Yes in each round, so a refusal cannot be mistaken for the user's No.
        services->answers = {true};
        rt::Args args{rt::Variant(rt::ObjectRef(window(id, c.table, c.key)))};
        // tryInvoke hands the failure back in the result, which lets the round go on and check
        // that neither document changed.
        const rt::CallResult r = rt::tryInvoke(rt::Variant(rt::ObjectRef(eng)), "Delete", rt::CallKind::Method, args);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(state(id), (Rows{{"0", "NULL", "0"}}));
        EXPECT_EQ(state(other), (Rows{{"0", "NULL", "0"}}));
    }
}

// A cancelled sale of 3 screws out of 10 bought, with a stamped CFDi.
class Reactivation : public WindowOperations {
public:
    // Each document gets its line before AffectStock turns it into kardex rows. With 10 bought and
    // 3 sold, the stock is 10 while the sale does not count and 7 once it does.
    void SetUp() override {
        WindowOperations::SetUp();
        const auto purchase = document({.module = Purchase});
        line(purchase, {.product = Screw, .quantity = 10});
        eng->AffectStock(purchase);
        sale = document({.module = Sale, .cancelled = true});
        line(sale, {.product = Screw, .quantity = 3});
        // Who cancelled and why are filled in so that a reactivation can be seen to clear them;
        // the prefix and folio give the F12 that the messages quote.
        exec(
            "UPDATE docDocument SET CancelledBy=7, CancellationReasonID=2, FolioPrefix='F', Folio='12' WHERE "
            "DocumentID=?",
            {rt::Variant(sale)});
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDCancelledStatusID, CFDIFolioFiscal, CFDFileXML, "
            "CFDISelloDigitalSAT) VALUES (?, 3, 0, 'UUID-12', '/cfdi/12.xml', 'sello-sat')",
            {rt::Variant(sale)});
        eng->AffectStock(sale);
    }
    // A document still cancelled gives -1, 7, 2. A reactivated one gives 0, NULL, 0: the reason
    // goes back to zero, not to Null.
    Rows cancellation() {
        return rows(
            "SELECT CancelledOn Is Not Null, CancelledBy, CancellationReasonID FROM docDocument WHERE "
            "DocumentID=?",
            {rt::Variant(sale)});
    }
    std::int32_t sale = 0;
};

// A cancellation under way (2) blocks the document only while the company issues CFDi; an accepted
// one (3) blocks it even when the company does not.
TEST_F(Reactivation, RefusesWhatTheSatCancelledOrIsCancelling) {
    struct Case {
        const char* name;
        int cancelledStatus;
        bool companyIssuesCfdi;
        const char* message;  // "" when the document comes back
        const char* title;
    };
    // Last the one the SAT accepted: its cancellation is not undone.
    const Case cases[] = {
        {"under way", 2, true, "No se puede reactivar el documento F12", "CFD"},
        {"under way, no CFDi", 2, false, "", ""},
        {"accepted", 3, false,
         "Los siguientes documentos no se pueden reactivar porque el SAT ya canceló su CFDi:\r\n\r\nF12\r\n",
         "Documento"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cancelled afresh in each round, because the second case reactivates the document and the
        // third needs it cancelled again.
        exec(
            "UPDATE docDocument SET CancelledOn='2026-03-02', CancelledBy=7, CancellationReasonID=2 WHERE "
            "DocumentID=?",
            {rt::Variant(sale)});
        exec("UPDATE docDocumentCFD SET CFDCancelledStatusID=?", {rt::Variant(c.cancelledStatus)});
        exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID=? WHERE BusinessEntityID=1",
             {rt::Variant(std::int32_t{c.companyIssuesCfdi ? 1 : 0})});
        // The services keep what they recorded from one round to the next; without this the third
        // round would find two messages instead of one.
        services->told.clear();
        services->asked.clear();
        services->answers = {true};
        const bool done = rt::CBool(run("ReactivateDocument", window(sale)));
        if (*c.message) {
            EXPECT_FALSE(done);
            ASSERT_EQ(services->told.size(), 1u);
            // The document by its series and folio, not its key.
            EXPECT_EQ(services->told[0].text, c.message);
            EXPECT_EQ(services->told[0].title, c.title);
            // The refusal comes before the question, though a Yes was waiting.
            EXPECT_TRUE(services->asked.empty());
            EXPECT_EQ(cancellation(), (Rows{{"-1", "7", "2"}}));
        } else {
            EXPECT_TRUE(done);
            EXPECT_EQ(cancellation(), (Rows{{"0", "NULL", "0"}}));
        }
    }
}

// With no answer queued the question counts as No, and the date, the user and the reason of the
// cancellation all stay.
TEST_F(Reactivation, AnsweringNoKeepsTheDocumentCancelled) {
    EXPECT_FALSE(rt::CBool(run("ReactivateDocument", window(sale))));
    ASSERT_EQ(services->asked.size(), 1u);
    EXPECT_EQ(services->asked[0].text, "¿Desea reactivar el documento?");
    EXPECT_EQ(cancellation(), (Rows{{"-1", "7", "2"}}));
}

// Null comments become the note alone; existing ones keep their text and the note follows
// directly, with no separator added. The apostrophe in the user's name has to reach the column
// unchanged.
TEST_F(Reactivation, NoteJoinsTheCommentsAndStockCountsAgain) {
    // A fixed clock makes the time in the note predictable; it is released at the end so that
    // later tests do not inherit it.
    rt::setClock([] { return rt::DateSerial(2026, 3, 9) + rt::TimeSerial(10, 30, 0); });
    struct Case {
        rt::Variant comments;
        std::string expected;
    };
    const std::string note = "Documento reactivado por Ana O'Brien Fecha: 2026-03-09 10:30:00";
    const Case cases[] = {{rt::Variant::null(), note}, {rt::Variant("Urgente. "), "Urgente. " + note}};
    // A copy of the session is changed and set back, so only the name differs and the rest of the
    // session stays as the fixture made it.
    engine::Session s = eng->session();
    s.UserName = "Ana O'Brien";
    eng->setSession(s);
    for (const Case& c : cases) {
        exec("UPDATE docDocument SET CancelledOn='2026-03-02', Comments=? WHERE DocumentID=?",
             {c.comments, rt::Variant(sale)});
        // Marked by hand so that each round starts with the sale not counted, whatever the round
        // before left.
        exec("UPDATE orgProductKardex SET Cancelled=-1 WHERE DocumentID=?", {rt::Variant(sale)});
        EXPECT_DOUBLE_EQ(present(Screw, DepotA), 10);
        services->answers = {true};
        EXPECT_TRUE(rt::CBool(run("ReactivateDocument", window(sale))));
        EXPECT_EQ(rt::CStr(scalar("SELECT Comments FROM docDocument WHERE DocumentID=?", {rt::Variant(sale)})),
                  c.expected);
        // The same single row, its last column back to 0: the reactivation unmarks the movement
        // and adds no second one, in the second round either.
        EXPECT_EQ(kardex(sale), (Rows{{"1", "1", "-3", "0", "0"}}));
        EXPECT_DOUBLE_EQ(present(Screw, DepotA), 7);
    }
    rt::setClock({});
}

// The cancellation cleared is the one in the window's own table, found by its own key; here both
// the date and the user become Null.
TEST_F(Reactivation, OperationWindowClearsItsOwnCancellation) {
    const auto op = operation();
    exec("UPDATE docFinancialOperation SET CancelledOn='2026-03-02', CancelledBy=7 WHERE FinancialOperationID=?",
         {rt::Variant(op)});
    services->answers = {true};
    EXPECT_TRUE(rt::CBool(run("ReactivateDocument", window(op, "docFinancialOperation", "FinancialOperationID"))));
    EXPECT_EQ(rows("SELECT CancelledOn, CancelledBy FROM docFinancialOperation WHERE FinancialOperationID=?",
                   {rt::Variant(op)}),
              (Rows{{"NULL", "NULL"}}));
}

// The same text is shown to the user and returned to the caller, and PrintedOn stays Null because
// nothing was printed.
TEST_F(WindowOperations, PrintDocSaysItIsNotAvailableAndReturnsThatText) {
    const auto id = document({.module = Sale});
    const std::string expected = "La impresión de documentos todavía no está disponible.";
    EXPECT_EQ(rt::CStr(call("PrintDoc", {rt::Variant(rt::ObjectRef(window(id))), rt::Variant(std::int32_t{1})})),
              expected);
    ASSERT_EQ(services->told.size(), 1u);
    EXPECT_EQ(services->told[0].text, expected);
    EXPECT_EQ(services->told[0].title, "Imprimir");
    EXPECT_EQ(rows("SELECT PrintedOn FROM docDocument WHERE DocumentID=?", {rt::Variant(id)}), (Rows{{"NULL"}}));
}

// An invoice whose automatic counterpart (an order made by the system) holds stock and a payment.
class Counterpart : public DocumentDb {
public:
    void SetUp() override {
        DocumentDb::SetUp();
        // Made as a sale so that it has kardex rows to lose.
        counterpart = document({.module = Sale});
        line(counterpart, {.product = Screw, .quantity = 2});
        eng->AffectStock(counterpart);
        // Changed only after the stock is posted. CreatedBy 0 is what marks a document as made by
        // the system.
        exec("UPDATE docDocument SET DocumentTypeID=2, CreatedBy=0 WHERE DocumentID=?", {rt::Variant(counterpart)});
        exec("INSERT INTO docDocumentPayment (DocumentID, Amount, AmountPaidCurrency) VALUES (?, 80, 80)",
             {rt::Variant(counterpart)});
        // Created last because it needs the counterpart's key as its source.
        invoice = document({.module = Sale, .source = counterpart, .deleted = true});
    }
    // The payment is read as a single value, which relies on the counterpart having just one
    // payment row.
    Rows counterpartState() {
        return rows(
            "SELECT DeletedOn Is Not Null, CancelledOn Is Not Null, (SELECT COUNT(*) FROM orgProductKardex "
            "WHERE DocumentID=?), (SELECT Amount FROM docDocumentPayment WHERE DocumentID=?) FROM docDocument "
            "WHERE DocumentID=?",
            {rt::Variant(counterpart), rt::Variant(counterpart), rt::Variant(counterpart)});
    }
    std::int32_t counterpart = 0;
    std::int32_t invoice = 0;
};

// Deleting removes the kardex row and brings the payment down to 0; cancelling leaves both and
// only sets the cancellation. A document made by user 7, or by nobody known (Null), is left as it
// was in either case.
TEST_F(Counterpart, DeletedOrCancelledOnlyWhenTheSystemMadeIt) {
    struct Case {
        const char* name;
        bool deleteIt;
        int createdBy;  // -1 for Null
        Rows expected;  // deleted, cancelled, kardex rows, payment amount
    };
    const Case cases[] = {
        {"delete", true, 0, {{"-1", "0", "0", "0"}}},
        {"cancel", false, 0, {{"0", "-1", "1", "80"}}},
        {"user's order, delete", true, 7, {{"0", "0", "1", "80"}}},
        {"user's order, cancel", false, 7, {{"0", "0", "1", "80"}}},
        {"unknown maker", true, -1, {{"0", "0", "1", "80"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a live counterpart with 80 paid and one kardex row, since the
        // first case takes all of that away. AffectStock brings the row back without doubling one
        // that is still there, as the count of 1 in the later cases shows.
        exec(
            "UPDATE docDocument SET DeletedOn=Null, CancelledOn=Null, CreatedBy=? WHERE DocumentID=?",
            {c.createdBy < 0 ? rt::Variant::null() : rt::Variant(std::int32_t{c.createdBy}), rt::Variant(counterpart)});
        exec("UPDATE docDocumentPayment SET Amount=80, DeletedOn=Null WHERE DocumentID=?", {rt::Variant(counterpart)});
        eng->AffectStock(counterpart);

        call("DeletedCancelAutogeneratedDocuments", {rt::Variant(invoice), rt::Variant(c.deleteIt)});
        EXPECT_EQ(counterpartState(), c.expected);
    }
}

TEST_F(Counterpart, CancelledCounterpartKeepsItsKardexRowsMarked) {
    rt::setClock([] { return rt::DateSerial(2026, 3, 9) + rt::TimeSerial(17, 5, 40); });
    eng->DeletedCancelAutogeneratedDocuments(invoice, false);
    rt::setClock({});
    // The quantity stays -2 and only the last column turns to -1: the movement is marked, neither
    // removed nor offset by an opposite one.
    EXPECT_EQ(kardex(counterpart), (Rows{{"1", "1", "-2", "0", "-1"}}));
    // Cancelled by the user at the moment it happened, the time of day kept.
    EXPECT_EQ(rows("SELECT CancelledBy, CancelledOn FROM docDocument WHERE DocumentID=?", {rt::Variant(counterpart)}),
              (Rows{{"7", "2026-03-09 17:05:40"}}));
}

}  // namespace
}  // namespace docsvc
