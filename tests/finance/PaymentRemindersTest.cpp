// The payment reminders over a small database, with the template in a test application folder and
// no mail server, so that every reminder waits in a test outbox where it is read back.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FinanceFixture.h"
#include "finance/PaymentReminders.h"
#include "host/ModuleState.h"
#include "platform/office/SmtpSender.h"
#include "support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;

class Reminders : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
        // Process id and test name together keep cases that run at the same time out of each
        // other's outbox.
        root = fs::temp_directory_path() / ("reminders-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left mails under the same name, and mails()
        // would count them.
        fs::remove_all(root);
        fs::create_directories(root / "app");
        // The variables are held in optionals because their values depend on `root`, known only
        // here, and because TearDown has to end them before it removes the folder.
        appData.emplace("DOCUMENTS_APP_DATA", (root / "app").string());
        outbox.emplace("DOCUMENTS_MAIL_OUTBOX", (root / "outbox").string());
        // The template starts with a UTF-8 byte order mark and separates its lines with CR LF on
        // purpose: the mailing test looks for the mark in the sent body, where it must be gone,
        // and for the line break, which must remain.
        writeTemplate("\xEF\xBB\xBF<p>Hola [OfficialName]</p>\r\n<p>Saldo [Balance]</p>\n");
        // This address gets a copy of each reminder, which is why the envelopes below hold two
        // recipients for a customer with one address.
        eng->SaveDefaultValue("DocumentInfoBCC", rt::Variant("archivo@empresa.mx"));
    }
    void TearDown() override {
        // The report and the engine reference are module-wide and would outlive the case, so both
        // are let go while the folder and the database they belong to still exist.
        document::releaseHTMLReport();
        document::moduleState().EngineObject = rt::Variant();
        appData.reset();
        outbox.reset();
        fs::remove_all(root);
        FinanceDb::TearDown();
    }
    void writeTemplate(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // reminder reads it. Binary mode keeps the CR LF and the mark byte for byte.
        std::ofstream(root / "app" / "PaymentReminder.htm", std::ios::binary) << text;
    }
    // A customer with the given mail addresses (none: no address row at all).
    void customer(std::int32_t id, const std::string& name, const std::vector<std::string>& mails) {
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, CategoryTypeID) VALUES (?, ?, 1)",
             {L(id), rt::Variant(name)});
        // With an empty list the loop writes nothing, leaving a customer without any channel row.
        // That differs from a row whose address is blank, which the mailing test writes by hand.
        for (const std::string& m : mails)
            exec(
                "INSERT INTO orgCommunicationChannel (BusinessEntityID, ChannelTypeID, ChannelValue, IsMainChannel) "
                "VALUES (?, 1, ?, -1)",
                {L(id), rt::Variant(m)});
    }
    // An instalment due long ago of a customer document of the catalogue's `module` (invoices, 21,
    // unless told).
    std::int32_t dueInstalment(std::int32_t customerID, std::int32_t module = 21) {
        exec(
            "INSERT INTO docDocument (DateDocument, ModuleID, DocRecipientID, BusinessEntityID, Total, CurrencyID) "
            "VALUES ('2020-01-01 00:00:00', ?, 1, ?, 100, 3)",
            {L(module), L(customerID)});
        const auto doc = static_cast<std::int32_t>(db->lastInsertId());
        // The instalment starts with status 0, not yet reminded, and carries the whole 100 of the
        // document, the figure the mail body shows as the balance.
        exec(
            "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Amount, Total, StatusID) VALUES (?, "
            "'2020-02-01 00:00:00', 100, 100, 0)",
            {L(doc)});
        // The id returned is the instalment's, not the document's, since marked() lists
        // instalments.
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    std::vector<std::string> mails() {
        std::vector<std::string> out;
        // The outbox folder appears with the first mail. Without this test the directory iterator
        // would throw in the cases that expect no mail.
        if (!fs::exists(root / "outbox")) return out;
        // Directory order is unspecified, so callers count the mails or check them all alike
        // instead of relying on a position.
        for (const auto& e : fs::directory_iterator(root / "outbox")) {
            if (e.path().extension() != ".eml") continue;
            std::ifstream in(e.path(), std::ios::binary);
            out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return out;
    }
    std::string marked() {
        // Gives "id/status" pairs joined with blanks in id order. A Null status reads 0, so an
        // instalment that was not reminded looks the same whether it holds 0 or Null.
        return rows(
            "SELECT DocumentPaymentAgendaID, IIf(StatusID Is Null, 0, StatusID) FROM docDocumentPaymentAgenda "
            "ORDER BY DocumentPaymentAgendaID");
    }

    fs::path root;
    std::optional<testsupport::ScopedEnv> appData;
    std::optional<testsupport::ScopedEnv> outbox;
};

TEST_F(Reminders, NoInstalmentsSendNothing) {
    finance::AlertsForPaymentReceivable();
    EXPECT_TRUE(mails().empty());
    EXPECT_TRUE(messages.entries().empty());
}

// Two customers can be reached and two cannot, one for lack of an address row and one because its
// address is only blanks. The reachable ones lie on both sides of a skipped one, so the run has to
// go on after a skip.
TEST_F(Reminders, EachCustomerWithAddressesIsMailedAndMarkedAndTheOthersAreSkipped) {
    customer(60, "Cliente Uno", {"uno@cliente.mx"});
    customer(61, "Cliente Sin Fila", {});
    customer(62, "Cliente Dos", {"dos@cliente.mx"});
    // An address row holding three blanks must count as no address: a lookup that only asks
    // whether a row exists would try to mail it.
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, CategoryTypeID) VALUES (63, 'Vacío', 1)");
    exec(
        "INSERT INTO orgCommunicationChannel (BusinessEntityID, ChannelTypeID, ChannelValue, IsMainChannel) "
        "VALUES (63, 1, '   ', -1)");
    const std::int32_t first = dueInstalment(60);
    const std::int32_t skipped = dueInstalment(61);
    const std::int32_t later = dueInstalment(62);
    const std::int32_t empty = dueInstalment(63);

    finance::AlertsForPaymentReceivable();

    // Status 1 is set only where a mail went out. The skipped instalments stay at 0 and so remain
    // due for a later run.
    EXPECT_EQ(marked(), std::to_string(first) + "/1 " + std::to_string(skipped) + "/0 " + std::to_string(later) +
                            "/1 " + std::to_string(empty) + "/0");
    const std::vector<std::string> sent = mails();
    // The sizes are asserted, not just expected, because the lines below index into the envelope's
    // recipients.
    ASSERT_EQ(sent.size(), 2u);
    for (const std::string& eml : sent) {
        const office::MailEnvelope envelope = office::envelopeOf(eml, "");
        ASSERT_EQ(envelope.Recipients.size(), 2u);
        EXPECT_EQ(envelope.Recipients.back(), "archivo@empresa.mx");
        EXPECT_EQ(envelope.Subject, "Su pago está próximo a vencer");
        // The body is plain ASCII: no mark, raw or encoded, and the lines kept apart.
        EXPECT_EQ(eml.find("\xEF\xBB\xBF"), std::string::npos);
        // Looks for the same mark in its quoted-printable form, which the search for the raw bytes
        // would miss.
        EXPECT_EQ(eml.find("=EF=BB=BF"), std::string::npos);
        EXPECT_NE(eml.find("</p>\r\n<p>Saldo 100"), std::string::npos);
    }
    // Both skipped customers are reported together in a single message, not in one box for each.
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "AlertsForPaymentReceivable");
    EXPECT_NE(messages.last().text.find("Cliente Sin Fila"), std::string::npos);
}

