// The under-way mark of a stamp moves from the local time it was written in to UTC: under a zone
// six hours ahead of UTC, a mark at 10:00 local is 04:00 UTC; a row without a mark stays without.
#include <gtest/gtest.h>

#include <ctime>
#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"
#include "support/ScopedEnv.h"

using schematest::Db;

namespace {

TEST(StampMarkUtcMigration, ALocalMarkIsMovedToUtc) {
    Db db;
    ASSERT_NE(schematest::migrateUpTo(db, "stamp_mark_in_utc"), nullptr);
    db.exec(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDSentXML, CFDSentUntil) VALUES "
        "(7, 2, '<cfdi:Comprobante/>', '2026-12-17 10:00:00'), (8, 0, NULL, NULL)");
    {
        const testsupport::ScopedEnv zone("TZ", "AHEAD-6");
        ::tzset();
        platform::db::applyMigrations(db.get());
    }
    ::tzset();
    EXPECT_EQ(db.value("SELECT GROUP_CONCAT(DocumentID || ':' || IFNULL(CFDSentUntil, '-'), ' ') FROM "
                       "(SELECT * FROM docDocumentCFD ORDER BY DocumentID)"),
              "7:2026-12-17 04:00:00 8:-");
}

}  // namespace
