// Sending the outbox to a loopback SMTP server: the message arrives whole, over STARTTLS with a
// verified certificate and with authentication; refused recipients, closed connections and a
// server that never answers leave the message in the outbox with the reason, and the password
// shows up nowhere. Every message is delivered once: after a sender killed mid-send, when the
// sent folder cannot take it, and with two senders at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "LoopbackSmtp.h"
#include "platform/office/MailMessage.h"
#include "platform/office/MailOutbox.h"
#include "platform/office/MailSettings.h"
#include "runtime/Error.h"

namespace fs = std::filesystem;

namespace {

// It has characters outside ASCII, so authentication has to carry it as multi-byte text. The tests
// look for these same bytes in the files left behind and in error texts.
constexpr const char* kPassword = "S3creto-Único-🔑";

// The outbox, the sent folder and the folders the servers write to lie under one random root, so a
// test can look through the traces of a send in one place. A test queues a message, sends it
// through office::MailOutbox and compares the result with what the server received. The members
// are public because the case functions further down work on the fixture from outside.
struct Smtp : ::testing::Test {
    fs::path root;
    fs::path outbox;
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() / ("mail-smtp-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root);
        // Only the name is set here; the folder appears when the first message is written to it.
        outbox = root / "outbox";
    }
    void TearDown() override { fs::remove_all(root); }

    // The 3 seconds keep the wait for a server that does not answer short. Tests that need a
    // sender to hang raise the value themselves.
    office::MailSettings settings(int port, office::MailSecurity security = office::MailSecurity::None) const {
        office::MailSettings s;
        s.Server = "127.0.0.1";
        s.Port = port;
        s.Security = security;
        s.Sender = "ventas@ferreteria-demo.mx";
        s.TimeoutSeconds = 3;
        return s;
    }
    // Returns the path of the message file. An empty attachment means none; otherwise its bytes go
    // to one fixed path under the root, so a second call with an attachment overwrites the file of
    // the first.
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
        // The file named "password" is left out because the tests write it themselves for the
        // server; with it the search would always find the password.
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().filename() != "password") all += mailtest::readAll(e.path());
        return all;
    }
};

// Repeatable bytes, starting 7, 138, 13. As 131 is odd, 256 in a row hold each byte value once, so
// zero bytes, CR, LF and dots occur.
std::string binary(std::size_t size) {
    std::string s;
    for (std::size_t i = 0; i < size; ++i) s += static_cast<char>((i * 131 + 7) % 256);
    return s;
}

TEST_F(Smtp, MessageArrivesWholeAndMovesToSent) {
    mailtest::LoopbackSmtp server("accept", root / "server");
    ASSERT_GT(server.port(), 0);
    // A line with only a dot ends the message in SMTP, so these bytes must not reach the wire as
    // they are. The attachment has 100000 + 5 + 10 = 100015 bytes, and each must come back.
    const std::string pdf = binary(100000) + "\r\n.\r\n" + binary(10);  // a lone dot line inside, too
    const std::string path = queue("compras@cliente.mx; Ana <ana@cliente.mx>", pdf);
    // Read before sending, since the file then leaves the outbox; both the arrived bytes and the
    // copy in the sent folder are compared with it.
    const std::string written = mailtest::readAll(path);

    const office::MailOutbox box(outbox.string());
    const office::OutboxSummary summary = box.sendAll(settings(server.port()));
    EXPECT_EQ(summary.Sent, 1);
    EXPECT_EQ(summary.Failed, 0);

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    // The envelope has the sender and then bare addresses, one per line: the semicolon separates
    // recipients and the name "Ana" is dropped.
    EXPECT_EQ(received[0].second, "ventas@ferreteria-demo.mx\ncompras@cliente.mx\nana@cliente.mx\n");
    // The bytes the server took are the file's (line ends aside).
    std::string arrived = received[0].first, expected = written;
    // Both texts get LF line ends and lose their trailing ones, so only differences in the content
    // remain.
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
    // The sent folder lies beside the outbox, not inside it.
    EXPECT_EQ(sent.parent_path(), root / "sent");
    // Compared without evening out the line ends: the file moves to the sent folder unchanged.
    EXPECT_EQ(mailtest::readAll(sent), written);
}

