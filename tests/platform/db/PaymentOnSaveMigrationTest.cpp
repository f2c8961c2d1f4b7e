// The installation's invoice and credit-note modules take their payments through the payments
// tab: a "Payment" still at the catalogue's 0 (or empty) becomes 1, a missing row is added, a value
// someone chose stays, other modules are left alone; running the step again changes nothing.
#include <gtest/gtest.h>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"

using schematest::Db;

namespace {

TEST(PaymentOnSaveMigration, InvoiceModulesStillAtTheDefaultTakeTheirPaymentsInTheTab) {
    Db db;
    const auto* mine = schematest::migrateUpTo(db, "payment_on_save");
    ASSERT_NE(mine, nullptr);
    db.exec(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES "
        "(21, 'Payment', '0'), (23, 'Payment', ''), (24, 'Payment', '2'), (32, 'Payment', NULL), (30, 'Payment', '0')");
    platform::db::applyMigrations(db.get());
    const char* values =
        "SELECT GROUP_CONCAT(ModuleID || '=' || IFNULL(Value, '-'), ' ') FROM "
        "(SELECT * FROM engModuleParameter WHERE ParameterKey = 'Payment' ORDER BY ModuleID)";
    EXPECT_EQ(db.value(values), "21=1 23=1 24=2 30=0 32=1 33=1");
    db.exec(mine->sql);  // again
    EXPECT_EQ(db.value(values), "21=1 23=1 24=2 30=0 32=1 33=1");
}

}  // namespace
