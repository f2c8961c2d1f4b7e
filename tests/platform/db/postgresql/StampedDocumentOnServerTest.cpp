// On a server, a stamped document's rules cannot be stepped around: its key does not change, and a
// session's temporary table made under the name of a table the rules read does not stand in for it.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/StampedDocumentGuard.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "runtime/Error.h"
#include "support/ServerDatabase.h"

namespace {

void expectRefused(engine::DataLayer& db, const std::string& sql, const std::string& message) {
    SCOPED_TRACE(sql);
    try {
        db.ExecuteNonQuery(sql);
        ADD_FAILURE() << "the server took it";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find(message), std::string::npos) << e.description();
    }
}

}  // namespace

TEST(StampedDocumentOnServer, NeitherANewKeyNorATemporaryTableTakesAStampBack) {
    SERVERDB_REQUIRE_SERVER();
    serverdb::ServerDatabase server;
    auto db = server.open();
    db->ExecuteNonQuery(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES "
        "(7, 21, 5, 1), (10, 21, 5, 1)");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, "
        "CFDISelloDigitalSAT) VALUES (7, 0, 3, '5F2A1C3E-0000-4000-8000-000000000007', '/x/7.xml', 'sat-7'), "
        "(10, 0, 0, Null, Null, Null)");
    const std::string keyKept = "La clave de un documento (DocumentID) no cambia";
    expectRefused(*db, "UPDATE docDocument SET DocumentID=90007 WHERE DocumentID=7", keyKept);
    expectRefused(*db, "UPDATE docDocument SET DocumentID=90010 WHERE DocumentID=10", keyKept);

    // This session's own docdocument says document 7 is a supplier's, whose received stamp the
    // rules let go: the rules still read the schema's table.
    db->server()->execNative(
        "CREATE TEMP TABLE docdocument (documentid integer, docrecipientid integer); "
        "INSERT INTO docdocument VALUES (7, 2)");
    expectRefused(*db, "UPDATE docDocumentCFD SET CFDStatusID=0, CFDIFolioFiscal=Null WHERE DocumentID=7",
                  platform::db::kStampKeptMessage);
    expectRefused(*db, "DELETE FROM docDocumentCFD WHERE DocumentID=7", platform::db::kStampedNotDeletedMessage);
    db->server()->execNative("DROP TABLE pg_temp.docdocument");
    EXPECT_EQ(db->ExecuteScalar("SELECT CFDStatusID FROM docDocumentCFD WHERE DocumentID=7").toLong(), 3);
    EXPECT_EQ(db->ExecuteScalar("SELECT COUNT(*) FROM docDocument WHERE DocumentID IN (7, 10)").toLong(), 2);
}
