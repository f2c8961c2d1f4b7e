// Messages read back by the MIME library and by Python's email package: the same headers,
// bodies and attachments for names and subjects in any language; line breaks and other control
// characters in From, To, Cc, Subject and file names become blanks, so no value can start a
// header of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "LoopbackSmtp.h"
#include "platform/office/GMimeObjects.h"
#include "platform/office/MailMessage.h"

namespace fs = std::filesystem;

namespace {

// Each test works under a root with a random name, which holds the attachments, the outbox and the
// folders of Python's readings, so removing the root clears them together. The tests write a
// message with office::writeEml and compare what the readers find with what went in.
struct ParseBack : ::testing::Test {
    fs::path root;
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() / ("mail-parse-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // Puts the file in a numbered folder of its own, so rows that share a name such as "f.pdf" do
    // not overwrite each other and the name stays exactly the one under test. The name must hold
    // no slash, which would be taken as a folder. The temporary stream closes at the end of its
    // statement, so the content is on disk before the path is returned.
    std::string makeFile(const std::string& name, const std::string& content) {
        const fs::path dir = root / ("f" + std::to_string(files_++));
        fs::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    }
    // Python's reading of the message: the files parse_eml.py writes.
    fs::path pythonReading(const std::string& emlPath) {
        // The counter is shared with makeFile; the prefixes "f" and "py" tell the folders apart.
        const fs::path out = root / ("py" + std::to_string(files_++));
        fs::create_directories(out);
        // A failed script is recorded and the folder is returned all the same; files missing from
        // it then read as "" in the comparisons.
        EXPECT_EQ(mailtest::run({PYTHON3, MAIL_SCRIPTS "/parse_eml.py", emlPath, out.string()}), 0);
        return out;
    }
    int files_ = 0;
};

// Repeatable binary content: seed 10 gives 10, 41, 72 and so on. As 31 is odd, 256 bytes in a row
// hold each byte value once, zero, CR and LF among them.
std::string bytesOf(std::size_t size, unsigned seed) {
    std::string s;
    for (std::size_t i = 0; i < size; ++i) s += static_cast<char>((i * 31 + seed) % 256);
    return s;
}

// The display name, unfolded (the library hands a long quoted name back with its fold).
std::string mailboxName(InternetAddressList* list, int index) {
    InternetAddress* a = list ? internet_address_list_get_address(list, index) : nullptr;
    const char* name = a ? internet_address_get_name(a) : nullptr;
    std::string out = name ? name : "";
    // The three characters replaced are CR, LF and the blank that opens the folded line, so
    // "Juan\r\n del" becomes "Juan del" with one blank. The new text holds no line break, so the
    // loop ends.
    for (std::size_t at; (at = out.find("\r\n")) != std::string::npos;) out.replace(at, 3, " ");
    return out;
}

std::string mailboxAddress(InternetAddressList* list, int index) {
    InternetAddress* a = list ? internet_address_list_get_address(list, index) : nullptr;
    // An address list may also hold groups, which have no address of their own; the type is
    // checked before the cast and a group gives "".
    if (!a || !INTERNET_ADDRESS_IS_MAILBOX(a)) return "";
    const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a));
    return addr ? addr : "";
}

// The text as the inside of a quoted string: quotes and backslashes escaped.
std::string quotedText(const std::string& text) {
    // Without the backslash, the quote in Pérez, Juan "el del almacén" would end the quoted name
    // early. Going byte by byte is enough, since no multi-byte UTF-8 character contains the byte
    // of a quote or a backslash.
    std::string out;
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out;
}

// 105 characters in 107 bytes without a blank, so a header has nowhere to fold inside it, and its
// encoded form is too long for one encoded word, which may have 75 characters at most.
const std::string kLongWord = "Esdrújulamente" + std::string(90, 'x') + "ñ";

