// A clerk's `suite` process whose server connection ends while it waits to write (another
// connection holds the documents table; an administrator ends the clerk's connection, as a server
// stopped or a network cut would): the clerk reads in Spanish that the connection was lost, never
// libpq's or the server's English, and nothing of the cut-off work is kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "../SuiteProcess.h"
#include "app/ExecCommand.h"
#include "app/UserCommand.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Session.h"
#include "support/ServerDatabase.h"

using namespace suitetest;

namespace {

struct LostCase {
    const char* name;
    std::vector<std::string> args;  // after --database ADDRESS
};

[[maybe_unused]] void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class ConnectionLostThroughSuite : public ::testing::TestWithParam<LostCase> {};

}  // namespace

TEST_P(ConnectionLostThroughSuite, IsToldInSpanishAndKeepsNothing) {
    SERVERDB_REQUIRE_SERVER();
    ScratchFolder work(std::string("connection-lost-") + GetParam().name);
    serverdb::ServerDatabase db(serverdb::WithDemo);
    suite::mapCreatorLogin(*db.open());
    std::ostringstream out, err;
    ASSERT_EQ(setUpDocumentModules(db.address, out, err), 0) << err.str();
    auto admin = engine::PgConnection::open(db.address);
    const std::string before =
        admin->queryNative("SELECT Title FROM docDocument WHERE DocumentID = 7").rows.at(0).at(0).toString();

    // Another connection holds the documents for writing (reading stays free).
    auto holder = engine::PgConnection::open(db.address);
    holder->execNative("BEGIN");
    holder->execNative("LOCK TABLE docDocument IN EXCLUSIVE MODE");
    std::vector<std::string> args{"--database", db.address};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    SuiteProcess clerk(args, work.path / "clerk",
                       {"XDG_STATE_HOME=" + (work.path / "state").string(), "QT_QPA_PLATFORM=offscreen"});
    // Its connection once it waits for the lock (bounded by count, not by a time).
    std::string waiting;
    for (int look = 0; look < 4800 && waiting.empty(); ++look) {
        const engine::PgRows rows = admin->queryNative(
            "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'");
        if (!rows.rows.empty()) waiting = rows.rows.at(0).at(0).toString();
        if (waiting.empty()) ::usleep(50000);
    }
    ASSERT_FALSE(waiting.empty()) << "the clerk never waited for the documents";
    admin->execNative("SELECT pg_terminate_backend(" + waiting + ")");
    const Finished f = clerk.wait();
    holder->execNative("ROLLBACK");

    const std::string said = f.out + f.err;
    EXPECT_EQ(f.exitCode, 1) << said;
    EXPECT_NE(said.find("Se perdió la conexión con el servidor de la base de datos"), std::string::npos) << said;
    for (const char* english : {"terminating connection", "server closed", "FATAL", "connection to server", "ERROR:"})
        EXPECT_EQ(said.find(english), std::string::npos) << english << ": " << said;
    EXPECT_EQ(admin->queryNative("SELECT Title FROM docDocument WHERE DocumentID = 7").rows.at(0).at(0).toString(),
              before);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ConnectionLostThroughSuite,
    ::testing::Values(
        LostCase{"window_save",
                 {"exec", "--module", "21", "--open", "7", "--set", "ucGeneral.txtTitle=Cortada", "Save"}},
        LostCase{"list_command", {"exec", "--module", "21", "--ids", "7", "EditAuthorized1"}},
        LostCase{"sql_statement", {"sql", "UPDATE docDocument SET Title = 'Cortada' WHERE DocumentID = 7"}}),
    [](const auto& info) { return std::string(info.param.name); });
