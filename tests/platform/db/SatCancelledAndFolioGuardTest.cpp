// Two rules of the company's CFDi held by the database file itself, whoever writes: a document or
// collection whose CFDi the SAT cancelled is not reactivated, and a folio fiscal is written on one
// document's or payment's row only. What the program does every day still goes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuardTestSupport.h"
#include "platform/db/Migrations.h"
#include "platform/db/StampedDocumentGuard.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace {

// Documents 7 (stamped, cancelled at the SAT and in the books), 8 (stamped, cancelled in the books
// only), 9 (cancelled, never stamped), 10 (open, never stamped), 11 (cancelled, no CFDi row),
// 12 (a supplier's, its received CFDi cancelled at the SAT); collections 4 (its payment CFDi
// cancelled at the SAT) and 5 (stamped, cancelled in the books only), both cancelled; 6 open.
constexpr const char* kCancelledAndStampedRows =
    "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, CancelledOn) VALUES "
    "(7, 21, 5, 1, '2026-01-05'), (8, 21, 5, 1, '2026-01-05'), (9, 21, 5, 1, '2026-01-05'), (10, 21, 5, 1, Null), "
    "(11, 21, 2, 1, '2026-01-05'), (12, 31, 5, 2, '2026-01-05');"
    "INSERT INTO docFinancialOperation (FinancialOperationID, DocRecipientID, CancelledOn) VALUES "
    "(4, 1, '2026-01-06'), (5, 1, '2026-01-06'), (6, 1, Null);"
    "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDCancelledStatusID, "
    "CFDIFolioFiscal, CFDFileXML, CFDISelloDigitalSAT) VALUES "
    "(7, 0, 3, 3, '5F2A1C3E-0000-4000-8000-000000000007', '/x/7.xml', 'sat-7'),"
    "(8, 0, 3, 0, '5F2A1C3E-0000-4000-8000-000000000008', '/x/8.xml', 'sat-8'),"
    "(9, 0, 0, 0, Null, Null, Null),"
    "(10, 0, 0, 0, Null, Null, Null),"
    "(12, 0, 3, 3, '5F2A1C3E-0000-4000-8000-000000000012', '/x/12.xml', 'sat-12'),"
    "(0, 4, 3, 3, '5F2A1C3E-0000-4000-8000-000000000004', '/x/p4.xml', 'sat-p4'),"
    "(0, 5, 3, 0, '5F2A1C3E-0000-4000-8000-000000000005', '/x/p5.xml', 'sat-p5');";

constexpr const char* kCfdiAndCancellations =
    "SELECT (SELECT GROUP_CONCAT(DocumentID || '/' || FinancialOperationID || '/' || CFDStatusID || '/' || "
    "IFNULL(CFDIFolioFiscal, '-'), ' ') FROM (SELECT * FROM docDocumentCFD ORDER BY DocumentID, "
    "FinancialOperationID)) || ' | ' || (SELECT GROUP_CONCAT(DocumentID || '/' || IFNULL(CancelledOn, '-'), ' ') "
    "FROM (SELECT * FROM docDocument ORDER BY DocumentID)) || ' | ' || (SELECT GROUP_CONCAT(FinancialOperationID "
    "|| '/' || IFNULL(CancelledOn, '-'), ' ') FROM (SELECT * FROM docFinancialOperation ORDER BY "
    "FinancialOperationID))";

class SatCancelledAndFolioGuard : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        platform::db::applyMigrations(db->nativeHandle());
        guardtest::execScript(*db, kCancelledAndStampedRows);
    }
    std::string everything() { return rt::CStr(db->ExecuteScalar(kCfdiAndCancellations)); }
    std::shared_ptr<engine::DataLayer> db;
};

TEST_F(SatCancelledAndFolioGuard, WhatTheSatCancelledOrAnotherRowHoldsIsRefused) {
    const guardtest::Refused cases[] = {
        // Reactivated as the program does it, and by hand.
        {"UPDATE docDocument SET CancelledOn=Null, CancelledBy=Null, CancellationReasonID=0 WHERE DocumentID=7",
         platform::db::kSatCancelledKeptMessage},
        {"UPDATE docDocument SET CancelledOn=Null WHERE DocumentID IN (7, 8)", platform::db::kSatCancelledKeptMessage},
        {"UPDATE docFinancialOperation SET CancelledOn=Null, CancelledBy=Null WHERE FinancialOperationID=4",
         platform::db::kSatCancelledKeptMessage},
        // Another document's folio fiscal: on a new row, stamped onto an open row, on a payment's row.
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
         "(11, 0, 3, '5F2A1C3E-0000-4000-8000-000000000008')",
         platform::db::kFolioFiscalOnceMessage},
        {"UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000007' "
         "WHERE DocumentID=10 AND CFDStatusID<>3",
         platform::db::kFolioFiscalOnceMessage},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
         "(0, 6, 3, '5F2A1C3E-0000-4000-8000-000000000008')",
         platform::db::kFolioFiscalOnceMessage},
        // Another payment's folio fiscal, on a payment's row and on a document's.
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
         "(0, 6, 3, '5F2A1C3E-0000-4000-8000-000000000005')",
         platform::db::kFolioFiscalOnceMessage},
        {"UPDATE docDocumentCFD SET CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000004' WHERE DocumentID=9",
         platform::db::kFolioFiscalOnceMessage},
    };
    guardtest::expectEachRefused(*db, cases, [this] { return everything(); });
}

