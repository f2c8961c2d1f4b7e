// Sending the outbox to a loopback SMTP server: the message arrives whole, over STARTTLS with a
// verified certificate and with authentication; refused recipients, closed connections and a
// server that never answers leave the message in the outbox with the reason, and the password
// shows up nowhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "LoopbackSmtp.h"
#include "MailMessage.h"
#include "MailOutbox.h"
#include "MailSettings.h"
#include "runtime/Error.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPassword = "S3creto-Único-🔑";

struct Smtp : ::testing::Test {
    fs::path root;
    fs::path outbox;
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() / ("mail-smtp-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root);
        outbox = root / "outbox";
    }
    void TearDown() override { fs::remove_all(root); }

    office::MailSettings settings(int port, office::MailSecurity security = office::MailSecurity::None) const {
        office::MailSettings s;
        s.Server = "127.0.0.1";
        s.Port = port;
        s.Security = security;
        s.Sender = "ventas@ferreteria-demo.mx";
        s.TimeoutSeconds = 3;
        return s;
    }
    std::string queue(const std::string& to, const std::string& attachment = "") {
        office::MailMessage m;
        m.From = "Ventas <ventas@ferreteria-demo.mx>";
        m.To = to;
        m.Subject = "Factura 7 — año 2026";
        m.Body = "Adjunto la factura.";
        if (!attachment.empty()) {
            std::ofstream(root / "factura ñ.pdf", std::ios::binary) << attachment;
            m.Attachments = {(root / "factura ñ.pdf").string()};
        }
        return office::writeEml(m, outbox.string());
    }
    // Every file the sending left behind, for the password check.
    std::string everythingWritten() const {
        std::string all;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().filename() != "password") all += mailtest::readAll(e.path());
        return all;
    }
};

std::string binary(std::size_t size) {
    std::string s;
    for (std::size_t i = 0; i < size; ++i) s += static_cast<char>((i * 131 + 7) % 256);
    return s;
}

TEST_F(Smtp, MessageArrivesWholeAndMovesToSent) {
    mailtest::LoopbackSmtp server("accept", root / "server");
    ASSERT_GT(server.port(), 0);
    const std::string pdf = binary(100000) + "\r\n.\r\n" + binary(10);  // a lone dot line inside, too
    const std::string path = queue("compras@cliente.mx; Ana <ana@cliente.mx>", pdf);
    const std::string written = mailtest::readAll(path);

    const office::MailOutbox box(outbox.string());
    const office::OutboxSummary summary = box.sendAll(settings(server.port()));
    EXPECT_EQ(summary.Sent, 1);
    EXPECT_EQ(summary.Failed, 0);

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second, "ventas@ferreteria-demo.mx\ncompras@cliente.mx\nana@cliente.mx\n");
    // The bytes the server took are the file's (line ends aside).
    std::string arrived = received[0].first, expected = written;
    for (std::string* t : {&arrived, &expected})
        for (std::size_t at; (at = t->find("\r\n")) != std::string::npos;) t->replace(at, 2, "\n");
    while (!arrived.empty() && arrived.back() == '\n') arrived.pop_back();
    while (!expected.empty() && expected.back() == '\n') expected.pop_back();
    EXPECT_EQ(arrived, expected);
    const fs::path py = root / "py";
    fs::create_directories(py);
    std::ofstream(root / "arrived.eml", std::ios::binary) << received[0].first;
    ASSERT_EQ(mailtest::run({PYTHON3, MAIL_SCRIPTS "/parse_eml.py", (root / "arrived.eml").string(), py.string()}), 0);
    EXPECT_EQ(mailtest::readAll(py / "att-1.bin"), pdf);
    EXPECT_EQ(mailtest::readAll(py / "att-1.name"), "factura ñ.pdf");

    EXPECT_TRUE(box.pending().empty());
    EXPECT_FALSE(fs::exists(path));
    const fs::path sent = fs::path(box.sentFolder()) / fs::path(path).filename();
    EXPECT_EQ(sent.parent_path(), root / "sent");
    EXPECT_EQ(mailtest::readAll(sent), written);
}

TEST_F(Smtp, StartTlsWithAVerifiedCertificateAndAuthentication) {
    mailtest::LoopbackSmtp server("starttls", root / "server");
    ASSERT_GT(server.port(), 0);
    std::ofstream(root / "server" / "password") << kPassword;
    const office::MailOutbox box(outbox.string());
    office::MailSettings s = settings(server.port(), office::MailSecurity::StartTls);
    s.User = "ventas";
    s.Password = kPassword;

    // Without the test's certificate among the trusted ones, verification refuses the server.
    const std::string first = queue("compras@cliente.mx");
    office::SendResult r = box.sendFile(s, first);
    EXPECT_FALSE(r.Sent);
    EXPECT_EQ(r.Reason.rfind("No se pudo enviar: no se pudo verificar el certificado del servidor de correo 127.0.0.1:", 0), 0u)
        << r.Reason;
    EXPECT_TRUE(fs::exists(first));

    s.CAFile = (root / "server" / "cert.pem").string();
    r = box.sendFile(s, first);
    EXPECT_TRUE(r.Sent) << r.Reason;
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(office::MailOutbox::reasonOf(first), "");
    EXPECT_EQ(everythingWritten().find(kPassword), std::string::npos);
}

