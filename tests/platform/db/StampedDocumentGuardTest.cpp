// A stamped document's record held by the database file itself: whatever writes (the program,
// `suite sql`, any SQLite client), a stamp's status, folio fiscal and seals move only forward, a
// voucher sent to be stamped stays as sent, and a document stamped or under way is not deleted.
// The moves the program's own stamping and cancellation make still go through.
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

// Documents 7 (stamped), 8 (its voucher sent, the answer awaited), 9 (stamped and cancelled at
// the SAT), 10 (never sent), 12 (a supplier's, with the stamp of the CFDi received); payment
// operation 4, stamped; the register's row of 7's stamp.
constexpr const char* kRows =
    "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES "
    "(7, 21, 5, 1), (8, 21, 5, 1), (9, 21, 5, 1), (10, 21, 5, 1), (12, 31, 5, 2);"
    "INSERT INTO docFinancialOperation (FinancialOperationID, DocRecipientID) VALUES (4, 1);"
    "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDCancelledStatusID, CFDIFolioFiscal, "
    "CFDSello, CFDISelloDigitalSAT, CFDSentXML, CFDFileXML) VALUES "
    "(7, 0, 3, 0, '5F2A1C3E-0000-4000-8000-000000000007', 'sello-7', 'sat-7', Null, '/x/7.xml'),"
    "(8, 0, 2, 0, Null, Null, Null, '<cfdi:Comprobante Folio=\"8\"/>', Null),"
    "(9, 0, 3, 3, '5F2A1C3E-0000-4000-8000-000000000009', 'sello-9', 'sat-9', Null, '/x/9.xml'),"
    "(10, 0, 0, 0, Null, Null, Null, Null, Null),"
    "(12, 0, 3, 0, '5F2A1C3E-0000-4000-8000-000000000012', 'sello-12', 'sat-12', Null, '/x/12.xml'),"
    "(0, 4, 3, 0, '5F2A1C3E-0000-4000-8000-000000000004', 'sello-p4', 'sat-p4', Null, '/x/p4.xml');"
    "INSERT INTO docDocumentCFDiSAT (UUID, TipoEmisionID, DocumentID, Status) VALUES "
    "('5F2A1C3E-0000-4000-8000-000000000007', 1, 7, 'Vigente');";

// Folds the guarded state into one string, so that a single comparison shows whether anything
// moved. Its sections, split by " | ", are the stamp rows, the documents, the payment operations
// and the register. Document 10 starts as "10/0/0/0/-/-/-/-". IFNULL matters: joining a Null gives
// Null, and GROUP_CONCAT would then drop the row silently. The ordered subqueries keep the rows in
// a stable order, with the payment's row first because its DocumentID is 0. Error texts, file
// paths, CFDSentUntil and the register's Status are left out, so changes to them do not show.
constexpr const char* kEverything =
    "SELECT (SELECT GROUP_CONCAT(DocumentID || '/' || FinancialOperationID || '/' || CFDStatusID || '/' || "
    "CFDCancelledStatusID || '/' || IFNULL(CFDIFolioFiscal, '-') || '/' || IFNULL(CFDSello, '-') || '/' || "
    "IFNULL(CFDISelloDigitalSAT, '-') || '/' || IFNULL(CFDSentXML, '-'), ' ') FROM (SELECT * FROM docDocumentCFD "
    "ORDER BY DocumentID, FinancialOperationID)) || ' | ' || (SELECT GROUP_CONCAT(DocumentID || '/' || "
    "IFNULL(DeletedOn, '-'), ' ') FROM (SELECT * FROM docDocument ORDER BY DocumentID)) || ' | ' || (SELECT "
    "GROUP_CONCAT(FinancialOperationID || '/' || IFNULL(DeletedOn, '-'), ' ') FROM docFinancialOperation) || ' | ' "
    "|| (SELECT GROUP_CONCAT(UUID || '/' || DocumentID, ' ') FROM docDocumentCFDiSAT)";

