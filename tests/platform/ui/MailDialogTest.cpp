// The mail dialog reached through the engine's late-bound SendModuleMessage, as a window's
// "send by mail" command calls it: prefilled from the record, sent into the outbox folder,
// refused without recipients, and cancelled without a trace.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/office/EmlReader.h"
#include "platform/office/LoopbackSmtp.h"
#include "platform/office/MailMessage.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MailDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SendMailBT.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "support/SchemaCopy.h"

namespace fs = std::filesystem;
using rt::Variant;

namespace {

// Drives the mail dialog from the engine's member down to the message file on disk. The fixture
// fills an in-memory database, points the outbox variable at a temporary folder and records
// messages to the user instead of showing them. The dialog tests go through sendModuleMessage,
// which queues a callback and then calls the member; the member blocks while the dialog runs, and
// the callback plays the user. Afterwards the tests compare the member's answer, the recorded
// messages and the files in the outbox.
constexpr std::int32_t kCustomer = 10;  // a company with its own address
constexpr std::int32_t kPerson = 11;    // a natural person: the business entity of contact 5
constexpr std::int32_t kContact = 5;
constexpr std::int32_t kLoneContact = 6;     // a contact no business entity stands for
constexpr std::int32_t kDeletedPerson = 12;  // a deleted entity that stood for contact 7
constexpr std::int32_t kDeletedContact = 7;

// Googletest builds a new fixture object for each test, so rows, files and recorded messages do
// not carry over. The outbox variable belongs to the whole process, which is why TearDown has to
// put it back.
struct MailFixture : ::testing::Test {
    std::shared_ptr<engine::DataLayer> db = engine::DataLayer::open(":memory:");
    std::shared_ptr<engine::Engine> eng;
    QTemporaryDir dir;
    fs::path outbox;
    // Declared before scoped, which is built from it: members are destroyed in reverse order, so
    // the recorder outlives its installation as the message service.
    ui::MessageRecorder recorder;
    ui::ScopedMessageService scoped{recorder};
    std::string savedOutbox;
    // Tells a variable set to an empty text from one not set at all; TearDown restores the first
    // and removes the second.
    bool hadOutbox = false;

    void SetUp() override {
        // Windows an earlier test released with deleteLater go now, not while the dialog runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::applySchema(*db);
        engine::Session s;
        s.UserID = 1;
        s.UserName = "Admin";
        // Entity 1 is the company of the session. Its address, written below, becomes the From of
        // the dialog's messages when no MailSender is configured.
        s.OwnedBusinessEntityID = 1;
        eng = engine::Engine::create(db, s);
        ui::installFormServices(*eng);

        // An update, not an insert: the row of entity 1 must exist by now, or the statement
        // changes nothing and the expected From address is missing.
        db->ExecuteNonQuery(
            "UPDATE orgBusinessEntityMainInfo SET BusinessEntityEmail = 'ventas@miempresa.mx' "
            "WHERE BusinessEntityID = 1");
        // Three rows that tell the sources of a recipient apart: an address with no contact (0),
        // one tied to contact 5, and one tied to contact 7 through a deleted entity. Contact 6
        // gets no row.
        addEntity(kCustomer, 0, "compras@cliente.mx", false);
        addEntity(kPerson, kContact, "ana.lopez@correo.mx", false);
        addEntity(kDeletedPerson, kDeletedContact, "antes@correo.mx", true);

        // The value is copied before setenv below, because that call may invalidate the pointer
        // getenv returned.
        if (const char* v = std::getenv(office::kOutboxVariable)) {
            hadOutbox = true;
            savedOutbox = v;
        }
        // The folder is named here but not created; outboxFiles reads a missing folder as empty,
        // and sending has to create it.
        outbox = fs::path(dir.path().toStdString()) / "bandeja";
        setenv(office::kOutboxVariable, outbox.c_str(), 1);
    }
    // Runs even when an ASSERT ended the test body early, so the next test finds the environment
    // as it was.
    void TearDown() override {
        if (hadOutbox)
            setenv(office::kOutboxVariable, savedOutbox.c_str(), 1);
        else
            unsetenv(office::kOutboxVariable);
    }