// The customer's documents of the catalogue: what the customer owes (an invoice, a corrective
// invoice) is reminded; a credit note, which the store owes, is not.
TEST_F(Reminders, OnlyWhatTheCustomerOwesIsReminded) {
    customer(60, "Cliente Uno", {"uno@cliente.mx"});
    const struct {
        std::int32_t module;
        const char* status;
    } cases[] = {{21, "1"}, {23, "0"}, {24, "1"}};
    std::string expected;
    // Instalments are created while the expected text is built, so ids rise in the order of the
    // cases and match marked()'s ordering: modules 21, 23 and 24 give statuses 1, 0 and 1.
    for (const auto& c : cases)
        expected += (expected.empty() ? "" : " ") + std::to_string(dueInstalment(60, c.module)) + "/" + c.status;

    finance::AlertsForPaymentReceivable();

    EXPECT_EQ(marked(), expected);
    // One customer owes both reminded instalments and gets two mails: mails go by instalment, not
    // by customer.
    EXPECT_EQ(mails().size(), 2u);
}

TEST_F(Reminders, ATemplateThatCannotServeStopsBeforeAnyMail) {
    customer(60, "Cliente Uno", {"uno@cliente.mx"});
    // One instalment serves the three cases. That works only because no case may mark it, which
    // the last check of the loop confirms.
    const std::int32_t id = dueInstalment(60);
    // "empty" holds a byte order mark and blanks, so its size is not zero: the emptiness has to be
    // judged after the mark and the blanks are taken off. "not text" holds control characters
    // within valid tags.
    const struct {
        const char* what;
        const char* text;  // nullptr: no file
    } cases[] = {{"missing", nullptr}, {"empty", "\xEF\xBB\xBF\r\n  \n"}, {"not text", "<p>\x01\x02</p>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Taking the file away on each pass makes the "missing" case truly missing, and removing a
        // file that is not there raises no error.
        fs::remove(root / "app" / "PaymentReminder.htm");
        if (c.text) writeTemplate(c.text);

        finance::AlertsForPaymentReceivable();

        // One message naming the template, no mail and an unmarked instalment: the template is
        // judged before the first customer is handled.
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_NE(messages.last().text.find("PaymentReminder.htm"), std::string::npos);
        EXPECT_TRUE(mails().empty());
        EXPECT_EQ(marked(), std::to_string(id) + "/0");
    }
}

}  // namespace