// Written out here, while the other expected reasons come from constants in platform::db, so a
// change to the wording has to be repeated in this string. It is expected for document 10 as well,
// which was never sent: the key is fixed for a document with or without a stamp.
constexpr const char* kKeyKept =
    "La clave de un documento (DocumentID) no cambia: sus líneas, sus pagos y su timbre la nombran.";

// Works through the program's DataLayer rather than a raw connection, and gives each test a new
// database holding the same starting rows.
class StampedDocumentGuard : public ::testing::Test {
protected:
    // The migrations must come before the rows, as they create the tables. No separate step
    // switches the guard on, so inserting a row that is already stamped or under way has to be
    // allowed for kRows to load.
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        platform::db::applyMigrations(db->nativeHandle());
        guardtest::execScript(*db, kRows);
    }
    // Reads the state afresh at each call, so results taken before and after a statement can be
    // compared.
    std::string everything() { return rt::CStr(db->ExecuteScalar(kEverything)); }
    std::shared_ptr<engine::DataLayer> db;
};

// Pairs each forbidden statement with the reason it must give, since a refusal for the wrong
// reason would mislead whoever runs it. The row's state selects the reason: moving the stamp row
// to DocumentID 10 is refused as a kept stamp for 7 (status 3), but as a kept voucher for 8
// (status 2).
TEST_F(StampedDocumentGuard, WhatWouldTakeAStampBackIsRefusedWithItsReason) {
    // DocRecipientID is guarded in both directions because a supplier's document (2) may have its
    // stamp replaced and be deleted, as the next test shows; turning 7 into one would open that
    // way round the rules. The DELETE over 7 and 10 must fail as a whole, leaving 10 in place too.
    // The REPLACE that reuses the DocumentCFDID of 8 names document 10 in its new row, so looking
    // only at the new DocumentID would miss that the row of 8 is being removed.
    const guardtest::Refused cases[] = {
        {"UPDATE docDocumentCFD SET CFDStatusID=0 WHERE DocumentID=7", platform::db::kStampKeptMessage},
        {"UPDATE docDocumentCFD SET CFDStatusID=-1, CFDIFolioFiscal=Null WHERE DocumentID=7",
         platform::db::kStampKeptMessage},
        {"UPDATE docDocumentCFD SET CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-0000000000FF' WHERE DocumentID=7",
         platform::db::kStampKeptMessage},
        {"UPDATE docDocumentCFD SET CFDSello='otro' WHERE DocumentID=7", platform::db::kStampKeptMessage},
        {"UPDATE docDocumentCFD SET CFDISelloDigitalSAT=Null WHERE DocumentID=7", platform::db::kStampKeptMessage},
        {"UPDATE docDocumentCFD SET DocumentID=10 WHERE DocumentID=7", platform::db::kStampKeptMessage},
        {"UPDATE docDocumentCFD SET CFDStatusID=0 WHERE FinancialOperationID=4", platform::db::kStampKeptMessage},
        {"UPDATE docDocumentCFD SET CFDSentXML='<cfdi:Comprobante Folio=\"otro\"/>' WHERE DocumentID=8",
         platform::db::kSentVoucherKeptMessage},
        {"UPDATE docDocumentCFD SET DocumentID=10 WHERE DocumentID=8", platform::db::kSentVoucherKeptMessage},
        {"UPDATE docDocumentCFD SET CFDCancelledStatusID=0 WHERE DocumentID=9", platform::db::kCancellationKeptMessage},
        {"DELETE FROM docDocumentCFD WHERE DocumentID=7", platform::db::kStampedNotDeletedMessage},
        {"DELETE FROM docDocumentCFD WHERE DocumentID=8", platform::db::kStampedNotDeletedMessage},
        {"DELETE FROM docDocumentCFD WHERE FinancialOperationID=4 AND DocumentID=0",
         platform::db::kStampedNotDeletedMessage},
        {"UPDATE docDocument SET DeletedOn='2026-01-05 10:00:00', DeletedBy=2 WHERE DocumentID=7",
         platform::db::kStampedNotDeletedMessage},
        {"UPDATE docDocument SET DeletedOn='2026-01-05 10:00:00' WHERE DocumentID=8",
         platform::db::kStampedNotDeletedMessage},
        {"UPDATE docDocument SET DeletedOn='2026-01-05 10:00:00' WHERE DocumentID=9",
         platform::db::kStampedNotDeletedMessage},
        {"DELETE FROM docDocument WHERE DocumentID IN (7, 10)", platform::db::kStampedNotDeletedMessage},
        {"UPDATE docFinancialOperation SET DeletedOn='2026-01-05 10:00:00' WHERE FinancialOperationID=4",
         platform::db::kStampedNotDeletedMessage},
        {"UPDATE docDocument SET DocRecipientID=2 WHERE DocumentID=7", platform::db::kStampKeptMessage},
        {"UPDATE docDocument SET DocRecipientID=1 WHERE DocumentID=12", platform::db::kStampKeptMessage},
        {"UPDATE docFinancialOperation SET DocRecipientID=2 WHERE FinancialOperationID=4",
         platform::db::kStampKeptMessage},
        {"DELETE FROM docDocumentCFDiSAT WHERE DocumentID=7", platform::db::kRegisterStampKeptMessage},
        {"UPDATE docDocumentCFDiSAT SET UUID='5F2A1C3E-0000-4000-8000-0000000000FF' WHERE DocumentID=7",
         platform::db::kRegisterStampKeptMessage},
        // A stamped row replaced by a new one (its delete rules never run), or its document re-keyed
        // and then deleted under its new key.
        {"INSERT OR REPLACE INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID) VALUES (7, 0, 0)",
         platform::db::kStampedNotDeletedMessage},
        {"REPLACE INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID) VALUES (0, 4, 0)",
         platform::db::kStampedNotDeletedMessage},
        {"INSERT OR REPLACE INTO docDocumentCFD (DocumentCFDID, DocumentID, FinancialOperationID, CFDStatusID) "
         "SELECT DocumentCFDID, 10, 0, 0 FROM docDocumentCFD WHERE DocumentID=8",
         platform::db::kStampedNotDeletedMessage},
        {"UPDATE docDocument SET DocumentID=90007 WHERE DocumentID=7", kKeyKept},
        {"UPDATE docDocument SET DocumentID=90010 WHERE DocumentID=10", kKeyKept},
    };
    // Passing a function rather than a string lets the helper read the state when it needs to. The
    // cases share one database, so a statement that got through would change the rows that later
    // cases start from.
    guardtest::expectEachRefused(*db, cases, [this] { return everything(); });
}