    // Writes the two rows a recipient lookup needs: the entity with its contact, and the main info
    // with its address. A deleted entity keeps its address, so DeletedOn is all that tells the
    // lookup to pass it over; a live one has null there.
    void addEntity(std::int32_t id, std::int32_t contact, const char* email, bool deleted) {
        db->ExecuteNonQuery(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, ContactID, OfficialName, DeletedOn) "
            "VALUES (?, ?, 'X', ?)",
            {Variant(id), Variant(contact), deleted ? Variant("2025-01-01 00:00:00") : Variant::null()});
        db->ExecuteNonQuery(
            "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, BusinessEntityEmail) VALUES (?, ?)",
            {Variant(id), Variant(email)});
    }

    // Binary mode writes the bytes as given. The stream is a temporary, so the file is flushed and
    // closed at the end of the statement, before the caller gets the path.
    std::string makeFile(const std::string& name, const std::string& content) {
        const fs::path p = fs::path(dir.path().toStdString()) / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    // A missing folder gives an empty list, where directory_iterator would throw. The order of the
    // entries is unspecified, so tests check the count before they use written[0].
    std::vector<fs::path> outboxFiles() const {
        std::vector<fs::path> out;
        if (fs::exists(outbox))
            for (const auto& e : fs::directory_iterator(outbox)) out.push_back(e.path());
        return out;
    }

    // Calls the engine's member as the window's command does, with `onOpen` run on the open
    // dialog; returns the member's answer.
    Variant sendModuleMessage(const std::string& caption, const Variant& files, std::int32_t businessEntityID,
                              std::int32_t contactID, std::function<void(ui::MailDialog&)> onOpen) {
        // Set once the dialog was found, so a member that returns without opening one makes the
        // test fail instead of passing unnoticed.
        bool seen = false;
        // A zero timer waits for an event loop. This thread is about to block inside the member,
        // so the dialog's own loop fires it, with the dialog already on screen.
        QTimer::singleShot(0, [&] {
            // The member hands out no pointer to its dialog, so it is looked up by type. A dialog
            // counts as a top-level window even with a parent, and isVisible passes over one that
            // is closed but not yet deleted.
            ui::MailDialog* dlg = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<ui::MailDialog*>(w); d && d->isVisible()) dlg = d;
            if (!dlg) return;
            seen = true;
            // onOpen may destroy the dialog, as the owner window test does. The guard then turns
            // null, while dlg would point to freed memory.
            QPointer<ui::MailDialog> guard(dlg);
            onOpen(*dlg);
            if (guard && guard->isVisible()) guard->cancel();  // never leave the test waiting on the dialog
        });
        // Called by name with the arguments in this order. It returns after the dialog has ended,
        // so what onOpen stored in the test's variables can be read from here on.
        Variant result = rt::callMethod(
            Variant(rt::ObjectRef(eng)), "SendModuleMessage",
            {Variant(500), Variant(42), Variant(caption), files, Variant(businessEntityID), Variant(contactID)});
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
        EXPECT_TRUE(seen) << "the dialog did not open";
        return result;
    }
};