TEST_F(SatCancelledAndFolioGuard, EverydayMovesGoThrough) {
    const char* moves[] = {
        // Reactivated: cancelled in the books only, never stamped, without a CFDi row, a supplier's.
        "UPDATE docDocument SET CancelledOn=Null, CancelledBy=Null, CancellationReasonID=0 WHERE DocumentID=8",
        "UPDATE docDocument SET CancelledOn=Null WHERE DocumentID IN (9, 11, 12)",
        "UPDATE docFinancialOperation SET CancelledOn=Null, CancelledBy=Null WHERE FinancialOperationID=5",
        // Cancelled at the SAT after it was reactivated, then cancelled again in the books.
        "UPDATE docDocumentCFD SET CFDCancelledStatusID=3 WHERE DocumentID=8",
        "UPDATE docDocument SET CancelledOn='2026-01-07' WHERE DocumentID=8",
        // A sister company's received copy of document 10's CFDi, registered before the store of
        // that stamp completed.
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (15, 31, 5, 2)",
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
        "(15, 0, 3, '5F2A1C3E-0000-4000-8000-000000000010')",
        // Document 10 stamped as the store does: its row stamped once, the same stamp written again.
        "UPDATE docDocumentCFD SET CFDStatusID=2, CFDSentXML='<v10/>' WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000010', "
        "CFDFileXML='/x/10.xml', CFDISelloDigitalSAT='sat-10', CFDSentXML=Null WHERE DocumentID=10 AND "
        "CFDStatusID<>3",
        "UPDATE docDocumentCFD SET CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000010', CFDFilePDF='/f/10.pdf' "
        "WHERE DocumentID=10",
        // Collection 6's payment CFDi: its row made, then stamped.
        "INSERT INTO docDocumentCFD (FinancialOperationID, CFDStatusID) VALUES (6, 0)",
        "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000006', "
        "CFDFileXML='/x/p6.xml', CFDISelloDigitalSAT='sat-p6' WHERE FinancialOperationID=6 AND CFDStatusID<>3",
        // Rows without a folio fiscal, Null or empty, as many as there are.
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
        "(11, 0, 0, '')",
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (13, 21, 5, 1)",
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
        "(13, 0, 0, '')",
        "UPDATE docDocumentCFD SET CFDIFolioFiscal=Null WHERE DocumentID=13",
        // A supplier's invoice whose received CFDi is one the company issued to itself.
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (14, 31, 5, 2)",
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
        "(14, 0, 3, '5F2A1C3E-0000-4000-8000-000000000007')",
    };
    for (const char* sql : moves) {
        SCOPED_TRACE(sql);
        EXPECT_NO_THROW(db->ExecuteNonQuery(sql));
    }
    EXPECT_EQ(everything(),
              "0/4/3/5F2A1C3E-0000-4000-8000-000000000004 0/5/3/5F2A1C3E-0000-4000-8000-000000000005 "
              "0/6/3/5F2A1C3E-0000-4000-8000-000000000006 7/0/3/5F2A1C3E-0000-4000-8000-000000000007 "
              "8/0/3/5F2A1C3E-0000-4000-8000-000000000008 9/0/0/- 10/0/3/5F2A1C3E-0000-4000-8000-000000000010 "
              "11/0/0/ 12/0/3/5F2A1C3E-0000-4000-8000-000000000012 13/0/0/- "
              "14/0/3/5F2A1C3E-0000-4000-8000-000000000007 15/0/3/5F2A1C3E-0000-4000-8000-000000000010 | "
              "7/2026-01-05 8/2026-01-07 9/- 10/- 11/- 12/- 13/- 14/- 15/- | 4/2026-01-06 5/- 6/-");
}

// Folio fiscal duplicates an older database already holds do not stop the upgrade, nor the
// everyday writes on those rows; a new copy is refused from then on.
TEST(SatCancelledAndFolioGuardUpgrade, OlderDuplicatesStayAndNewOnesAreRefused) {
    std::vector<platform::db::Migration> before, guard;
    for (const platform::db::Migration& m : platform::db::builtinMigrations()) {
        if (m.version < 124) before.push_back(m);
        if (m.version <= 124) guard.push_back(m);
    }
    auto db = engine::DataLayer::open(":memory:");
    platform::db::applyMigrations(db->nativeHandle(), before);
    guardtest::execScript(*db, kCancelledAndStampedRows);
    db->ExecuteNonQuery(
        "UPDATE docDocumentCFD SET CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000008' "
        "WHERE DocumentID=10");
    db->ExecuteNonQuery("UPDATE docDocument SET CancelledOn=Null WHERE DocumentID=7");

    // The guard's migration alone, whatever later ones there are.
    EXPECT_EQ(platform::db::applyMigrations(db->nativeHandle(), guard), 1);
    EXPECT_NO_THROW(
        db->ExecuteNonQuery("UPDATE docDocumentCFD SET CFDStatusID=3, CFDFilePDF='/f/10.pdf', "
                            "CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000008' WHERE DocumentID=10"));
    EXPECT_NO_THROW(db->ExecuteNonQuery("UPDATE docDocument SET CancelledOn='2026-01-08' WHERE DocumentID=7"));
    try {
        db->ExecuteNonQuery(
            "UPDATE docDocumentCFD SET CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000008' "
            "WHERE DocumentID=9");
        ADD_FAILURE() << "the database took a third copy";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find(platform::db::kFolioFiscalOnceMessage), std::string::npos) << e.description();
    }
}

}  // namespace
