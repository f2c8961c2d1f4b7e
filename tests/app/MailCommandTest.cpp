// suite mail --send-outbox while another run holds the outbox: it says so, sends nothing and exits
// 0; once the outbox is free the message is tried (and, with no server listening, waits).
#include <gtest/gtest.h>
#include <sys/file.h>

#include "SuiteProcess.h"
#include "platform/office/MailOutbox.h"

using namespace suitetest;

TEST(MailCommand, ABusyOutboxIsToldAndIsNoFailure) {
    ScratchFolder work("mail-busy");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    // A server on a port nobody listens on: a run that does send fails at once.
    for (const char* setting : {"('MailServer', '127.0.0.1')", "('MailPort', '1')", "('MailTimeout', '2')"}) {
        const Finished set =
            runSuite({"--database", db.string(), "sql",
                      std::string("INSERT OR REPLACE INTO engParameter ([Key], [Value]) VALUES ") + setting},
                     work.path / "set", {"QT_QPA_PLATFORM=offscreen"});
        ASSERT_EQ(set.exitCode, 0) << set.err;
    }
    const fs::path outbox = work.path / "outbox";
    fs::create_directories(outbox);
    std::ofstream(outbox / "20260101-000000.eml", std::ios::binary)
        << "From: a@b.mx\r\nTo: c@d.mx\r\nSubject: x\r\n\r\nhola\r\n";
    const std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "DOCUMENTS_MAIL_OUTBOX=" + outbox.string(),
                                       "XDG_STATE_HOME=" + (work.path / "state").string()};
    const std::vector<std::string> args{"--database", db.string(), "mail", "--send-outbox"};

    // Another run holds the outbox.
    const int lock = ::open((outbox / ".outbox.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const Finished busy = runSuite(args, work.path / "busy", env);
    EXPECT_EQ(busy.exitCode, 0) << busy.out << busy.err;
    EXPECT_EQ(busy.out, std::string(office::kOutboxBusyText) + "\n");
    EXPECT_TRUE(fs::exists(outbox / "20260101-000000.eml"));
    ::close(lock);

    const Finished tried = runSuite(args, work.path / "tried", env);
    EXPECT_EQ(tried.exitCode, 1) << tried.out << tried.err;
    EXPECT_NE(tried.out.find("0 enviados, 1 pendientes."), std::string::npos) << tried.out;
    EXPECT_TRUE(fs::exists(outbox / "20260101-000000.eml"));
}