TEST_F(MailFixture, SendWritesTheRecordsMessageWithItsFilesIntoTheOutbox) {
    // The length is given because the text holds a NUL, where the plain constructor would stop: 8
    // characters of "%PDF-1.4", a line break and three bytes make 12. With 300 more, the 312 bytes
    // do not fit on one encoded mail line.
    const std::string pdf = std::string("%PDF-1.4\n\x00\x01\xff", 12) + std::string(300, 'z');
    const std::string xml = "<cfdi:Comprobante Total=\"116.00\"/>";
    // Here the files travel as one text with ';' between the paths; the attachment list test
    // further down passes an array instead.
    const std::string files = makeFile("Cotización 15.pdf", pdf) + ";" + makeFile("factura.xml", xml);

    // The dialog is within reach only inside the callback, so what it shows is copied out there
    // and compared later.
    std::vector<std::string> shownNames;
    std::string prefilledTo, prefilledSubject;
    const Variant result = sendModuleMessage("Cotización 15", files, kCustomer, 0, [&](ui::MailDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Enviar correo");
        EXPECT_EQ(d.cmdSend->text(), "&Enviar");
        EXPECT_EQ(d.cmdCancel->text(), "&Cancelar");
        prefilledTo = d.txtTo->text().toStdString();
        prefilledSubject = d.txtSubject->text().toStdString();
        for (int i = 0; i < d.lstAttachments->count(); ++i)
            shownNames.push_back(d.lstAttachments->item(i)->text().toStdString());
        EXPECT_FALSE(d.lstAttachments->item(0)->flags() & Qt::ItemIsEditable);
        d.txtCc->setText("gerencia@cliente.mx");
        d.txtBody->setPlainText("Le envío la cotización.\nSaludos");
        d.cmdSend->click();
    });

    EXPECT_TRUE(rt::CBool(result));
    EXPECT_EQ(prefilledTo, "compras@cliente.mx");
    EXPECT_EQ(prefilledSubject, "Cotización 15");
    EXPECT_EQ(shownNames, (std::vector<std::string>{"Cotización 15.pdf", "factura.xml"}));

    const std::vector<fs::path> written = outboxFiles();
    // The checks below index written[0] and read recorder.last(), so a wrong count has to end the
    // test here.
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.last().text, "El mensaje quedó en la bandeja de salida: " + written[0].string());
    EXPECT_EQ(recorder.last().title, "Enviar correo");

    // Parsed back instead of compared as text, so boundaries and the chosen encoding may change
    // without breaking the test.
    const emltest::Message msg = emltest::parseMessage(emltest::readFile(written[0].string()));
    EXPECT_EQ(msg.top.header("From"), "ventas@miempresa.mx");
    EXPECT_EQ(msg.top.header("To"), "compras@cliente.mx");
    EXPECT_EQ(msg.top.header("Cc"), "gerencia@cliente.mx");
    // Accented letters travel in a mail header as encoded words, so the subject is decoded before
    // it is compared.
    EXPECT_EQ(emltest::decodeWords(msg.top.header("Subject")), "Cotización 15");
    // The body is part 0 and the two files follow in the order they were passed: 1 + 2 = 3.
    ASSERT_EQ(msg.parts.size(), 3u);
    // The line break typed as \n leaves as \r\n, the line end of mail text.
    EXPECT_EQ(msg.parts[0].decodedBody(), "Le envío la cotización.\r\nSaludos");
    EXPECT_EQ(msg.parts[1].parameter("Content-Disposition", "filename"), "Cotización 15.pdf");
    // An attachment must come back byte for byte: the lone \n inside the PDF may not become \r\n
    // as it does in the body.
    EXPECT_EQ(msg.parts[1].decodedBody(), pdf);
    EXPECT_EQ(msg.parts[2].parameter("Content-Disposition", "filename"), "factura.xml");
    EXPECT_EQ(msg.parts[2].decodedBody(), xml);
}

TEST_F(MailFixture, EmptyRecipientIsRefusedAndTheDialogStaysOpen) {
    bool openAfterRefusal = false;
    // With entity 0 and contact 0 there is no address to prefill, and an empty text for the files
    // gives no attachments.
    const Variant result = sendModuleMessage("Pedido 3", "", 0, 0, [&](ui::MailDialog& d) {
        EXPECT_EQ(d.txtTo->text(), "");
        EXPECT_EQ(d.lstAttachments->count(), 0);
        // Blanks and a separator: the field is not empty, yet it holds no address. A check for an
        // empty text alone would let this through.
        d.txtTo->setText("  ;  ");
        d.cmdSend->click();
        // click() runs the handler before it returns, so the refusal is settled by now. This has
        // to be read before the cancel on the next line.
        openAfterRefusal = d.isVisible();
        d.cmdCancel->click();
    });
    EXPECT_FALSE(rt::CBool(result));
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.last().text, "Tiene que escribir al menos un destinatario.");
    EXPECT_TRUE(outboxFiles().empty());
}

