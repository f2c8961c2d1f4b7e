#include <gtest/gtest.h>

#include "support/ServerDatabase.h"

namespace {

TEST(SchemaOnServer, MigrationsApply) {
    SERVERDB_REQUIRE_SERVER();
    serverdb::ServerDatabase db(serverdb::WithDemo);
}

}  // namespace
