// The under-way mark of a stamp moves from the local time it was written in to UTC: under a zone
// six hours ahead of UTC, a mark at 10:00 local is 04:00 UTC; a row without a mark stays without.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"
#include "support/ScopedEnv.h"

using platform::db::Migration;
using schematest::Db;

namespace {

TEST(StampMarkUtcMigration, ALocalMarkIsMovedToUtc) {
    Db db;
    std::vector<Migration> before;
    const Migration* mine = nullptr;
    for (const Migration& m : platform::db::builtinMigrations()) {
        if (m.name.find("stamp_mark_in_utc") != std::string::npos)
            mine = &m;
        else if (!mine)
            before.push_back(m);
    }
    ASSERT_NE(mine, nullptr);
    platform::db::applyMigrations(db.get(), before);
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