TEST_F(ParseBack, HeadersBodiesAndAttachmentsReadBackTheSameInBothReaders) {
    // ccBack is written as Python's reading gives it, name, tab, address, so it starts with a tab
    // when the Cc has no name. In the subject and the file name CR and LF become one blank each,
    // hence the two blanks in "Hola  Bcc:"; the unquoted Cc name comes back with a single one.
    const struct {
        std::string subject, toName, ccAddress, fileName, body;
        // What the reader must find: line breaks and controls become blanks.
        std::string subjectBack, toNameBack, ccBack, fileNameBack;
    } cases[] = {
        {"Cotización 15 — año 2026", "José Pérez Ñúñez", "gerencia@cliente.mx", "Cotización ñandú.pdf",
         "Estimado cliente:\nAdjunto.", "Cotización 15 — año 2026", "José Pérez Ñúñez", "\tgerencia@cliente.mx",
         "Cotización ñandú.pdf"},
        {"Pago recibido 🎉 gracias", "Ana 😀 López", "pagos@cliente.mx", "recibo 🧾.xml", "Gracias 🙏\r\nSaludos",
         "Pago recibido 🎉 gracias", "Ana 😀 López", "\tpagos@cliente.mx", "recibo 🧾.xml"},
        {kLongWord + " " + kLongWord, "Señora Ñúñez de la Peña y Montaña", "a@b.mx", kLongWord + ".pdf", kLongWord,
         kLongWord + " " + kLongWord, "Señora Ñúñez de la Peña y Montaña", "\ta@b.mx", kLongWord + ".pdf"},
        {"Dice \"hola\" y 'adiós'", "Pérez, Juan \"el del almacén\"", "c@d.mx", "dice \"hola\".txt", "\"citas\"",
         "Dice \"hola\" y 'adiós'", "Pérez, Juan \"el del almacén\"", "\tc@d.mx", "dice \"hola\".txt"},
        // One line break per row, so that each guard shows on its own row.
        {"Hola\r\nBcc: espia@fuera.mx", "Ana", "a@b.mx", "f.pdf", "linea", "Hola  Bcc: espia@fuera.mx", "Ana",
         "\ta@b.mx", "f.pdf"},
        {"Asunto", "Ana López\nBcc: espia@fuera.mx", "a@b.mx", "f.pdf", "linea", "Asunto",
         "Ana López Bcc: espia@fuera.mx", "\ta@b.mx", "f.pdf"},
        {"Asunto", "Ana", "Gerencia\r\nGeneral <gerencia@cliente.mx>", "f.pdf", "linea", "Asunto", "Ana",
         "Gerencia General\tgerencia@cliente.mx", "f.pdf"},
        {"Asunto", "Ana", "a@b.mx", "factura\r\nContent-Type: text-html.pdf", "linea", "Asunto", "Ana", "\ta@b.mx",
         "factura  Content-Type: text-html.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("subject " + c.subject + " | to " + c.toName + " | cc " + c.ccAddress + " | file " + c.fileName);
        const std::string content = bytesOf(3000, static_cast<unsigned>(c.subject.size()));
        office::MailMessage m;
        m.From = "Ventas Ferretería <ventas@ferreteria-demo.mx>";
        // The name goes in quotes because a comma, as in "Pérez, Juan", would otherwise separate
        // two recipients; the list must come back with exactly one.
        m.To = "\"" + quotedText(c.toName) + "\" <compras@cliente.mx>";
        m.Cc = c.ccAddress;
        m.Subject = c.subject;
        m.Body = c.body;
        m.Html = "<p>Estimado <b>cliente</b>: ñ 🎉</p>";
        m.Attachments = {makeFile(c.fileName, content)};
        const std::string path = office::writeEml(m, (root / "outbox").string());
        const std::string text = mailtest::readAll(path);

        // The header block holds no line that is not a header or its folding.
        const std::string head = text.substr(0, text.find("\r\n\r\n"));
        EXPECT_EQ(head.find("\r\nBcc:"), std::string::npos);
        // Searched in the whole text, not just in the head, because the attachment's own headers
        // come after the first blank line.
        EXPECT_EQ(text.find("\r\nContent-Type: text-html.pdf"), std::string::npos);

        // The MIME library's reading.
        office::gm::Ref<GMimeMessage> msg = office::gm::parseMessage(text);
        // The address lists and parts read below belong to the message, so msg has to outlive
        // them.
        ASSERT_TRUE(msg);
        EXPECT_EQ(g_mime_message_get_subject(msg.get()), c.subjectBack);
        InternetAddressList* to = g_mime_message_get_addresses(msg.get(), GMIME_ADDRESS_TYPE_TO);
        ASSERT_EQ(internet_address_list_length(to), 1);
        EXPECT_EQ(mailboxName(to, 0), c.toNameBack);
        EXPECT_EQ(mailboxAddress(to, 0), "compras@cliente.mx");
        EXPECT_EQ(internet_address_list_length(g_mime_message_get_addresses(msg.get(), GMIME_ADDRESS_TYPE_BCC)), 0);
        EXPECT_EQ(mailboxName(g_mime_message_get_from(msg.get()), 0), "Ventas Ferretería");
        GMimeMultipart* mixed = GMIME_MULTIPART(g_mime_message_get_mime_part(msg.get()));
        // The count is asserted before part 1, the attachment, is taken; the other part is left
        // for the bodies.
        ASSERT_EQ(g_mime_multipart_get_count(mixed), 2);
        GMimePart* attached = GMIME_PART(g_mime_multipart_get_part(mixed, 1));
        EXPECT_EQ(g_mime_part_get_filename(attached), c.fileNameBack);
        EXPECT_EQ(office::gm::contentOf(attached), content);

        // Python's reading.
        const fs::path py = pythonReading(path);
        EXPECT_EQ(mailtest::readAll(py / "subject"), c.subjectBack);
        EXPECT_EQ(mailtest::readAll(py / "to"), c.toNameBack + "\tcompras@cliente.mx");
        EXPECT_EQ(mailtest::readAll(py / "bcc"), "");
        EXPECT_EQ(mailtest::readAll(py / "from"), "Ventas Ferretería\tventas@ferreteria-demo.mx");
        // Python's reading has plain LF line ends, so "Gracias 🙏\r\nSaludos" is expected back as
        // "Gracias 🙏\nSaludos".
        std::string body = c.body;
        for (std::size_t at; (at = body.find("\r\n")) != std::string::npos;) body.replace(at, 2, "\n");
        EXPECT_EQ(mailtest::readAll(py / "body"), body);
        EXPECT_EQ(mailtest::readAll(py / "html"), m.Html);
        EXPECT_EQ(mailtest::readAll(py / "att-1.name"), c.fileNameBack);
        EXPECT_EQ(mailtest::readAll(py / "att-1.bin"), content);
        EXPECT_EQ(mailtest::readAll(py / "cc"), c.ccBack);
    }
}

TEST_F(ParseBack, OutboxFilesAreReadableByTheirOwnerOnly) {
    office::MailMessage m;
    m.To = "a@b.mx";
    const std::string path = office::writeEml(m, (root / "outbox").string());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type and leaves the permission bits: read and write for the owner,
    // nothing for the rest.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((root / "outbox").c_str(), &st), 0);
    // Only the bits of group and others count here; the owner's are left open, as a folder also
    // needs its search bit.
    EXPECT_EQ(st.st_mode & 077, 0u) << "the outbox folder it created";
}

}  // namespace
