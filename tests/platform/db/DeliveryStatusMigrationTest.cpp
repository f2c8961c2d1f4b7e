// One delivery-status column: a document that holds its status only in the former
// StatusDeliveredID takes it into StatusDeliveryID; a status already there stays; running the
// step again changes nothing.
#include <gtest/gtest.h>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"

using schematest::Db;

namespace {

TEST(DeliveryStatusMigration, TheFormerColumnFillsAnEmptyStatusOnly) {
    Db db;
    const auto* mine = schematest::migrateUpTo(db, "one_delivery_status");
    ASSERT_NE(mine, nullptr);
    db.exec(
        "INSERT INTO docDocument (DocumentID, StatusDeliveredID, StatusDeliveryID) VALUES "
        "(1, 3, 0), (2, 3, 1), (3, 0, 2), (4, NULL, NULL), (5, 2, NULL)");
    platform::db::applyMigrations(db.get());
    const char* statuses =
        "SELECT GROUP_CONCAT(DocumentID || ':' || IFNULL(StatusDeliveryID, '-'), ' ') FROM "
        "(SELECT * FROM docDocument ORDER BY DocumentID)";
    EXPECT_EQ(db.value(statuses), "1:3 2:1 3:2 4:- 5:2");
    db.exec(mine->sql);  // again
    EXPECT_EQ(db.value(statuses), "1:3 2:1 3:2 4:- 5:2");
}

}  // namespace
