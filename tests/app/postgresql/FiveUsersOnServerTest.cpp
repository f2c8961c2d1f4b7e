// Five clerks, five logins, on one server database with the demo company at once (see
// FiveUsersRun.h). A few rounds in the normal run; DOCUMENTS_FIVE_USERS_ROUNDS asks for more (50
// for the full run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "../FiveUsersRun.h"
#include "ServerRoles.h"
#include "app/ExecCommand.h"
#include "app/UserCommand.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Session.h"
#include "support/ServerDatabase.h"

using namespace suitetest;
using serverroles::addressAs;

TEST(FiveUsersOnServer, FiveLoginsOnOneDatabaseLoseNothing) {
    SERVERDB_REQUIRE_SERVER();
    ScratchFolder work("five-users-server");
    const std::string owner = engine::connectionLogin(*engine::DataLayer::openServer(serverdb::serverAddress()));
    // Roles belong to the whole server, not to one database, so the process id keeps two runs at
    // once from creating the same name: process 4123 makes ana_4123.
    const std::string suffix = std::to_string(::getpid());
    std::vector<std::string> clerks;
    for (const char* name : {"ana", "beto", "carla", "dani", "elena"}) clerks.push_back(name + ("_" + suffix));
    // Declared before db so that it is destroyed after it: PostgreSQL will not drop a role that
    // still holds rights in a database, and the destructor of Roles swallows the error.
    serverroles::Roles roles(clerks);
    serverdb::ServerDatabase db(serverdb::WithDemo);
    const std::string address = addressAs(owner, db.name);
    // Must precede the `user add` calls below, which run as the owner and are refused to a login
    // not mapped to an administrator.
    suite::mapCreatorLogin(*db.open());
    std::ostringstream out, err;
    ASSERT_EQ(setUpDocumentModules(address, out, err), 0) << err.str();
    std::vector<RunUser> users;
    for (const std::string& clerk : clerks) {
        const Finished added = runSuite({"--database", address, "user", "add", clerk}, work.path / "add");
        ASSERT_EQ(added.exitCode, 0) << added.err;
        users.push_back(RunUser{{"--database", addressAs(clerk, db.name)}});
    }
    const char* asked = std::getenv("DOCUMENTS_FIVE_USERS_ROUNDS");
    // Unset, "abc", "0" and "-3" all give 2 rounds; "50" gives 50.
    const int rounds = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 2;
    FiveUsersRun(users, work.path).run(rounds);
}
