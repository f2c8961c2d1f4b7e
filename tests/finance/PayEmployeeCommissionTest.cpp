// The employees' unpaid commissions paid by one document per employee: the question, the module
// of commission payments, the lines, the links, the count message, and a failure while linking.
#include <gtest/gtest.h>

#include <string>

#include "FinanceFixture.h"
#include "finance/PayEmployeeCommission.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"

namespace {

// Fixture for the commission payment tests. The helpers write rows straight into the tables, and
// each reads its new id right after its own insert, so calls can be nested in one expression.
// Answers and messages go through the scripted message log of the base fixture.
class PayEmployeeCommissionTool : public FinanceDb {
protected:
    std::int32_t employee(const std::string& first, const std::string& last) {
        exec("INSERT INTO orgContact (FirstName, LastNameFather) VALUES (?, ?)",
             {rt::Variant(first), rt::Variant(last)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    std::int32_t sale(const std::string& folio, const std::string& title) {
        // The prefix 'F' and the folio are joined in the payment line, so folio "1" with title
        // "Obra" later reads "F1 Obra".
        exec("INSERT INTO docDocument (ModuleID, FolioPrefix, Folio, Title) VALUES (21, 'F', ?, ?)",
             {rt::Variant(folio), rt::Variant(title)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // DestinationDocumentID is left out of the insert, so the commission starts unlinked, which is
    // what makes it count as unpaid. The 2 percent is only filler: the tests expect the payment
    // lines to carry Amount as given.
    std::int32_t commission(std::int32_t document, std::int32_t contact, double amount) {
        exec(
            "INSERT INTO docDocumentCommission (DocumentID, ContactID, CommissionPerc, Amount, CommissionTypeID) "
            "VALUES (?, ?, 2, ?, 0)",
            {rt::Variant(document), rt::Variant(contact), rt::Variant(amount)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Has no DeletedOn condition, so a payment document that was written and then soft-deleted
    // would still be counted.
    int payments() { return count("SELECT Count(*) FROM docDocument WHERE ModuleID=44"); }
    std::string lastMessage() { return messages.count() ? messages.last().text : std::string(); }
    // Must be called before PayEmployeeCommission, which takes the queued answer when it asks its
    // question. Each run needs an answer of its own.
    void answer(bool yes) { messages.queueAnswer(yes ? ui::MsgResult::Yes : ui::MsgResult::No); }
};

TEST_F(PayEmployeeCommissionTool, NothingUnpaidMakesNoDocument) {
    const std::int32_t juan = employee("Juan", "Pérez");
    const std::int32_t paid = commission(sale("1", "Obra"), juan, 10);
    // A filled DestinationDocumentID marks the commission as paid. With the only commission
    // linked, the run has nothing to collect even though the question is answered with Yes.
    exec("UPDATE docDocumentCommission SET DestinationDocumentID=999 WHERE DocumentCommissionID=?", {L(paid)});
    answer(true);
    EXPECT_EQ(finance::PayEmployeeCommission(), 0);
    EXPECT_EQ(payments(), 0);
    EXPECT_EQ(lastMessage(),
              "No se generó ningún pago de comisíon porque no se encontraron comisiones pendientes de pago");
    // The question is logged like any other message, so it is the first entry and the result is
    // the last one.
    EXPECT_EQ(messages.entries().front().text, "¿Está seguro de generar el pagode comisiones?");
    EXPECT_EQ(messages.entries().front().title, "Documento");
}

TEST_F(PayEmployeeCommissionTool, OneEmployeeWithThreeCommissionsGetsOneDocument) {
    const std::int32_t juan = employee("Juan", "Pérez");
    const std::int32_t a = commission(sale("1", "Obra"), juan, 10);
    // The empty title checks the joining of the description: the line must end at "Comisión F2",
    // with no blank left behind.
    const std::int32_t b = commission(sale("2", ""), juan, 20.5);
    const std::int32_t c = commission(sale("3", "Mostrador"), juan, 30);
    answer(true);
    EXPECT_EQ(finance::PayEmployeeCommission(), 1);
    EXPECT_EQ(lastMessage(), "Se generó un documento");
    // rows() puts "/" between columns and a blank between rows. The employee goes into ContactID
    // while BusinessEntityID stays 0, and the title carries the full name.
    EXPECT_EQ(rows("SELECT DocumentTypeID, DocRecipientID, ContactID, BusinessEntityID, Title FROM docDocument "
                   "WHERE ModuleID=44"),
              "41/7/" + std::to_string(juan) + "/0/Pago de comisiones (Juan Pérez)");
    const std::string pay = value("SELECT DocumentID FROM docDocument WHERE ModuleID=44");
    // Sorting by Total fixes the order of the lines as 10, 20.5, 30, so the joined text can be
    // compared whatever order they were inserted in.
    EXPECT_EQ(rows("SELECT Description, Quantity, UnitPrice, Total FROM docDocumentItem WHERE DocumentID=? AND "
                   "DeletedOn Is Null ORDER BY Total",
                   {rt::Variant(pay)}),
              "Comisión F1 Obra/1/10/10 Comisión F2/1/20.5/20.5 Comisión F3 Mostrador/1/30/30");
    // All three commissions must point to the same document, hence the same id three times.
    EXPECT_EQ(rows("SELECT DestinationDocumentID FROM docDocumentCommission WHERE DocumentCommissionID IN (?, ?, ?)",
                   {L(a), L(b), L(c)}),
              pay + " " + pay + " " + pay);

    // Owed to the employee in full, 10 + 20.5 + 30 untaxed, as the paid-status rebuild computes it.
    const char* paid = "SELECT Total, TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID=?";
    // The columns are compared before and after UpdateDocumentPaidInfo. Equal results show that
    // the payment run already stores the totals the rebuild would arrive at, so a later rebuild
    // changes nothing.
    EXPECT_EQ(rows(paid, {rt::Variant(pay)}), "60.5/0/60.5/3");
    model::currentEngine().UpdateDocumentPaidInfo(rt::CLng(rt::Variant(pay)));
    EXPECT_EQ(rows(paid, {rt::Variant(pay)}), "60.5/0/60.5/3");

    // A second run finds nothing left to pay.
    answer(true);
    EXPECT_EQ(finance::PayEmployeeCommission(), 0);
    // Still one document: the links written by the first run are what keep the second from paying
    // the same commissions again.
    EXPECT_EQ(payments(), 1);
}

TEST_F(PayEmployeeCommissionTool, ThreeEmployeesGetThreeDocuments) {
    // Each name serves as both folio and first name, giving three separate employees with one sale
    // and one commission of 5 each. The two inner calls may run in either order, because each
    // returns the id of its own insert.
    for (const char* name : {"Ana", "Luis", "Eva"}) commission(sale(name, ""), employee(name, "Ruiz"), 5);
    answer(true);
    EXPECT_EQ(finance::PayEmployeeCommission(), 3);
    EXPECT_EQ(lastMessage(), "Se generaron 3 documentos");
    EXPECT_EQ(payments(), 3);
    // Counts the commissions linked to some payment document. It does not check which commission
    // went to which one.
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommission WHERE DestinationDocumentID IN (SELECT DocumentID "
                    "FROM docDocument WHERE ModuleID=44)"),
              3);
}

TEST_F(PayEmployeeCommissionTool, AnsweringNoChangesNothing) {
    commission(sale("1", ""), employee("Juan", "Pérez"), 10);
    answer(false);
    EXPECT_EQ(finance::PayEmployeeCommission(), 0);
    EXPECT_EQ(payments(), 0);
    // Only the question was shown: after a No there is no result message either.
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommission WHERE DestinationDocumentID Is Not Null"), 0);
}

TEST_F(PayEmployeeCommissionTool, WithoutACommissionPaymentModuleNothingIsWritten) {
    commission(sale("1", ""), employee("Juan", "Pérez"), 10);
    // Soft-deletes the modules that pair document type 41 with recipient 7, the same pair the
    // payment document carries in the one-employee test.
    exec(
        "UPDATE engModule SET DeletedOn='2024-01-01 00:00:00' WHERE ModuleID IN (SELECT ModuleID FROM "
        "vwQTVModuleDocumentTypeName WHERE DocumentTypeID=41 AND DocRecipient=7)");
    // Counts documents of every module, the sale included, so a payment written under some other
    // module would show up too.
    const int documents = count("SELECT Count(*) FROM docDocument");
    answer(true);
    EXPECT_EQ(finance::PayEmployeeCommission(), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocument"), documents);
    EXPECT_NE(lastMessage().find("No existe un módulo de pago de comisiones"), std::string::npos);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentCommission WHERE DestinationDocumentID Is Not Null"), 0);
}

TEST_F(PayEmployeeCommissionTool, AFailureWhileLinkingLeavesThatDocumentUnsaved) {
    const std::int32_t ana = employee("Ana", "Ruiz");
    const std::int32_t luis = employee("Luis", "Ruiz");
    commission(sale("1", ""), ana, 5);
    // The amount 7 differs from Ana's 5, so Luis's payment line can be found by its total alone
    // further down.
    const std::int32_t refused = commission(sale("2", ""), luis, 7);
    // The trigger lets the document and its line be written and fails only at the link, the last
    // thing needed for Luis. RAISE(ABORT) hands its text to the caller as the database error,
    // which must reach the user's message.
    exec(
        "CREATE TRIGGER refuse_link BEFORE UPDATE OF DestinationDocumentID ON docDocumentCommission "
        "WHEN NEW.DocumentCommissionID = " +
        std::to_string(refused) + " BEGIN SELECT RAISE(ABORT, 'enlace rechazado'); END");
    answer(true);
    finance::PayEmployeeCommission();
    EXPECT_NE(lastMessage().find("enlace rechazado"), std::string::npos);
    // The document and the line must be gone together with the refused link. Otherwise the
    // commission would stay unpaid beside a document that pays it, and the next run would pay it
    // twice.
    EXPECT_EQ(count("SELECT Count(*) FROM docDocument WHERE ModuleID=44 AND ContactID=?", {L(luis)}), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentItem WHERE Total=7"), 0);
    // value() gives a database null as the text "Null", so this says the commission is still
    // unpaid.
    EXPECT_EQ(
        value("SELECT DestinationDocumentID FROM docDocumentCommission WHERE DocumentCommissionID=?", {L(refused)}),
        "Null");
}

}  // namespace
