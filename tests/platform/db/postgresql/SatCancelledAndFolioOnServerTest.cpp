// On a server, the same two rules as on a file: a document or collection whose CFDi the SAT
// cancelled is not reactivated, and a folio fiscal of the company's is on one row only.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/StampedDocumentGuard.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"
#include "support/ServerDatabase.h"

namespace {

// Document 7 stamped and cancelled at the SAT, 8 stamped and cancelled in the books only, 10 open
// and never stamped, 12 a supplier's; collection 4's payment CFDi cancelled at the SAT.
constexpr const char* kServerRows[] = {
    "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, CancelledOn) VALUES "
    "(7, 21, 5, 1, '2026-01-05'), (8, 21, 5, 1, '2026-01-05'), (10, 21, 5, 1, Null), (12, 31, 5, 2, Null)",
    "INSERT INTO docFinancialOperation (FinancialOperationID, DocRecipientID, CancelledOn) VALUES "
    "(4, 1, '2026-01-06')",
    "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDCancelledStatusID, "
    "CFDIFolioFiscal, CFDFileXML, CFDISelloDigitalSAT) VALUES (7, 0, 3, 3, "
    "'5F2A1C3E-0000-4000-8000-000000000007', '/x/7.xml', 'sat-7'), "
    "(8, 0, 3, 0, '5F2A1C3E-0000-4000-8000-000000000008', '/x/8.xml', 'sat-8'), (10, 0, 0, 0, Null, Null, Null), "
    "(0, 4, 3, 3, '5F2A1C3E-0000-4000-8000-000000000004', '/x/p4.xml', 'sat-p4')",
};

TEST(SatCancelledAndFolioOnServer, RefusedAsOnAFileAndEverydayWritesGoThrough) {
    SERVERDB_REQUIRE_SERVER();
    serverdb::ServerDatabase server;
    auto db = server.open();
    for (const char* sql : kServerRows) db->ExecuteNonQuery(sql);
    struct Case {
        const char* sql;
        const char* message;  // nullptr: goes through
    };
    const Case cases[] = {
        {"UPDATE docDocument SET CancelledOn=Null, CancelledBy=Null WHERE DocumentID=7",
         platform::db::kSatCancelledKeptMessage},
        {"UPDATE docFinancialOperation SET CancelledOn=Null WHERE FinancialOperationID=4",
         platform::db::kSatCancelledKeptMessage},
        {"UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000007' "
         "WHERE DocumentID=10 AND CFDStatusID<>3",
         platform::db::kFolioFiscalOnceMessage},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
         "(0, 6, 3, '5F2A1C3E-0000-4000-8000-000000000004')",
         platform::db::kFolioFiscalOnceMessage},
        {"UPDATE docDocument SET CancelledOn=Null WHERE DocumentID=8", nullptr},
        {"UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000010', "
         "CFDFileXML='/x/10.xml', CFDISelloDigitalSAT='sat-10' WHERE DocumentID=10 AND CFDStatusID<>3",
         nullptr},
        {"UPDATE docDocumentCFD SET CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000010', CFDFilePDF='/f/10.pdf' "
         "WHERE DocumentID=10",
         nullptr},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
         "(0, 6, 0, Null)",
         nullptr},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
         "(12, 0, 3, '5F2A1C3E-0000-4000-8000-000000000007')",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        if (!c.message) {
            EXPECT_NO_THROW(db->ExecuteNonQuery(c.sql));
            continue;
        }
        try {
            db->ExecuteNonQuery(c.sql);
            ADD_FAILURE() << "the server took it";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find(c.message), std::string::npos) << e.description();
        }
    }
    EXPECT_EQ(db->ExecuteScalar("SELECT COUNT(*) FROM docDocument WHERE CancelledOn IS NULL").toLong(), 3);
    EXPECT_EQ(db->ExecuteScalar("SELECT COUNT(*) FROM docDocumentCFD WHERE CFDIFolioFiscal = "
                                "'5F2A1C3E-0000-4000-8000-000000000007'")
                  .toLong(),
              2);
}

}  // namespace
