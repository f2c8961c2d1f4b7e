// The e-mail preview on real widgets: the checks before sending, the body read from the file with
// its line breaks, the arguments handed to the mail call, and files that must not be sent.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/EmailPreviewBody.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/frmEmailPreview.h"

namespace {

// Follows an e-mail preview from a file on disk to the mail call without sending any mail. The
// fixture writes the file into a temporary folder, opens the dialog without blocking and gives it
// a SendMail that stores its arguments in sent. The tests fill the boxes, press a button and then
// compare sent, the recorded messages, the dialog's visibility and Cancelled. Tables of cases
// cover the checks before sending and the kinds of file that are read or refused.
struct SentMail {
    std::string to, subject, body, cc, bcc;
};

struct EmailPreviewFixture : ::testing::Test {
    QTemporaryDir dir;
    ui::MessageRecorder recorder;
    // Takes a reference to recorder, so it must be declared after it.
    ui::ScopedMessageService scoped{recorder};
    std::vector<SentMail> sent;

    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        // Binary mode keeps "\r\n" and NUL bytes exactly as given on every platform. The stream is
        // a temporary, so the file is flushed and closed at the end of the statement, before the
        // dialog reads it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The file name and SendMail are set before init(). show() returns at once, unlike exec(), so
    // the tests can click directly without a timer. The lambda keeps a pointer to the fixture,
    // which outlives the dialogs held as test locals.
    std::unique_ptr<ui::frmEmailPreview> open(const std::string& path) {
        auto dlg = std::make_unique<ui::frmEmailPreview>();
        dlg->HtmlFileName = path;
        dlg->SendMail = [this](const std::string& to, const std::string& subject, const std::string& body,
                               const std::string& cc, const std::string& bcc) {
            sent.push_back({to, subject, body, cc, bcc});
        };
        dlg->init();
        dlg->show();
        return dlg;
    }
};

TEST_F(EmailPreviewFixture, SendsOnlyWhenSubjectAndRecipientsAreThere) {
    // The line endings are mixed on purpose: the "\r\n" before "<b>" must reach the mail call as
    // "\n".
    const std::string path = writeFile("a.html", "<p>uno</p>\n<p>dos</p>\r\n<b>tres</b>");
    // An empty title is reported before an empty recipient. The third row has only a Bcc and is
    // still refused, so Bcc does not make up for a missing To.
    struct Case {
        const char* title;
        const char* to;
        const char* bcc;
        const char* message;  // "" when it is sent
    } cases[] = {
        {"", "a@x.mx", "", "Tiene que escribir un título para enviar el correo"},
        {"", "", "", "Tiene que escribir un título para enviar el correo"},  // subject first
        {"Estado", "", "c@x.mx", "Tiene que escribir una dirección de correo"},
        {"Estado", "a@x.mx;b@x.mx", "", ""},
        {"Estado", "a@x.mx", "c@x.mx", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + "|" + c.to + "|" + c.bcc);
        sent.clear();
        // The recorder keeps its messages across the loop, so each case compares with the count
        // before it.
        const std::size_t before = recorder.count();
        auto dlg = open(path);
        dlg->txtTitle->setText(QString::fromUtf8(c.title));
        dlg->txtTo->setText(QString::fromUtf8(c.to));
        dlg->txtBCC->setText(QString::fromUtf8(c.bcc));
        dlg->cmdOk->click();
        if (*c.message) {
            ASSERT_EQ(recorder.count(), before + 1);
            EXPECT_EQ(recorder.last().text, c.message);
            EXPECT_EQ(recorder.last().title, "Documento");
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(dlg->isVisible());
            // A refused OK leaves the dialog open and still counted as cancelled; Cancelled turns
            // false once the mail has gone.
            EXPECT_TRUE(dlg->Cancelled);
        } else {
            EXPECT_EQ(recorder.count(), before);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].to, c.to);
            EXPECT_EQ(sent[0].subject, c.title);
            EXPECT_EQ(sent[0].body, "<p>uno</p>\n<p>dos</p>\n<b>tres</b>");
            EXPECT_EQ(sent[0].cc, "");
            EXPECT_EQ(sent[0].bcc, c.bcc);
            EXPECT_FALSE(dlg->isVisible());
            EXPECT_FALSE(dlg->Cancelled);
        }
    }
}