// The recipient is prefilled and the attachment exists, so the message was ready to go; cancelling
// must still answer false, tell nothing and write nothing.
TEST_F(MailFixture, CancelWritesNothing) {
    const std::string files = makeFile("a.pdf", "x");
    const Variant result = sendModuleMessage("Pedido 3", files, kCustomer, 0, [&](ui::MailDialog& d) {
        d.txtBody->setPlainText("borrador");
        d.cmdCancel->click();
    });
    EXPECT_FALSE(rt::CBool(result));
    EXPECT_EQ(recorder.count(), 0u);
    EXPECT_TRUE(outboxFiles().empty());
}

TEST_F(MailFixture, MissingAttachmentIsToldAndNothingIsWritten) {
    // The folder exists and only the file is absent, so the failure can come from nothing but the
    // attachment.
    const std::string missing = (fs::path(dir.path().toStdString()) / "borrado.pdf").string();
    bool openAfterFailure = false;
    const Variant result = sendModuleMessage("Pedido 3", missing, kCustomer, 0, [&](ui::MailDialog& d) {
        d.cmdSend->click();
        // The callback does not cancel. sendModuleMessage finds the dialog still visible and
        // cancels it, which is why the member answers false.
        openAfterFailure = d.isVisible();
    });
    EXPECT_FALSE(rt::CBool(result));
    EXPECT_TRUE(openAfterFailure);
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.last().text, "No se encontró el archivo adjunto: " + missing);
    EXPECT_EQ(recorder.last().title, "Enviar correo");
    EXPECT_TRUE(outboxFiles().empty());
}