// A certificate the given CA vouches for, but made out to another name than the server's: refused.
TEST_F(Smtp, ACertificateForAnotherNameIsRefusedEvenWithItsCA) {
    mailtest::LoopbackSmtp server("starttls-othername", root / "server");
    ASSERT_GT(server.port(), 0);
    std::ofstream(root / "server" / "password") << kPassword;
    const office::MailOutbox box(outbox.string());
    office::MailSettings s = settings(server.port(), office::MailSecurity::StartTls);
    s.User = "ventas";
    s.Password = kPassword;
    s.CAFile = (root / "server" / "cert.pem").string();
    const std::string message = queue("compras@cliente.mx");
    const office::SendResult r = box.sendFile(s, message);
    EXPECT_FALSE(r.Sent);
    EXPECT_EQ(r.Reason.rfind("No se pudo enviar: no se pudo verificar el certificado del servidor de correo 127.0.0.1:", 0), 0u)
        << r.Reason;
    EXPECT_TRUE(fs::exists(message));
    EXPECT_TRUE(server.received().empty());
}

TEST_F(Smtp, FailuresLeaveTheMessageInTheOutboxWithTheReason) {
    const struct {
        const char* mode;
        std::string to;
        std::string reasonStart;
    } cases[] = {
        {"refuse", "compras@cliente.mx, nadie@cliente.mx",
         "No se pudo enviar: el servidor rechazó la dirección nadie@cliente.mx (550 5.1.1"},
        {"close", "compras@cliente.mx", "No se pudo enviar: el servidor de correo 127.0.0.1:"},
        {"silent", "compras@cliente.mx", "No se pudo enviar: el servidor de correo 127.0.0.1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        mailtest::LoopbackSmtp server(c.mode, root / c.mode);
        ASSERT_GT(server.port(), 0);
        const std::string path = queue(c.to);
        office::MailSettings s = settings(server.port());
        const office::MailOutbox box(outbox.string());
        const auto started = std::chrono::steady_clock::now();
        const office::SendResult r = box.sendFile(s, path);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "a bounded wait";
        EXPECT_FALSE(r.Sent);
        EXPECT_EQ(r.Reason.rfind(c.reasonStart, 0), 0u) << r.Reason;
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(box.pending(), std::vector<std::string>{path});
        EXPECT_EQ(office::MailOutbox::reasonOf(path).rfind(r.Reason, 0), 0u);
        EXPECT_TRUE(server.received().empty());
        fs::remove(path);
        fs::remove(path + ".reason");
    }
}

TEST_F(Smtp, ServerThatIsNotThereIsToldAndNothingIsLost) {
    const std::string path = queue("compras@cliente.mx");
    // A port nobody listens on: one the test holds closed after binding it.
    const office::MailOutbox box(outbox.string());
    const office::SendResult r = box.sendFile(settings(1), path);
    EXPECT_FALSE(r.Sent);
    EXPECT_EQ(r.Reason, "No se pudo enviar: no se pudo conectar con el servidor de correo 127.0.0.1:1.");
    EXPECT_TRUE(fs::exists(path));
    // A password is never sent over a connection without encryption.
    office::MailSettings clear = settings(1);
    clear.User = "ventas";
    clear.Password = kPassword;
    const office::SendResult refused = box.sendFile(clear, path);
    EXPECT_NE(refused.Reason.find("sin cifrar"), std::string::npos) << refused.Reason;
    EXPECT_EQ(everythingWritten().find(kPassword), std::string::npos);
}

TEST(MailPassword, FileOthersCanReadIsRefused) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("mail-pw-" + std::to_string(rd()));
    fs::create_directories(dir);
    const fs::path file = dir / "mail-password";
    std::ofstream(file) << kPassword << "\n";
    const struct {
        fs::perms perms;
        bool accepted;
    } cases[] = {
        {fs::perms::owner_read | fs::perms::owner_write, true},
        {fs::perms::owner_read, true},
        {fs::perms::owner_read | fs::perms::group_read, false},
        {fs::perms::owner_read | fs::perms::others_read, false},
    };
    for (const auto& c : cases) {
        fs::permissions(file, c.perms, fs::perm_options::replace);
        try {
            EXPECT_EQ(office::readMailPassword(file.string()), kPassword);
            EXPECT_TRUE(c.accepted);
        } catch (const rt::Error& e) {
            EXPECT_FALSE(c.accepted);
            EXPECT_EQ(e.description().rfind("El archivo de la contraseña del correo puede leerlo otro usuario: ", 0), 0u);
            EXPECT_EQ(e.description().find(kPassword), std::string::npos);
        }
    }
    EXPECT_EQ(office::readMailPassword((dir / "no-existe").string()), "");
    fs::remove_all(dir);
}

}  // namespace