// The moves run in order on one database, each starting from what the previous ones left.
// CFDStatusID of document 10 goes 0, 2, 0, 2, 2, -2, -1, 2, 3: it may fall back from 2 while no
// stamp exists, which the other test forbids once it is 3. Document 8 can be deleted at the end
// only because its refusal first took it from 2 to 0 and cleared its voucher; the same deletion is
// refused while the answer is awaited.
TEST_F(StampedDocumentGuard, TheProgramsOwnMovesGoThrough) {
    // Document 10 sent, refused by the provider, sent again, asked for its confirmation key, sent
    // again and stamped; 8's answer awaited longer, then the provider's refusal; 7 cancelled.
    const char* moves[] = {
        "UPDATE docDocumentCFD SET CFDStatusID=2, CFDSentXML='<v10/>', CFDSentUntil='2026-01-05 10:01:00' "
        "WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET CFDStatusID=0, CFDSentXML=Null, CFDSentUntil=Null, CFDStatusError='rechazado' "
        "WHERE DocumentID=10 AND CFDStatusID<>3",
        "UPDATE docDocumentCFD SET CFDStatusID=2, CFDSentXML='<v10b/>', CFDSentUntil='2026-01-05 10:02:00' "
        "WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET CFDSentUntil=Null, CFDStatusError='sin respuesta' WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET CFDStatusID=-2, CFDSentXML=Null, CFDSentUntil=Null WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET CFDStatusID=-1, CFDResponseValue=Null WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET CFDStatusID=2, CFDSentXML='<v10c/>' WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000010', "
        "CFDSello='sello-10', CFDISelloDigitalSAT='sat-10', CFDFileXML='/x/10.xml', CFDSentXML=Null, CFDSentUntil=Null "
        "WHERE DocumentID=10 "
        "AND CFDStatusID<>3",
        "UPDATE docDocumentCFD SET CFDSentUntil='2026-01-05 10:03:00' WHERE DocumentID=8",
        "UPDATE docDocumentCFD SET CFDStatusID=0, CFDSentXML=Null, CFDSentUntil=Null WHERE DocumentID=8",
        "UPDATE docDocumentCFD SET CFDCancelStatusError='motivo 01 sin sustituto' WHERE DocumentID=7",
        "UPDATE docDocumentCFD SET CFDCancelledStatusID=3, CFDCancelStatusError=Null, CFDFilePDF='/f/7.pdf' "
        "WHERE DocumentID=7",
        "UPDATE docDocument SET CancelledOn='2026-01-05', CancellationReasonID=2 WHERE DocumentID=7",
        // The register's row of a stamp: linked, its status read from the SAT.
        "UPDATE docDocumentCFDiSAT SET DocumentID=7, Status='Cancelado' WHERE DocumentID=7",
        // A supplier's invoice associated with another XML received, then deleted.
        "UPDATE docDocumentCFD SET CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-0000000000F2', CFDSello='otro' "
        "WHERE DocumentID=12",
        "UPDATE docDocument SET DeletedOn='2026-01-05 10:00:00' WHERE DocumentID=12",
        "DELETE FROM docDocumentCFD WHERE DocumentID=12",
        // A document whose voucher was never sent, or was refused, is deleted as before.
        "UPDATE docDocument SET DeletedOn='2026-01-05 10:00:00' WHERE DocumentID=8",
        "DELETE FROM docDocumentCFD WHERE DocumentID=8",
        "DELETE FROM docDocument WHERE DocumentID=8",
    };
    for (const char* sql : moves) {
        // Adds the SQL to a failure message, because EXPECT_NO_THROW prints only the expression,
        // which is the same for every move.
        SCOPED_TRACE(sql);
        // A statement that matches no row does not throw either, for instance one ending in
        // CFDStatusID<>3 on a row already stamped. This line therefore proves only that nothing
        // was refused; the comparison after the loop proves that the moves took effect.
        EXPECT_NO_THROW(db->ExecuteNonQuery(sql));
    }
    // Document 7 keeps its folio and seals after cancellation, with only the second status going
    // from 0 to 3. Document 10 ends with its stamp, and the "-" in last place shows that its sent
    // voucher was cleared. The stamp rows of 8 and 12 are gone, but 12 still appears among the
    // documents with its DeletedOn date, since it was only marked as deleted, while 8 was removed
    // outright. The payment and document 9 stand as they were loaded.
    EXPECT_EQ(everything(),
              "0/4/3/0/5F2A1C3E-0000-4000-8000-000000000004/sello-p4/sat-p4/- "
              "7/0/3/3/5F2A1C3E-0000-4000-8000-000000000007/sello-7/sat-7/- "
              "9/0/3/3/5F2A1C3E-0000-4000-8000-000000000009/sello-9/sat-9/- "
              "10/0/3/0/5F2A1C3E-0000-4000-8000-000000000010/sello-10/sat-10/- | 7/- 9/- 10/- "
              "12/2026-01-05 10:00:00 | 4/- | "
              "5F2A1C3E-0000-4000-8000-000000000007/7");
}

}  // namespace
