// Financial operations stored without a rate take rate 1 once, when the database is brought up to
// date; an operation with its rate keeps it.
#include <gtest/gtest.h>

#include <vector>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"

using platform::db::Migration;
using schematest::Db;

namespace {

TEST(OperationRateMigration, OperationsWithoutARateTakeRateOne) {
    Db db;
    std::vector<Migration> before;
    const Migration* mine = nullptr;
    for (const Migration& m : platform::db::builtinMigrations()) {
        if (m.name.find("operation_rate") != std::string::npos)
            mine = &m;
        else if (!mine)
            before.push_back(m);
    }
    ASSERT_NE(mine, nullptr);
    platform::db::applyMigrations(db.get(), before);
    db.exec(
        "INSERT INTO docFinancialOperation (FinancialOperationID, Rate) VALUES (1, NULL), (2, 0), (3, 19.85), "
        "(4, 1)");
    platform::db::applyMigrations(db.get());
    EXPECT_EQ(db.value("SELECT GROUP_CONCAT(FinancialOperationID || ':' || Rate, ' ') FROM (SELECT * FROM "
                       "docFinancialOperation ORDER BY FinancialOperationID)"),
              "1:1.0 2:1.0 3:19.85 4:1.0");
}

}  // namespace