TEST_F(Smtp, BlindCopiesGetTheMessageWithoutShowingInIt) {
    mailtest::LoopbackSmtp server("accept", root / "server");
    ASSERT_GT(server.port(), 0);
    // From stays unset, so the sender expected in the envelope below is the one in the settings.
    office::MailMessage m;
    m.To = "compras@cliente.mx";
    m.Bcc = "archivo@ferreteria-demo.mx";
    m.Subject = "Recordatorio";
    m.Html = "<p>Hola</p>";
    const std::string path = office::writeEml(m, outbox.string());
    // The outbox file does keep the blind copy's address, as the send takes its recipients from
    // that file. The address must be gone only from the text the server receives.
    EXPECT_NE(mailtest::readAll(path).find("archivo@ferreteria-demo.mx"), std::string::npos);

    EXPECT_EQ(office::MailOutbox(outbox.string()).sendAll(settings(server.port())).Sent, 1);

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second, "ventas@ferreteria-demo.mx\ncompras@cliente.mx\narchivo@ferreteria-demo.mx\n");
    EXPECT_EQ(received[0].first.find("archivo@ferreteria-demo.mx"), std::string::npos);
    EXPECT_NE(received[0].first.find("<p>Hola</p>"), std::string::npos);
}

TEST_F(Smtp, StartTlsWithAVerifiedCertificateAndAuthentication) {
    mailtest::LoopbackSmtp server("starttls", root / "server");
    ASSERT_GT(server.port(), 0);
    // The folder is there already, because the server's constructor makes it before starting the
    // script.
    std::ofstream(root / "server" / "password") << kPassword;
    const office::MailOutbox box(outbox.string());
    office::MailSettings s = settings(server.port(), office::MailSecurity::StartTls);
    s.User = "ventas";
    s.Password = kPassword;

    // Without the test's certificate among the trusted ones, verification refuses the server.
    const std::string first = queue("compras@cliente.mx");
    office::SendResult r = box.sendFile(s, first);
    EXPECT_FALSE(r.Sent);
    // rfind with position 0 gives 0 only when the text starts with the phrase. What follows, such
    // as the port, changes from run to run and is left out of the comparison.
    EXPECT_EQ(
        r.Reason.rfind("No se pudo enviar: no se pudo verificar el certificado del servidor de correo 127.0.0.1:", 0),
        0u)
        << r.Reason;
    EXPECT_TRUE(fs::exists(first));

    s.CAFile = (root / "server" / "cert.pem").string();
    // The same file is sent again after the refusal, so the single message received shows that the
    // first try delivered nothing.
    r = box.sendFile(s, first);
    EXPECT_TRUE(r.Sent) << r.Reason;
    ASSERT_EQ(server.received().size(), 1u);
    // The failed try had left a reason for this path; success must clear it.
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
    // This is the setting that lets the message through in the test above. Only the server's mode
    // differs, so the refusal comes from the name in the certificate.
    s.CAFile = (root / "server" / "cert.pem").string();
    const std::string message = queue("compras@cliente.mx");
    const office::SendResult r = box.sendFile(s, message);
    EXPECT_FALSE(r.Sent);
    EXPECT_EQ(
        r.Reason.rfind("No se pudo enviar: no se pudo verificar el certificado del servidor de correo 127.0.0.1:", 0),
        0u)
        << r.Reason;
    EXPECT_TRUE(fs::exists(message));
    EXPECT_TRUE(server.received().empty());
}

TEST_F(Smtp, FailuresLeaveTheMessageInTheOutboxWithTheReason) {
    // In the "refuse" row one of two recipients is rejected and the server must end up with no
    // message at all: the good address does not get it either. The other two reasons are compared
    // up to the port, which differs on each start.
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
        // Each row has a server and a folder of its own, so received() counts only what that row
        // sent.
        mailtest::LoopbackSmtp server(c.mode, root / c.mode);
        ASSERT_GT(server.port(), 0);
        const std::string path = queue(c.to);
        office::MailSettings s = settings(server.port());
        const office::MailOutbox box(outbox.string());
        const auto started = std::chrono::steady_clock::now();
        const office::SendResult r = box.sendFile(s, path);
        // The settings allow 3 seconds; the limit of 20 leaves room for a slow machine and still
        // fails if the send hangs.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "a bounded wait";
        EXPECT_FALSE(r.Sent);
        EXPECT_EQ(r.Reason.rfind(c.reasonStart, 0), 0u) << r.Reason;
        EXPECT_TRUE(fs::exists(path));
        // Exactly one message is expected, which holds because each row removes its own at the
        // end.
        EXPECT_EQ(box.pending(), std::vector<std::string>{path});
        // The stored reason starts with the one returned and may carry more text after it.
        EXPECT_EQ(office::MailOutbox::reasonOf(path).rfind(r.Reason, 0), 0u);
        EXPECT_TRUE(server.received().empty());
        fs::remove(path);
        // The reason lives beside the message, under the same name plus ".reason", so it has to be
        // removed apart.
        fs::remove(path + ".reason");
    }
}

