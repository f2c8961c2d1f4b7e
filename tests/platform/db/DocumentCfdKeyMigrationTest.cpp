// docDocumentCFD gets its own key: one row per document or financial operation. Where a database
// holds several, the stamped one stays (else the first written) and the others are kept aside;
// the views over the table still read it, and a recordset can now change, add and delete rows.
#include <gtest/gtest.h>

#include <vector>

#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

using platform::db::Migration;

namespace {

std::string text(engine::DataLayer& db, const std::string& sql) {
    const rt::Variant v = db.ExecuteScalar(sql);
    return v.isNull() ? std::string("NULL") : rt::CStr(v);
}

class DocumentCfdKeyMigration : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        std::vector<Migration> before;
        for (const Migration& m : platform::db::builtinMigrations()) {
            if (m.name.find("document_cfd_key") != std::string::npos) break;
            before.push_back(m);
        }
        platform::db::applyMigrations(db->nativeHandle(), before);
    }
    void migrate() { platform::db::applyMigrations(db->nativeHandle()); }
    std::shared_ptr<engine::DataLayer> db;
};

TEST_F(DocumentCfdKeyMigration, DuplicatesKeepTheStampedRowAndSetTheOthersAside) {
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, MetodoPago) "
        "VALUES "
        "(6, 0, 0, Null, 'PUE'), (6, 0, 3, 'UUID-6', 'PPD'), (6, 0, 0, Null, 'PUE'), "  // the stamped row is second
        "(7, 0, 0, Null, 'PUE'), (7, 0, 0, Null, 'PPD'), "                              // none stamped: the first stays
        "(0, 3, 3, 'UUID-P3', Null), (0, 3, 0, Null, Null), "                           // a payment's rows
        "(8, Null, 0, Null, 'PUE')");                                                   // no operation: 0
    migrate();
    EXPECT_EQ(
        text(*db,
             "SELECT GROUP_CONCAT(DocumentID || '/' || FinancialOperationID || '/' || IFNULL(CFDIFolioFiscal, '-') "
             "|| '/' || IFNULL(MetodoPago, '-'), ' ') FROM (SELECT * FROM docDocumentCFD ORDER BY DocumentID, "
             "FinancialOperationID)"),
        "0/3/UUID-P3/- 6/0/UUID-6/PPD 7/0/-/PUE 8/0/-/PUE");
    EXPECT_EQ(text(*db, "SELECT COUNT(*) FROM docDocumentCFDDuplicate"), "4");
    EXPECT_EQ(text(*db,
                   "SELECT GROUP_CONCAT(DocumentID || '/' || IFNULL(MetodoPago, '-'), ' ') FROM (SELECT * FROM "
                   "docDocumentCFDDuplicate ORDER BY DocumentID, MetodoPago)"),
              "0/- 6/PUE 6/PUE 7/PPD");
    // One row per document or operation from now on.
    EXPECT_THROW(db->ExecuteNonQuery("INSERT INTO docDocumentCFD (DocumentID) VALUES (7)"), rt::Error);
    // The views over the table read the new one.
    EXPECT_EQ(text(*db, "SELECT COUNT(*) FROM vwQTVDocumentStatusComplementoPago"), "0");
    EXPECT_EQ(text(*db, "SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%docDocumentCFDNew%'"), "0");
}

TEST_F(DocumentCfdKeyMigration, ARecordsetChangesAddsAndDeletesRows) {
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, MetodoPago) VALUES (7, 0, 'PUE')");
    migrate();
    {
        auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocumentCFD WHERE DocumentID = 7");
        ASSERT_FALSE(rs->eof());
        rs->setValue("MetodoPago", rt::Variant("PPD"));
        rs->Update();
        rs->AddNew();
        rs->setValue("DocumentID", rt::Variant(9));
        rs->setValue("ReceptorUsoCFDI", rt::Variant("G03"));
        rs->Update();
    }
    EXPECT_EQ(text(*db, "SELECT MetodoPago FROM docDocumentCFD WHERE DocumentID = 7"), "PPD");
    EXPECT_EQ(
        text(*db, "SELECT FinancialOperationID || ':' || ReceptorUsoCFDI FROM docDocumentCFD WHERE DocumentID = 9"),
        "0:G03");
    auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocumentCFD WHERE DocumentID = 9");
    rs->Delete();
    EXPECT_EQ(text(*db, "SELECT COUNT(*) FROM docDocumentCFD"), "1");
}

}  // namespace