// The files come as a list, each name whole; each is checked before it is read: a FIFO, a folder
// or a file over the cap (the setting, 1 MB here) is refused at once naming it, and nothing is
// written.
TEST_F(MailFixture, AttachmentsAreAListAndEachIsCheckedBeforeItIsRead) {
    const fs::path folder(dir.path().toStdString());
    // A megabyte counts as 1024 * 1024 bytes: justo.pdf below has exactly 1048576 and is accepted,
    // so the cap itself is still allowed.
    db->ExecuteNonQuery("INSERT OR REPLACE INTO engParameter (\"Key\", Value) VALUES ('MailMaxAttachmentMB', '1')");
    const std::string good = makeFile("contrato.pdf", "uno");
    // A list joined with ';' would break this name into "a" and "b.pdf"; as an array element it
    // stays whole.
    const std::string semicolon = makeFile("a;b.pdf", "dos");
    const std::string newline = makeFile("c\nd.pdf", "tres");
    // Opening a FIFO for reading waits until a writer comes, so code that opened it before
    // checking its type would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo((folder / "tubo.pdf").c_str(), 0600), 0);
    fs::create_directories(folder / "carpeta.pdf");
    // resize_file needs an existing file, so an empty one is created and closed first.
    std::ofstream(folder / "grande.pdf").close();
    fs::resize_file(folder / "grande.pdf", 2ull * 1024 * 1024 * 1024);  // sparse: no disk used
    std::ofstream(folder / "justo.pdf") << std::string(1024 * 1024, 'x');
    const struct {
        const char* name;
        std::string file;
        std::string refusal;  // "" when the message is written
    } cases[] = {
        {"a name with ';' and one with a line break", semicolon, ""},
        {"exactly the cap", (folder / "justo.pdf").string(), ""},
        {"a FIFO", (folder / "tubo.pdf").string(),
         "No se leyó el archivo adjunto '" + (folder / "tubo.pdf").string() +
             "': no es un archivo común (es una tubería, un dispositivo o un socket)."},
        {"a folder", (folder / "carpeta.pdf").string(),
         "No se leyó el archivo adjunto '" + (folder / "carpeta.pdf").string() + "': es una carpeta."},
        {"a 2 GB file", (folder / "grande.pdf").string(),
         "No se leyó el archivo adjunto '" + (folder / "grande.pdf").string() +
             "': mide 2048 MB y el máximo permitido es 1 MB."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty outbox and an empty recorder, so the counts below are its
        // own. outboxFiles returns a copied list, which lets the files be removed while looping.
        for (const fs::path& f : outboxFiles()) fs::remove(f);
        recorder.clear();
        // The file under test sits between two good ones. A refusal must therefore hold back the
        // whole message, and an accepted file must keep its place: body, good, file, newline give
        // the 4 parts checked below.
        const rt::VariantArray files{Variant(good), Variant(c.file), Variant(newline)};
        const Variant result = sendModuleMessage("Pedido 3", Variant(files), kCustomer, 0, [&](ui::MailDialog& d) {
            EXPECT_EQ(d.lstAttachments->count(), 3);
            d.cmdSend->click();
            // Still open after a refusal, already closed after a send; cancelling covers the first
            // without touching the second.
            if (d.isVisible()) d.cmdCancel->click();
        });
        ASSERT_GE(recorder.count(), 1u);
        if (!c.refusal.empty()) {
            EXPECT_FALSE(rt::CBool(result));
            EXPECT_EQ(recorder.last().text, c.refusal);
            EXPECT_TRUE(outboxFiles().empty());
            continue;
        }
        EXPECT_TRUE(rt::CBool(result));
        const std::vector<fs::path> written = outboxFiles();
        ASSERT_EQ(written.size(), 1u);
        const emltest::Message msg = emltest::parseMessage(emltest::readFile(written[0].string()));
        ASSERT_EQ(msg.parts.size(), 4u);
        EXPECT_EQ(msg.parts[1].decodedBody(), "uno");
        EXPECT_EQ(msg.parts[2].parameter("Content-Disposition", "filename"), fs::path(c.file).filename().string());
        EXPECT_EQ(msg.parts[3].decodedBody(), "tres");
    }
}

TEST_F(MailFixture, OwnerWindowGoingAwayWhileTheDialogRunsEndsItWithoutSending) {
    auto* owner = new QWidget;
    owner->show();
    // The dialog takes the active window as its parent. Without an active window the deletion
    // below would not reach the dialog, so this is asserted first.
    QApplication::setActiveWindow(owner);
    ASSERT_EQ(QApplication::activeWindow(), owner);
    const Variant result = sendModuleMessage("Pedido 3", "", kCustomer, 0, [&](ui::MailDialog& d) {
        EXPECT_EQ(d.parentWidget(), owner);
        // Deleting a parent deletes its children, so d must not be touched after this line. The
        // member still has to return, and with false.
        delete owner;  // takes the running dialog along
    });
    EXPECT_FALSE(rt::CBool(result));
    EXPECT_TRUE(outboxFiles().empty());
}

TEST_F(MailFixture, RecipientIsTheContactsAddressElseTheBusinessEntitys) {
    const struct {
        std::int32_t entity, contact;
        std::string expected;
    } cases[] = {
        {kCustomer, kContact, "ana.lopez@correo.mx"},  // the contact's own entity wins
        {kCustomer, 0, "compras@cliente.mx"},
        {kCustomer, kLoneContact, "compras@cliente.mx"},     // no entity stands for the contact
        {kCustomer, kDeletedContact, "compras@cliente.mx"},  // its entity was deleted
        {kDeletedPerson, 0, ""},
        {0, 0, ""},
        {2, 0, ""},  // an entity without an address
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::recordMailAddress(*db, c.entity, c.contact), c.expected) << c.entity << "/" << c.contact;
}

// A message's From is the sender the company configured (MailSender, the envelope's sender too),
// else the company's own address; the window's dialog and the windowless mail alike.
TEST_F(MailFixture, TheMessageIsFromTheConfiguredSender) {
    // Without a configured sender the two ways part: the dialog falls back to the address of the
    // session's company, while SendMailBT is given the database and no session, and its From stays
    // empty. A setting of "0" counts as not set.
    const struct {
        const char* setting;  // MailSender, or nullptr when not set
        const char* from;     // the From of the dialog's message
        const char* fromWithoutWindow;
    } cases[] = {
        {"cobranza@miempresa.mx", "cobranza@miempresa.mx", "cobranza@miempresa.mx"},
        {nullptr, "ventas@miempresa.mx", ""},
        {"0", "ventas@miempresa.mx", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        // Removes the sender the previous case left, which the nullptr case depends on.
        db->ExecuteNonQuery("DELETE FROM engParameter WHERE [Key] = 'MailSender'");
        if (c.setting)
            db->ExecuteNonQuery("INSERT INTO engParameter ([Key], Value) VALUES ('MailSender', ?)",
                                {Variant(c.setting)});
        // Both sends of a case write to the same folder. It is emptied before each, so written[0]
        // is the message just sent.
        fs::remove_all(outbox);
        sendModuleMessage("Factura 7", "", kCustomer, 0, [](ui::MailDialog& d) { d.cmdSend->click(); });
        std::vector<fs::path> written = outboxFiles();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(emltest::parseMessage(emltest::readFile(written[0].string())).top.header("From"), c.from);

        fs::remove_all(outbox);
        ui::SendMailBT(*db, "compras@cliente.mx", "Recordatorio", "<p>Hola</p>", "", "");
        written = outboxFiles();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(emltest::parseMessage(emltest::readFile(written[0].string())).top.header("From"),
                  c.fromWithoutWindow);
    }
}

// With a mail server set, "Enviar" sends at once: the message leaves and moves to "sent", or it
// waits in the outbox and the user is told why.
TEST_F(MailFixture, SendWithAServerSetSendsAtOnceOrTellsWhyTheMessageWaits) {
    const struct {
        const char* mode;
        std::string to;
        bool sent;
        std::string toldStart;
    } cases[] = {
        {"accept", "compras@cliente.mx", true, "El mensaje se envió a compras@cliente.mx."},
        {"refuse", "nadie@cliente.mx", false,
         "No se pudo enviar: el servidor rechazó la dirección nadie@cliente.mx (550 5.1.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case gets its own server and folder, so received() does not count messages of the
        // other. The port is known once the server runs, which is why the settings are written
        // after it.
        mailtest::LoopbackSmtp server(c.mode, fs::path(dir.path().toStdString()) / c.mode);
        ASSERT_GT(server.port(), 0);
        for (const auto& [key, value] :
             std::vector<std::pair<std::string, std::string>>{{"MailServer", "127.0.0.1"},
                                                              {"MailPort", std::to_string(server.port())},
                                                              {"MailSecurity", "none"},
                                                              {"MailSender", "ventas@miempresa.mx"},
                                                              {"MailTimeout", "3"}})
            db->ExecuteNonQuery("INSERT OR REPLACE INTO engParameter (\"Key\", Value) VALUES (?, ?)",
                                {Variant(key), Variant(value)});
        recorder.clear();
        const Variant result = sendModuleMessage("Factura 7", "", kCustomer, 0, [&](ui::MailDialog& d) {
            // Replaces the prefilled address, as the refused case needs a recipient of its own.
            d.txtTo->setText(QString::fromStdString(c.to));
            d.cmdSend->click();
        });
        // True in both cases: a message that waits in the outbox was accepted from the user,
        // unlike one that was cancelled.
        EXPECT_TRUE(rt::CBool(result));
        ASSERT_EQ(recorder.count(), 1u);
        // rfind from position 0 tests how the text starts; what follows, such as the rest of the
        // server's reply, is left open.
        EXPECT_EQ(recorder.last().text.rfind(c.toldStart, 0), 0u) << recorder.last().text;
        EXPECT_EQ(server.received().size(), c.sent ? 1u : 0u);
        const std::vector<fs::path> waiting = outboxFiles();
        if (c.sent) {
            EXPECT_TRUE(waiting.empty());
            // The "sent" folder lies beside the outbox, not inside it. A default-built iterator
            // marks the end, so the distance is the number of entries.
            EXPECT_EQ(std::distance(fs::directory_iterator(outbox.parent_path() / "sent"), fs::directory_iterator()),
                      1);
        } else {
            ASSERT_EQ(waiting.size(), 2u);  // the message and its reason
            EXPECT_NE(recorder.last().text.find("El mensaje quedó en la bandeja de salida: "), std::string::npos);
            fs::remove_all(outbox);
        }
    }
}

}  // namespace