TEST_F(Smtp, ServerThatIsNotThereIsToldAndNothingIsLost) {
    const std::string path = queue("compras@cliente.mx");
    // A port nobody listens on: one the test holds closed after binding it.
    const office::MailOutbox box(outbox.string());
    // The port is fixed at 1, so the reason can be compared whole, port included.
    const office::SendResult r = box.sendFile(settings(1), path);
    EXPECT_FALSE(r.Sent);
    EXPECT_EQ(r.Reason, "No se pudo enviar: no se pudo conectar con el servidor de correo 127.0.0.1:1.");
    EXPECT_TRUE(fs::exists(path));
    // A password is never sent over a connection without encryption.
    office::MailSettings clear = settings(1);
    clear.User = "ventas";
    clear.Password = kPassword;
    // Nothing answers on this port either, yet the reason is about encryption: the settings are
    // refused before a failed connection could be reported.
    const office::SendResult refused = box.sendFile(clear, path);
    EXPECT_NE(refused.Reason.find("sin cifrar"), std::string::npos) << refused.Reason;
    EXPECT_EQ(everythingWritten().find(kPassword), std::string::npos);
}

// A sender in a process of its own (the test's process stays free to kill it or to send beside it);
// its summary comes back through a file as "Busy Sent Failed Unfiled".
struct SenderProcess {
    pid_t pid = -1;
    fs::path report;
    // The child runs send on its own copy of the test's memory, so what it changes there does not
    // reach the parent. With a startFd it first waits for one byte, which lets the test release
    // several senders together; if none comes it exits with 3 and leaves no report.
    SenderProcess(const fs::path& reportFile, const std::function<office::OutboxSummary()>& send, int startFd = -1)
        : report(reportFile) {
        pid = ::fork();
        if (pid == 0) {
            char go = 0;
            if (startFd >= 0 && ::read(startFd, &go, 1) != 1) ::_exit(3);
            const office::OutboxSummary s = send();
            // The temporary stream closes at the end of this statement. That matters because _exit
            // runs no destructors and would lose text still in a buffer.
            std::ofstream(report) << s.Busy << " " << s.Sent << " " << s.Failed << " " << s.Unfiled;
            ::_exit(0);
        }
    }
    // Waiting after the signal means the process is really gone, with its open files and the locks
    // tied to them, before the test goes on to retry. Use either this or summary(), once, since
    // both collect the child.
    void kill() const {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // Waits for the child to end, as the report is complete only then. A child that died before
    // writing it gives "", which matches no expected summary.
    std::string summary() const {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return mailtest::readAll(report);
    }
};

// Same order and blanks as the child's report, so runs in this process and in another compare as
// plain text.
std::string summaryOf(const office::OutboxSummary& s) {
    return std::to_string(s.Busy) + " " + std::to_string(s.Sent) + " " + std::to_string(s.Failed) + " " +
           std::to_string(s.Unfiled);
}

// How many entries the folder holds (0 when it is not there).
long filesIn(const fs::path& folder) {
    std::error_code ec;
    long n = 0;
    // With the error code a missing folder sets ec instead of throwing, and the loop does not
    // start. Folders and hidden files count too.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

// Waits (bounded) until the outbox holds a message being sent.
bool someoneIsSending(const fs::path& outbox) {
    // 1000 rounds of 20 ms, about 20 seconds. The outbox must exist already, because this iterator
    // throws on a missing folder; the callers queue a message first.
    for (int i = 0; i < 1000; ++i) {
        for (const auto& e : fs::directory_iterator(outbox))
            if (e.path().filename().string().ends_with(".eml.sending")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Each case: what happens to the outbox, then how many messages the server took in all and the
// summaries of the runs ("Busy Sent Failed Unfiled"), in order.
TEST_F(Smtp, EveryMessageIsDeliveredOnce) {
    // runs acts on a fresh root with two servers: the one behind port takes messages, while silent
    // keeps a sender waiting. It returns the summaries to compare with those listed.
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(Smtp&, int port, mailtest::LoopbackSmtp& silent)> runs;
        std::size_t delivered;
        std::vector<std::string> summaries;  // "" where either of two answers is honest (checked inside)
    };
    const Case cases[] = {
        {"killed mid-send, then retried",
         [](Smtp& t, int port, mailtest::LoopbackSmtp& silent) {
             t.queue("compras@cliente.mx");
             const office::MailOutbox box(t.outbox.string());
             office::MailSettings hanging = t.settings(silent.port());
             // With the usual 3 seconds the child would give up by itself; 60 keep it in the
             // middle of the send until it is killed.
             hanging.TimeoutSeconds = 60;
             const SenderProcess killed(t.root / "killed", [&] { return box.sendAll(hanging); });
             EXPECT_TRUE(someoneIsSending(t.outbox));
             // The child's sendAll still holds the outbox, so this run reports "1 0 0 0", busy,
             // and touches nothing.
             const std::string whileAlive = summaryOf(box.sendAll(t.settings(port)));
             killed.kill();
             // Values in braces are evaluated from left to right: the first run takes the message
             // back and sends it, "0 1 0 0", and the second finds nothing left, "0 0 0 0".
             std::vector<std::string> out{whileAlive, summaryOf(box.sendAll(t.settings(port))),
                                          summaryOf(box.sendAll(t.settings(port)))};
             EXPECT_TRUE(box.pending().empty());
             EXPECT_EQ(filesIn(t.root / "sent"), 1);
             return out;
         },
         1,
         {"1 0 0 0", "0 1 0 0", "0 0 0 0"}},
        {"a single send killed while another run goes over the outbox",
         [](Smtp& t, int port, mailtest::LoopbackSmtp& silent) {
             const std::string path = t.queue("compras@cliente.mx");
             const office::MailOutbox box(t.outbox.string());
             office::MailSettings hanging = t.settings(silent.port());
             hanging.TimeoutSeconds = 60;
             // The child uses sendFile, which does not keep the outbox busy as sendAll does. The
             // run beside it therefore gives "0 0 0 0" rather than "1 0 0 0".
             const SenderProcess killed(t.root / "killed", [&] {
                 office::OutboxSummary s;
                 s.Sent = box.sendFile(hanging, path).Sent;
                 return s;
             });
             EXPECT_TRUE(someoneIsSending(t.outbox));
             // Its sender lives: the message is neither taken back nor counted as failed.
             const std::string whileAlive = summaryOf(box.sendAll(t.settings(port)));
             killed.kill();
             // With its sender dead the message is taken back and sent, "0 1 0 0".
             return std::vector<std::string>{whileAlive, summaryOf(box.sendAll(t.settings(port)))};
         },
         1,
         {"0 0 0 0", "0 1 0 0"}},
        {"sent, but the sent folder cannot take it",
         [](Smtp& t, int port, mailtest::LoopbackSmtp&) {
             const std::string path = t.queue("compras@cliente.mx");
             // A plain file takes the name of the sent folder, so the message can be delivered but
             // not moved.
             std::ofstream(t.root / "sent") << "no es una carpeta";
             const office::MailOutbox box(t.outbox.string());
             std::vector<std::string> out;
             // The first run gives "0 1 0 1", sent but not filed. The next two give "0 0 0 1": the
             // message is still in the outbox, and known to be delivered.
             for (int run = 0; run < 3; ++run) {
                 const office::OutboxSummary s = box.sendAll(t.settings(port));
                 out.push_back(summaryOf(s));
                 EXPECT_EQ(box.pending(), std::vector<std::string>{path});
                 EXPECT_NE(office::summaryText(s).find(" 1 ya enviados siguen en la bandeja"), std::string::npos)
                     << office::summaryText(s);
             }
             // Once the folder can take it, the message moves and is not sent again.
             fs::remove(t.root / "sent");
             const office::OutboxSummary moved = box.sendAll(t.settings(port));
             out.push_back(summaryOf(moved));
             // The move counts neither as sent nor as failed, so the summary is "0 0 0 0" and only
             // this line tells of it.
             EXPECT_EQ(moved.Lines,
                       std::vector<std::string>{fs::path(path).filename().string() +
                                                ": ya se había enviado; se movió a la carpeta de enviados."});
             EXPECT_TRUE(box.pending().empty());
             EXPECT_TRUE(fs::exists(t.root / "sent" / fs::path(path).filename()));
             // With just the lock left, no marker of the send and no reason stay behind.
             EXPECT_EQ(filesIn(t.outbox), 1);  // the lock
             return out;
         },
         1,
         {"0 1 0 1", "0 0 0 1", "0 0 0 1", "0 0 0 0"}},
        {"two senders at once over 21 messages",
         [](Smtp& t, int port, mailtest::LoopbackSmtp&) {
             // Each message has its own recipient, so a second delivery of one would show as a
             // repeated envelope in the check after the run.
             for (int i = 0; i < 21; ++i) t.queue("compras" + std::to_string(i) + "@cliente.mx");
             const office::MailOutbox box(t.outbox.string());
             int start[2];
             EXPECT_EQ(::pipe(start), 0);
             // Both children get the read end of the pipe and block on it, so neither starts while
             // the other is still being forked.
             const SenderProcess a(
                 t.root / "a", [&] { return box.sendAll(t.settings(port)); }, start[0]);
             const SenderProcess b(
                 t.root / "b", [&] { return box.sendAll(t.settings(port)); }, start[0]);
             // One byte for each child, as each reads exactly one.
             EXPECT_EQ(::write(start[1], "gg", 2), 2);
             ::close(start[0]);
             ::close(start[1]);
             const std::string first = a.summary(), second = b.summary();
             // One sent all 21; the other found the outbox busy or, once the first was done, empty.
             const std::vector<std::string> honest{"1 0 0 0", "0 0 0 0"};
             // Either sender may win, so both orders are accepted. The loser reports busy if it
             // came during the send and nothing to do if it came after. As the outcome varies, the
             // case returns no summaries and checks them here.
             EXPECT_TRUE((first == "0 21 0 0" && std::count(honest.begin(), honest.end(), second)) ||
                         (second == "0 21 0 0" && std::count(honest.begin(), honest.end(), first)))
                 << first << " / " << second;
             EXPECT_TRUE(box.pending().empty());
             return std::vector<std::string>{};
         },
         21,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The root is emptied before the servers start, since their folders lie in it and a
        // message left by the previous row would be counted again.
        fs::remove_all(root);
        fs::create_directories(root);
        mailtest::LoopbackSmtp server("accept", root / "server");
        mailtest::LoopbackSmtp silent("silent", root / "silent");
        ASSERT_GT(server.port(), 0);
        ASSERT_GT(silent.port(), 0);
        EXPECT_EQ(c.runs(*this, server.port(), silent), c.summaries);
        // Only the accepting server is asked; what a killed sender began with the silent one is no
        // delivery.
        const auto received = server.received();
        EXPECT_EQ(received.size(), c.delivered);
        std::set<std::string> recipients;
        for (const auto& r : received) recipients.insert(r.second);
        // A set keeps equal envelopes once, so a repeated one makes it smaller than the list.
        EXPECT_EQ(recipients.size(), received.size()) << "a message delivered twice";
    }
}

// An outbox that cannot be locked (here its lock's name is taken by a folder) is an error, never
// reported as busy nor as nothing to send.
TEST_F(Smtp, AnOutboxThatCannotBeUsedIsAnError) {
    const std::string path = queue("compras@cliente.mx");
    // Queueing has already created the outbox; a folder under the lock's name then keeps the lock
    // file from being opened.
    fs::create_directories(outbox / ".outbox.lock");
    try {
        office::MailOutbox(outbox.string()).sendAll(settings(1));
        // Without this line the test would pass when nothing is thrown.
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::PathFileAccess);
        EXPECT_EQ(e.description(),
                  "No se pudo usar la bandeja de salida " + outbox.string() + ". Revise los permisos de la carpeta.");
    }
    // The message must still be there after the error, ready for a later run.
    EXPECT_TRUE(fs::exists(path));
}

TEST(MailPassword, FileOthersCanReadIsRefused) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("mail-pw-" + std::to_string(rd()));
    fs::create_directories(dir);
    const fs::path file = dir / "mail-password";
    // The file ends in a line break and the value expected below does not, so the reader has to
    // strip it.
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
        // Replacing sets exactly these bits, so nothing carries over from the row before. The
        // owner can read in each row, so a refusal is about the others' access and not about a
        // file that fails to open.
        fs::permissions(file, c.perms, fs::perm_options::replace);
        try {
            EXPECT_EQ(office::readMailPassword(file.string()), kPassword);
            // Reached only when the call returned; the handler is the other way out. Between them
            // each row checks the outcome it got against the one it expects.
            EXPECT_TRUE(c.accepted);
        } catch (const rt::Error& e) {
            EXPECT_FALSE(c.accepted);
            EXPECT_EQ(e.description().rfind("El archivo de la contraseña del correo puede leerlo otro usuario: ", 0),
                      0u);
            // The error names the problem without quoting what the file holds.
            EXPECT_EQ(e.description().find(kPassword), std::string::npos);
        }
    }
    // A missing file is not an error: it gives an empty password.
    EXPECT_EQ(office::readMailPassword((dir / "no-existe").string()), "");
    fs::remove_all(dir);
}

}  // namespace
