// Five users on one database at once (see FiveUsersRun.h), on a copy of the demo database. A few
// rounds in the normal run; DOCUMENTS_FIVE_USERS_ROUNDS asks for more (50 for the full run).
#include <gtest/gtest.h>

#include <cstdlib>

#include "FiveUsersRun.h"

using namespace suitetest;

namespace {

int roundsAsked(int usual) {
    const char* asked = std::getenv("DOCUMENTS_FIVE_USERS_ROUNDS");
    const int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : usual;
}

}  // namespace

TEST(FiveUsers, OnOneDatabaseFileNothingIsLost) {
    ScratchFolder work("five-users");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    std::vector<RunUser> users(5, RunUser{{"--database", db.string()}});
    FiveUsersRun(users, work.path).run(roundsAsked(2));
}