TEST_F(EmailPreviewFixture, CaptionAndPageAfterLoadingAndCancelSendsNothing) {
    auto dlg = open(writeFile("p.html", "<p>Saldo pendiente</p>"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Vista previa"));
    EXPECT_TRUE(dlg->WebBrowser1->toPlainText().contains(QStringLiteral("Saldo pendiente")));
    // Title and recipient are filled in, so Cancel is the one reason nothing is sent.
    dlg->txtTitle->setText(QStringLiteral("t"));
    dlg->txtTo->setText(QStringLiteral("a@x.mx"));
    dlg->cmdCancel->click();
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(dlg->Cancelled);
}

TEST_F(EmailPreviewFixture, UnreadableOrFailedSendIsShownAndNothingMoreIsSent) {
    // The path lies in the temporary folder but was never written, so reading it fails.
    auto dlg = open(dir.filePath(QStringLiteral("no-such.html")).toStdString());
    dlg->txtTitle->setText(QStringLiteral("t"));
    dlg->txtTo->setText(QStringLiteral("a@x.mx"));
    dlg->cmdOk->click();
    EXPECT_TRUE(sent.empty());
    ASSERT_GE(recorder.count(), 1u);
    EXPECT_NE(recorder.last().text.find("No se pudo leer"), std::string::npos);
    EXPECT_TRUE(dlg->isVisible());

    // The name changes after init(), and the next OK gets as far as SendMail, so the path is read
    // anew when OK is pressed.
    dlg->HtmlFileName = writeFile("ok.html", "<p>x</p>");
    // An exception from the mail call must not leave the click handler: its text is shown as it
    // is, with the critical icon, and the dialog stays open.
    dlg->SendMail = [](const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::string&) { throw std::runtime_error("El servidor rechazó el correo."); };
    dlg->cmdOk->click();
    EXPECT_EQ(recorder.last().text, "El servidor rechazó el correo.");
    EXPECT_EQ(recorder.last().icon, ui::MsgIcon::Critical);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->Cancelled);
}

TEST_F(EmailPreviewFixture, LineBreaksInTypedBoxesAddNoHeaderLine) {
    auto dlg = open(writeFile("h.html", "<p>x</p>"));
    // In a mail header a line break starts a new header line, so this title could add a Bcc. The
    // checks require that no CR or LF is left and do not say what replaces them.
    dlg->txtTitle->setText(QStringLiteral("Hola\r\nBcc: intruso@x.mx"));
    dlg->txtTo->setText(QStringLiteral("a@x.mx\nCc: otro@x.mx"));
    dlg->cmdOk->click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].subject.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(sent[0].to.find_first_of("\r\n"), std::string::npos);
}

TEST_F(EmailPreviewFixture, BadFilesAreRefusedOrReadWhole) {
    // The binary case gives its length, 10, because a plain literal would stop at the NUL and keep
    // 4 bytes. In the latin1 case the byte 0xF1 is not valid UTF-8 here and must come out as a
    // UTF-8 "ñ". The big case is one byte over the limit, and in the crlf case a lone "\r" also
    // becomes "\n".
    struct Case {
        const char* name;
        std::string bytes;
        const char* refusal;  // part of the message; "" when it is read
        std::string body;
    } cases[] = {
        {"empty", "", "vacío", ""},
        {"binary", std::string("<p>a\0b</p>", 10), "no es un archivo de texto", ""},
        {"latin1", "<p>Peque\xf1o a\xf1o</p>", "", "<p>Pequeño año</p>"},
        {"big", std::string(ui::kEmailPreviewMaxBytes + 1, 'a'), "demasiado grande", ""},
        {"crlf", "uno\r\ndos\rtres\n", "", "uno\ndos\ntres\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile(c.name, c.bytes);
        if (*c.refusal) {
            try {
                ui::readEmailPreviewBody(path);
                // Records the failure without leaving the function, so the remaining cases still
                // run.
                ADD_FAILURE() << "read";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            }
            sent.clear();
            // The same file goes through the dialog with title and recipient filled in, so the
            // file alone can stop the sending.
            auto dlg = open(path);
            dlg->txtTitle->setText(QStringLiteral("t"));
            dlg->txtTo->setText(QStringLiteral("a@x.mx"));
            dlg->cmdOk->click();
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(dlg->isVisible());
        } else {
            EXPECT_EQ(ui::readEmailPreviewBody(path), c.body);
        }
    }
}

}  // namespace
