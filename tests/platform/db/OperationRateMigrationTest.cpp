// Financial operations stored without a rate take rate 1 once, when the database is brought up to
// date; an operation with its rate keeps it.
#include <gtest/gtest.h>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"

using schematest::Db;

namespace {

TEST(OperationRateMigration, OperationsWithoutARateTakeRateOne) {
    Db db;
    ASSERT_NE(schematest::migrateUpTo(db, "operation_rate"), nullptr);
    db.exec(
        "INSERT INTO docFinancialOperation (FinancialOperationID, Rate) VALUES (1, NULL), (2, 0), (3, 19.85), "
        "(4, 1)");
    platform::db::applyMigrations(db.get());
    EXPECT_EQ(db.value("SELECT GROUP_CONCAT(FinancialOperationID || ':' || Rate, ' ') FROM (SELECT * FROM "
                       "docFinancialOperation ORDER BY FinancialOperationID)"),
              "1:1.0 2:1.0 3:19.85 4:1.0");
}

}  // namespace
